#include "app/translation.h"
#include "base/startupfailure.h"
#include "device/deviceinfo.h"
#include "device/producttypes.h"
#include "dfu/dfuprogress.h"
#include "gui/appconfig.h"
#include "gui/downloadstopquestion.h"
#include "gui/guisettings.h"
#include "gui/installbutton.h"
#include "gui/layouttext.h"
#include "gui/mainwindow.h"
#include "gui/stallwatch.h"
#include "gui/startupfailurebox.h"
#include "log/logview.h"
#include "log/logwindowdialog.h"

#include "pageresidency.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QRawFont>
#include <QRegularExpression>
#include <QResource>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

struct Message
{
    QString context;
    QString source;
};

// Every translatable text of the code and the layout file, as lupdate finds them.
QList<Message> referenceMessages()
{
    QList<Message> messages;
    QFile file(QStringLiteral(UPGRADE_TRANSLATION_REFERENCE));
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            messages.append({context, xml.readElementText()});
    }
    return messages;
}

QStringList placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    QStringList found;
    auto matches = placeholder.globalMatch(text);
    while (matches.hasNext())
        found << matches.next().captured();
    found.sort();
    return found;
}

QStringList translatedLanguages()
{
    QStringList languages = carriedLanguages();
    languages.removeAll(originalLanguage);
    return languages << QStringLiteral("pseudo");
}

DeviceInfo device(const QString &revision)
{
    DeviceInfo info;
    info.valid = true;
    info.otp.product.type = 140;
    info.device_type = 140;
    info.FW_revision = revision;
    return info;
}

// What a widget shows as text, without markup.
QString shownText(const QWidget *widget)
{
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(widget))
        text = Qt::mightBeRichText(label->text()) ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                                  : label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    else if (auto *bar = qobject_cast<const QProgressBar *>(widget))
        text = bar->text();
    return text.simplified();
}

// The window's title and the texts of its visible parts, in creation order.
QStringList textsOf(const QWidget *top)
{
    QStringList texts{top->windowTitle()};
    for (const QWidget *widget : top->findChildren<QWidget *>()) {
        if (widget->isVisibleTo(top))
            texts << shownText(widget);
    }
    return texts;
}

// Names that no language translates: the product, the revisions, the tools and the keys.
bool hasWordsOfItsOwn(QString text)
{
    ProductInfo carried;
    carried.type = 140;
    for (const QString &name :
         {productDisplayName(carried), QStringLiteral("dfu-util"), QStringLiteral("OK"), QStringLiteral("USB")})
        text.remove(name);
    text.remove(QRegularExpression(QStringLiteral("\\b[A-Z]\\d\\b")));
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
}

// The texts that read as in English, widget by widget; a widget missing or added is one too.
QStringList textsStillEnglish(const QStringList &texts, const QStringList &english)
{
    if (texts.size() != english.size())
        return {QStringLiteral("other widgets: (%1) against (%2)").arg(texts.join(", "), english.join(", "))};
    QStringList same;
    for (int i = 0; i < texts.size(); ++i) {
        if (hasWordsOfItsOwn(english.at(i)) && texts.at(i) == english.at(i))
            same << texts.at(i);
    }
    return same;
}

// Where the label draws each line of its text, in the window's coordinates: the label's own
// text document laid out in the label's width, aligned as the label aligns it.
QList<QRectF> lineRects(const QLabel *label)
{
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    QTextOption option(label->alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    document.setDefaultTextOption(option);
    if (Qt::mightBeRichText(label->text()))
        document.setHtml(label->text());
    else
        document.setPlainText(label->text());
    document.setTextWidth(label->width());
    const int free = label->height() - qCeil(document.size().height());
    const Qt::Alignment vertical = label->alignment() & Qt::AlignVertical_Mask;
    const int top = vertical == Qt::AlignTop ? 0 : vertical == Qt::AlignBottom ? free : free / 2;
    const QPoint origin = label->mapTo(label->window(), QPoint(0, top));
    QList<QRectF> rects;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QRectF line = layout->lineAt(i).naturalTextRect().translated(layout->position());
            if (line.width() > 0)
                rects << line.translated(origin);
        }
    }
    return rects;
}

