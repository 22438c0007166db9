// Build-time work on the Qt Linguist catalogues:
//   catalogue-tool check FILE.ts            refuses a translation that drops or adds a placeholder
//   catalogue-tool pseudo OUT.ts IN.ts...   writes the pseudo-language for every text of the inputs
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>

namespace {

struct Message
{
    QString context;
    QString source;
    QString comment;
    QString translation;
};

bool readCatalogue(const QString &path, QList<Message> *messages)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("context"))
            context.clear();
        else if (name == QLatin1String("name"))
            context = xml.readElementText();
        else if (name == QLatin1String("message"))
            message = Message{context, {}, {}, {}};
        else if (name == QLatin1String("source"))
            message.source = xml.readElementText();
        else if (name == QLatin1String("comment"))
            message.comment = xml.readElementText();
        else if (name == QLatin1String("translation")) {
            message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            messages->append(message);
        }
    }
    if (xml.hasError()) {
        std::fprintf(stderr, "%s:%lld: %s\n", qPrintable(path), xml.lineNumber(), qPrintable(xml.errorString()));
        return false;
    }
    return true;
}

QStringList placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+|n)"));
    QStringList found;
    auto matches = placeholder.globalMatch(text);
    while (matches.hasNext())
        found << matches.next().captured();
    found.sort();
    found.removeDuplicates();
    return found;
}

int check(const QString &path)
{
    QList<Message> messages;
    if (!readCatalogue(path, &messages))
        return 1;
    int faults = 0;
    for (const Message &message : messages) {
        if (message.translation.isEmpty())
            continue;
        const QStringList expected = placeholders(message.source);
        const QStringList given = placeholders(message.translation);
        if (given != expected) {
            std::fprintf(stderr, "%s: %s \"%s\": the translation has (%s), the text has (%s)\n", qPrintable(path),
                         qPrintable(message.context), qPrintable(message.source), qPrintable(given.join(", ")),
                         qPrintable(expected.join(", ")));
            ++faults;
        }
    }
    return faults == 0 ? 0 : 1;
}

// Longer by about 40 %, accented, and marked at both ends; tags, entities and placeholders
// stay as they are, so that the text still works where it is used.
QString pseudoText(const QString &text)
{
    static const QString plain = QStringLiteral("aceinouyACEINOUY");
    static const QString accented = QStringLiteral("àçéîñöüýÀÇÉÎÑÖÜÝ");
    static const QRegularExpression kept(QStringLiteral("<[^>]*>|&[a-zA-Z#0-9]+;|%(\\d+|n)"));
    QString result;
    int letters = 0;
    int position = 0;
    auto addPlain = [&](const QString &part) {
        for (const QChar c : part) {
            const int index = plain.indexOf(c);
            result += index >= 0 ? accented.at(index) : c;
            if (c.isLetter())
                ++letters;
        }
    };
    auto matches = kept.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        addPlain(text.mid(position, match.capturedStart() - position));
        result += match.captured();
        position = match.capturedEnd();
    }
    addPlain(text.mid(position));
    return QStringLiteral("[") + result + QStringLiteral(" ") + QString((letters * 2 + 4) / 5, QChar(0x00B7))
           + QStringLiteral("]");
}

int pseudo(const QString &output, const QStringList &inputs)
{
    QMap<QString, QMap<QString, Message>> byContext;
    for (const QString &input : inputs) {
        QList<Message> messages;
        if (!readCatalogue(input, &messages))
            return 1;
        for (const Message &message : messages)
            byContext[message.context].insert(message.source + QChar(0) + message.comment, message);
    }
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(output), qPrintable(file.errorString()));
        return 1;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
    xml.writeStartElement(QStringLiteral("TS"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
    for (auto context = byContext.cbegin(); context != byContext.cend(); ++context) {
        xml.writeStartElement(QStringLiteral("context"));
        xml.writeTextElement(QStringLiteral("name"), context.key());
        for (const Message &message : context.value()) {
            xml.writeStartElement(QStringLiteral("message"));
            xml.writeTextElement(QStringLiteral("source"), message.source);
            if (!message.comment.isEmpty())
                xml.writeTextElement(QStringLiteral("comment"), message.comment);
            xml.writeTextElement(QStringLiteral("translation"), pseudoText(message.source));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return file.error() == QFile::NoError ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.size() == 2 && arguments.at(0) == QLatin1String("check"))
        return check(arguments.at(1));
    if (arguments.size() >= 3 && arguments.at(0) == QLatin1String("pseudo"))
        return pseudo(arguments.at(1), arguments.mid(2));
    std::fprintf(stderr, "usage: %s check FILE.ts | pseudo OUT.ts IN.ts...\n", argv[0]);
    return 2;
}
