/*
 * Scans a text once from left to right and collects its items, quoted or bare, until the end or a
 * NUL character.
 */
#include "data/DelimitedText.h"

namespace {
// NUL is not a blank, so skipping blanks cannot run past the character that ends the list.
bool isBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= ' '; }
}

QStringList splitDelimited(QStringView text, QChar delimiter)
{
    constexpr QChar quote = u'"';
    QStringList items;
    const qsizetype n = text.size();
    qsizetype p = 0;
    auto skipBlanks = [&] {
        while (p < n && isBlank(text[p]))
            ++p;
    };
    skipBlanks();
    while (p < n && text[p] != QChar(0)) {
        QString item;
        if (text[p] == quote) {
            ++p;
            while (p < n) {
                if (text[p] == quote) {
                    if (p + 1 < n && text[p + 1] == quote) {
                        item += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const qsizetype start = p;
            // At a delimiter this takes nothing, which is how "a,,b" gets its empty middle item.
            while (p < n && text[p].unicode() > ' ' && text[p] != delimiter)
                ++p;
            item = text.mid(start, p - start).toString();
        }
        items.append(item);
        skipBlanks();
        if (p < n && text[p] == delimiter) {
            // Only a delimiter in the very last position counts: "a," gives two items, "a, " just
            // one.
            if (p + 1 >= n)
                items.append(QString());
            do {
                ++p;
            } while (p < n && isBlank(text[p]));
        }
    }
    return items;
}