QString dpiName()
{
    return QString::number(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX()));
}

using Scene = std::function<QWidget *(MainWindow *)>;

struct Scenes
{
    QMap<QString, Scene> byName;
    Scenes();
};

Scenes::Scenes()
{
    byName.insert(QStringLiteral("B1"), [](MainWindow *window) {
        window->showNoDevice();
        return window;
    });
    byName.insert(QStringLiteral("B2"), [](MainWindow *window) {
        window->showDeviceConnected(device(QStringLiteral("D2")));
        window->showDifferingRevision(device(QStringLiteral("D2")));
        window->enableDownload();
        return window;
    });
    byName.insert(QStringLiteral("upgrading"), [](MainWindow *window) {
        window->showUpgradeProgress();
        return window;
    });
    byName.insert(QStringLiteral("B6"), [](MainWindow *window) {
        window->showVerifyProgress();
        window->showFirmwareMatches(device(QStringLiteral("D3")));
        return window;
    });
    byName.insert(QStringLiteral("writing"), [](MainWindow *window) {
        window->downloadStarted();
        window->showUpgradeProgress();
        window->showDownloadProgress(DfuProgress::Download, 40);
        return window;
    });
    byName.insert(QStringLiteral("stalled"), [](MainWindow *window) {
        window->downloadStarted();
        window->showUpgradeProgress();
        window->showDownloadProgress(DfuProgress::Download, 40);
        emit window->findChild<StallWatch *>()->stalled(12);
        return window;
    });
    byName.insert(QStringLiteral("restarting"), [](MainWindow *window) {
        window->downloadStarted();
        window->showUpgradeProgress();
        window->showDownloadProgress(DfuProgress::Download, 100);
        window->downloadEnded();
        window->showNoDevice();
        return window;
    });
    byName.insert(QStringLiteral("not answering"), [](MainWindow *window) {
        window->showDeviceProblem(DeviceProblem::DeviceNotAnswering);
        return window;
    });
    byName.insert(QStringLiteral("not verified"), [](MainWindow *window) {
        window->showFirmwareDiffers(device(QStringLiteral("D3")));
        return window;
    });
    byName.insert(QStringLiteral("interrupted"), [](MainWindow *window) {
        window->showUpgradeInterrupted();
        return window;
    });
    byName.insert(QStringLiteral("stop question"), [](MainWindow *window) -> QWidget * {
        window->downloadStarted();
        window->stopQuestion()->ask();
        return window->stopQuestion()->box();
    });
    byName.insert(QStringLiteral("start-up failure"), [](MainWindow *window) -> QWidget * {
        const StartupFailure failure{StartupFailure::StartDfuUtil, QStringLiteral("/tmp/upgrade_x"),
                                     QStringLiteral("Permission denied"), QString()};
        return showStartupFailure(window, failure);
    });
}

const Scenes scenes;

// A window built from the carried layout in the language of the installed catalogue, brought
// into one scene.
struct SceneRun
{
    explicit SceneRun(const QString &scene)
    {
        config.gui = loadGuiSettings(QStringLiteral(":resources/settings_GUI.json"));
        config.desiredType = 140;
        config.desiredRevision = QStringLiteral("D3");
        window.reset(createMainWindow(&config, nullptr, false));
        shown = scenes.byName.value(scene)(window.get());
        QCoreApplication::processEvents();
    }

    AppConfig config;
    std::unique_ptr<MainWindow> window;
    QWidget *shown = nullptr;
};

class Language
{
public:
    explicit Language(const QString &code)
    {
        if (code != originalLanguage
            && translator.load(QStringLiteral("upgrade_") + code, QStringLiteral(":/translations")))
            QCoreApplication::installTranslator(&translator);
    }
    ~Language() { QCoreApplication::removeTranslator(&translator); }

    QTranslator translator;
};

} // namespace

