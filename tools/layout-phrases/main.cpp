// Writes the layout file's phrases as a C++ source that lupdate reads, so that the
// catalogues hold them beside the code's own texts.
#include "gui/guisettings.h"
#include "gui/layouttext.h"

#include <QFile>
#include <QSet>
#include <QTextStream>

#include <cstdio>

namespace {

QString cString(const QString &text)
{
    QString quoted;
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('\n'))
            quoted += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            quoted += QStringLiteral("\\r");
        else
            quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s settings_GUI.json output.cpp\n", argv[0]);
        return 2;
    }
    QFile input(QString::fromLocal8Bit(argv[1]));
    QFile output(QString::fromLocal8Bit(argv[2]));
    if (!input.open(QIODevice::ReadOnly) || !output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot open %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    const GuiSettings settings = parseGuiSettings(QString::fromUtf8(input.readAll()));
    QTextStream out(&output);
    out.setCodec("UTF-8");
    out << "// Generated from the layout file for lupdate; not compiled.\n";
    QSet<QString> written;
    for (const LabelSpec &label : settings.labels) {
        for (const QString &phrase : layoutPhrases(label.text)) {
            if (written.contains(phrase))
                continue;
            written.insert(phrase);
            out << "QT_TRANSLATE_NOOP(\"Layout\", " << cString(phrase) << ");\n";
        }
    }
    return out.status() == QTextStream::Ok ? 0 : 1;
}
