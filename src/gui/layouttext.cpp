#include "gui/layouttext.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <functional>

namespace {

const char layoutContext[] = "Layout";

bool isPhrase(const QString &core)
{
    static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    QString rest = core;
    rest.remove(placeholder);
    for (const QChar c : rest) {
        if (c.isLetter())
            return true;
    }
    return false;
}

// Calls visit for each phrase with its place in text.
void forEachPhrase(const QString &text, const std::function<void(int, int)> &visit)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    int start = 0;
    while (start <= text.size()) {
        const QRegularExpressionMatch match = tag.match(text, start);
        const int end = match.hasMatch() ? match.capturedStart() : text.size();
        int first = start;
        int last = end;
        while (first < last && text.at(first).isSpace())
            ++first;
        while (last > first && text.at(last - 1).isSpace())
            --last;
        if (isPhrase(text.mid(first, last - first)))
            visit(first, last - first);
        if (!match.hasMatch())
            break;
        start = match.capturedEnd();
    }
}

} // namespace

QStringList layoutPhrases(const QString &text)
{
    QStringList phrases;
    forEachPhrase(text, [&](int position, int length) { phrases << text.mid(position, length); });
    return phrases;
}

QString translatedLayoutText(const QString &text)
{
    QString result;
    int copied = 0;
    forEachPhrase(text, [&](int position, int length) {
        const QByteArray phrase = text.mid(position, length).toUtf8();
        result += text.mid(copied, position - copied);
        result += QCoreApplication::translate(layoutContext, phrase.constData());
        copied = position + length;
    });
    return result + text.mid(copied);
}