class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cataloguesAreComplete_data();
    void cataloguesAreComplete();
    void brandFontsHoldEveryLetter_data();
    void brandFontsHoldEveryLetter();
    void languageForUser_data();
    void languageForUser();
    void layoutPhrases_data();
    void layoutPhrases();
    void pseudoLanguageKeepsMarkupAndPlaceholders();
    void noEnglishTextOnScreen_data();
    void noEnglishTextOnScreen();
    void logWindowControls_data();
    void logWindowControls();
    void statusNameFollowsTheLanguage();
    void cataloguePagesAreGivenBack_data();
    void cataloguePagesAreGivenBack();
    void everyTextHasRoom_data();
    void everyTextHasRoom();
};

void TestTranslation::initTestCase()
{
    // The windows' own lines would bury the results.
    QLoggingCategory::setFilterRules(QStringLiteral("default.info=false\ndefault.debug=false"));
}

void TestTranslation::cataloguesAreComplete_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : translatedLanguages())
        QTest::addRow("%s", qPrintable(language)) << language;
}

void TestTranslation::cataloguesAreComplete()
{
    QFETCH(QString, language);
    const QList<Message> messages = referenceMessages();
    QVERIFY2(messages.size() > 50, UPGRADE_TRANSLATION_REFERENCE);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral("upgrade_") + language, QStringLiteral(":/translations")));

    QStringList faults;
    for (const Message &message : messages) {
        const QString translation = translator.translate(qPrintable(message.context), qPrintable(message.source));
        if (translation.isEmpty())
            faults << QStringLiteral("missing: %1 \"%2\"").arg(message.context, message.source);
        else if (placeholders(translation) != placeholders(message.source))
            faults << QStringLiteral("placeholders: %1 \"%2\" -> \"%3\"")
                          .arg(message.context, message.source, translation);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The carried brand fonts are cut down from fuller ones; a letter cut away would be drawn in
// another font, among letters of the brand font.
void TestTranslation::brandFontsHoldEveryLetter_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("fullFont");
    QTest::addColumn<QString>("carriedFont");
    const QStringList languages = QStringList{originalLanguage} + translatedLanguages();
    const QList<QPair<QString, QString>> faces{
        {QStringLiteral(UPGRADE_FULL_BRAND_FONT_REGULAR), QStringLiteral(":resources/KelvoraSans-Regular.otf")},
        {QStringLiteral(UPGRADE_FULL_BRAND_FONT_BOLD), QStringLiteral(":resources/KelvoraSans-Bold.otf")}};
    for (const QString &language : languages) {
        for (const auto &face : faces)
            QTest::addRow("%s %s", qPrintable(language), qPrintable(QFileInfo(face.second).baseName()))
                << language << face.first << face.second;
    }
}

void TestTranslation::brandFontsHoldEveryLetter()
{
    QFETCH(QString, language);
    QFETCH(QString, fullFont);
    QFETCH(QString, carriedFont);
    QTranslator translator;
    QVERIFY(language == originalLanguage
            || translator.load(QStringLiteral("upgrade_") + language, QStringLiteral(":/translations")));
    QFile carriedFile(carriedFont);
    QVERIFY(carriedFile.open(QIODevice::ReadOnly));
    const QRawFont full(fullFont, 11);
    const QRawFont carried(carriedFile.readAll(), 11);
    QVERIFY2(full.isValid(), qPrintable(fullFont));
    QVERIFY(carried.isValid());
    QCOMPARE(carried.familyName(), full.familyName());

    const QList<Message> messages = referenceMessages();
    QVERIFY2(messages.size() > 50, UPGRADE_TRANSLATION_REFERENCE);
    QString lacking;
    for (const Message &message : messages) {
        const QString text = language == originalLanguage
                                 ? message.source
                                 : translator.translate(qPrintable(message.context), qPrintable(message.source));
        for (const uint letter : text.toUcs4()) {
            if (full.supportsCharacter(letter) && !carried.supportsCharacter(letter)
                && !lacking.contains(QString::fromUcs4(&letter, 1)))
                lacking += QString::fromUcs4(&letter, 1);
        }
    }
    QVERIFY2(lacking.isEmpty(), qPrintable(QStringLiteral("not carried: ") + lacking));
}

