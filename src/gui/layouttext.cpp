#include "gui/layouttext.h"

#include <QCoreApplication>
#include <QPair>
#include <QStringView>

#include <functional>

namespace {

const char layoutContext[] = "Layout";

// A phrase has a letter outside its placeholders (%1, %2, ...): a placeholder alone, or
// only digits and punctuation, is left to the layout.
bool isPhrase(QStringView core)
{
    for (int i = 0; i < core.size(); ++i) {
        if (core.at(i) == QLatin1Char('%') && i + 1 < core.size() && core.at(i + 1).isDigit()) {
            while (i + 1 < core.size() && core.at(i + 1).isDigit())
                ++i;
        } else if (core.at(i).isLetter()) {
            return true;
        }
    }
    return false;
}

// The next tag from `from`: a '<' and the first '>' after it; a '<' that no '>' follows is
// text. {-1, -1} when there is none.
QPair<int, int> nextTag(const QString &text, int from)
{
    const int open = text.indexOf(QLatin1Char('<'), from);
    const int close = open < 0 ? -1 : text.indexOf(QLatin1Char('>'), open + 1);
    return close < 0 ? qMakePair(-1, -1) : qMakePair(open, close + 1);
}

// Calls visit for each phrase with its place in text.
void forEachPhrase(const QString &text, const std::function<void(int, int)> &visit)
{
    int start = 0;
    while (start <= text.size()) {
        const QPair<int, int> tag = nextTag(text, start);
        const bool tagFound = tag.first >= 0;
        const int end = tagFound ? tag.first : text.size();
        int first = start;
        int last = end;
        while (first < last && text.at(first).isSpace())
            ++first;
        while (last > first && text.at(last - 1).isSpace())
            --last;
        if (isPhrase(QStringView(text).mid(first, last - first)))
            visit(first, last - first);
        if (!tagFound)
            break;
        start = tag.second;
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