void TestTranslation::languageForUser_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("language");
    QTest::addRow("German") << QStringList{"de-DE"} << "de";
    QTest::addRow("Austrian German") << QStringList{"de-AT", "de"} << "de";
    QTest::addRow("French before English") << QStringList{"fr-FR", "en-US"} << "fr";
    QTest::addRow("English before German") << QStringList{"en-US", "de-DE"} << "en";
    QTest::addRow("Mexican Spanish") << QStringList{"es-MX"} << "es";
    QTest::addRow("Simplified Chinese by script") << QStringList{"zh-Hans-CN"} << "zh_CN";
    QTest::addRow("Chinese of China") << QStringList{"zh-CN"} << "zh_CN";
    QTest::addRow("Traditional Chinese is not carried") << QStringList{"zh-TW"} << "en";
    QTest::addRow("Japanese") << QStringList{"ja-JP"} << "ja";
    QTest::addRow("first carried of several") << QStringList{"pt-BR", "nl-NL", "it-IT", "pl-PL"} << "it";
    QTest::addRow("Polish") << QStringList{"pl"} << "pl";
    QTest::addRow("none carried") << QStringList{"pt-BR", "nl"} << "en";
    QTest::addRow("no languages") << QStringList{} << "en";
}

void TestTranslation::languageForUser()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(QString, language);
    QCOMPARE(carriedLanguages(), (QStringList{"de", "en", "es", "fr", "it", "ja", "pl", "zh_CN"}));
    QCOMPARE(::languageForUser(uiLanguages, carriedLanguages()), language);
}

void TestTranslation::layoutPhrases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("phrases");
    QTest::addRow("plain") << "1. Turn off the device." << QStringList{"1. Turn off the device."};
    QTest::addRow("plain with a line break")
        << "Follow the steps below\nto upgrade." << QStringList{"Follow the steps below\nto upgrade."};
    QTest::addRow("markup and white space around")
        << "<span style=\"font-size:9pt\">\r\nConnected to %1.</span>" << QStringList{"Connected to %1."};
    QTest::addRow("two lines, placeholder alone")
        << "<span a=\"1\">\r\n<span b=\"2\">Firmware upgrade</span>\n<br>\r\n<span>%1</span>\r\n</span>"
        << QStringList{"Firmware upgrade"};
    QTest::addRow("sentences on both sides of a break")
        << "<span>\r\nFirst one.\n<br>\r\nSecond one.</span>" << QStringList{"First one.", "Second one."};
    QTest::addRow("empty") << "" << QStringList{};
    QTest::addRow("placeholders and digits alone") << "<b>%1 / %12</b> 100 %" << QStringList{};
    QTest::addRow("a per cent sign before a word") << "<b>%done</b>" << QStringList{"%done"};
    QTest::addRow("a '<' that nothing closes is text")
        << "<b>Less</b> 1 < 2 and more" << QStringList{"Less", "1 < 2 and more"};
    QTest::addRow("tags next to each other") << "<b><i>Both</i></b>" << QStringList{"Both"};
}

void TestTranslation::layoutPhrases()
{
    QFETCH(QString, text);
    QFETCH(QStringList, phrases);
    QCOMPARE(::layoutPhrases(text), phrases);
    // Without a catalogue the text stays as it is, to the character.
    QCOMPARE(translatedLayoutText(text), text);
}

void TestTranslation::pseudoLanguageKeepsMarkupAndPlaceholders()
{
    const GuiSettings settings = loadGuiSettings(QStringLiteral(":resources/settings_GUI.json"));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    Language pseudo(QStringLiteral("pseudo"));
    for (const LabelSpec &label : settings.labels) {
        const QString translated = translatedLayoutText(label.text);
        QStringList englishTags, translatedTags;
        for (auto m = tags.globalMatch(label.text); m.hasNext();)
            englishTags << m.next().captured();
        for (auto m = tags.globalMatch(translated); m.hasNext();)
            translatedTags << m.next().captured();
        QCOMPARE(translatedTags, englishTags);
        QCOMPARE(placeholders(translated), placeholders(label.text));
        if (!::layoutPhrases(label.text).isEmpty()) {
            QVERIFY2(translated != label.text, qPrintable(label.id));
            QVERIFY2(translated.size() > label.text.size(), qPrintable(translated));
        }
    }
}

void TestTranslation::noEnglishTextOnScreen_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("scene");
    for (const QString &language : translatedLanguages()) {
        for (const char *scene : {"B1", "B2", "upgrading", "writing", "stalled", "restarting", "B6", "not answering",
                                  "stop question", "start-up failure"})
            QTest::addRow("%s %s", qPrintable(language), scene) << language << QString::fromLatin1(scene);
    }
}

void TestTranslation::noEnglishTextOnScreen()
{
    QFETCH(QString, language);
    QFETCH(QString, scene);
    QStringList english;
    {
        SceneRun run(scene);
        QVERIFY(run.shown);
        english = textsOf(run.shown);
    }
    Language translated(language);
    SceneRun run(scene);
    QVERIFY(run.shown);
    const QStringList stillEnglish = textsStillEnglish(textsOf(run.shown), english);
    QVERIFY2(stillEnglish.isEmpty(), qPrintable(stillEnglish.join(QLatin1Char('\n'))));
}

void TestTranslation::logWindowControls_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : translatedLanguages())
        QTest::addRow("%s", qPrintable(language)) << language;
}

// The controls follow the language, the lines stay English.
void TestTranslation::logWindowControls()
{
    QFETCH(QString, language);
    QStringList english;
    QString englishLine;
    {
        LogWindowDialog dialog;
        dialog.show();
        english = textsOf(&dialog);
        dialog.outputMessage(QtWarningMsg, QMessageLogContext(), QStringLiteral("Start"));
        englishLine = dialog.textView()->toPlainText();
    }
    Language translated(language);
    LogWindowDialog dialog;
    dialog.show();
    const QStringList stillEnglish = textsStillEnglish(textsOf(&dialog), english);
    QVERIFY2(stillEnglish.isEmpty(), qPrintable(stillEnglish.join(QLatin1Char('\n'))));
    dialog.outputMessage(QtWarningMsg, QMessageLogContext(), QStringLiteral("Start"));
    QCOMPARE(dialog.textView()->toPlainText(), englishLine);
}

void TestTranslation::statusNameFollowsTheLanguage()
{
    Language german(QStringLiteral("de"));
    SceneRun run(QStringLiteral("not answering"));
    QCOMPARE(
        run.window->statusLabel()->accessibleName(),
        QStringLiteral("Das Gerät im Aktualisierungsmodus hat nicht geantwortet. Trennen Sie es und schließen Sie es "
                       "erneut an."));
}

// The catalogues are read at start-up only: their pages are given back, and the chosen one
// still translates, read again from the program.
void TestTranslation::cataloguePagesAreGivenBack_data()
{
    QTest::addColumn<QString>("language");
    QTest::addRow("original") << originalLanguage;
    QTest::addRow("de") << QStringLiteral("de");
    QTest::addRow("ja") << QStringLiteral("ja");
}

void TestTranslation::cataloguePagesAreGivenBack()
{
#ifndef Q_OS_LINUX
    QSKIP("The program gives pages back on Linux only");
#else
    QFETCH(QString, language);
    QTranslator reference;
    QVERIFY(language == originalLanguage
            || reference.load(QStringLiteral("upgrade_") + language, QStringLiteral(":/translations")));
    const QList<Message> messages = referenceMessages();
    QVERIFY2(messages.size() > 50, UPGRADE_TRANSLATION_REFERENCE);
    QStringList expected;
    for (const Message &message : messages) {
        const QString translation = reference.translate(qPrintable(message.context), qPrintable(message.source));
        expected << (translation.isEmpty() ? message.source : translation);
    }

    QList<QPair<const uchar *, qint64>> catalogues;
    volatile uchar readBytes = 0;
    for (const QFileInfo &file : QDir(QStringLiteral(":/translations")).entryInfoList(QDir::Files)) {
        const QResource resource(file.filePath());
        catalogues.append({resource.data(), resource.size()});
        for (qint64 i = 0; i < resource.size(); ++i)
            readBytes = readBytes ^ resource.data()[i];
    }
    const auto mappedPages = [&catalogues] {
        int pages = 0;
        for (const auto &catalogue : catalogues)
            pages += mappedPagesWithin(catalogue.first, catalogue.second);
        return pages;
    };
    QVERIFY(catalogues.size() > 5);
    QVERIFY(mappedPages() > 0);

    QCOMPARE(installTranslation(*qApp, language), language);
    QCOMPARE(mappedPages(), 0);
    QStringList shown;
    for (const Message &message : messages)
        shown << QCoreApplication::translate(qPrintable(message.context), qPrintable(message.source));
    qDeleteAll(qApp->findChildren<QTranslator *>(QString(), Qt::FindDirectChildrenOnly));
    QCOMPARE(shown, expected);
#endif
}

void TestTranslation::everyTextHasRoom_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("scene");
    // The pseudo-language is left out: it is longer than any translation on purpose, and shows
    // on sight where room is tight (the install button's text).
    for (const QString &language : carriedLanguages()) {
        for (const QString &scene : scenes.byName.keys()) {
            if (scene != QLatin1String("stop question") && scene != QLatin1String("start-up failure"))
                QTest::addRow("%s %s", qPrintable(language), qPrintable(scene)) << language << scene;
        }
    }
}

// Each label's text fits its label and the window, and no two texts overlap each other or the
// install button.
void TestTranslation::everyTextHasRoom()
{
    QFETCH(QString, language);
    QFETCH(QString, scene);
    Language translated(language);
    SceneRun run(scene);
    const QRect window = run.window->rect();
    // Advances are fractional, label sizes whole pixels.
    const auto within = [](const QRect &area, const QRectF &line) {
        return QRectF(area).adjusted(-1, -1, 1, 1).contains(line);
    };
    QList<QPair<QRectF, QString>> taken;
    for (const QLabel *label : run.window->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(run.window.get()) || label->text().isEmpty())
            continue;
        const QString name = shownText(label);
        const QList<QRectF> lines = lineRects(label);
        QVERIFY2(!lines.isEmpty(), qPrintable(name));
        for (const QRectF &line : lines) {
            QVERIFY2(within(label->geometry(), line), qPrintable(QStringLiteral("cut: ") + name));
            QVERIFY2(within(window, line), qPrintable(QStringLiteral("leaves the window: ") + name));
            for (const auto &other : taken)
                QVERIFY2(!line.intersects(other.first), qPrintable(name + QStringLiteral(" overlaps ") + other.second));
        }
        for (const QRectF &line : lines)
            taken.append({line, name});
    }
    const QWidget *button = run.window->installButton();
    for (const auto &other : taken)
        QVERIFY2(!QRectF(button->geometry()).intersects(other.first),
                 qPrintable(other.second + QStringLiteral(" overlaps the button")));
    const QFontMetrics metrics(button->font());
    QVERIFY2(metrics.horizontalAdvance(shownText(button)) < button->width(), qPrintable(shownText(button)));

    if (scene == QLatin1String("B2") || scene == QLatin1String("not answering")) {
        QDir().mkpath(QStringLiteral(TRANSLATION_SCREENSHOT_DIR));
        const QString name =
            QStringLiteral("%1-%2dpi-%3.png").arg(language, dpiName(), QString(scene).replace(' ', '-'));
        QVERIFY(run.window->grab().save(QStringLiteral(TRANSLATION_SCREENSHOT_DIR "/") + name));
    }
}

QTEST_MAIN(TestTranslation)
#include "test_translation.moc"
