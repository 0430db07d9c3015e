#pragma once

#include "engine/AliasList.h"

#include <QList>
#include <QStringList>

#include <algorithm>

// What a search box asks of the alias list.
struct AliasQuery
{
    QString text;        // as typed; blanks around it do not count
    QStringList types;   // alias types taken: "1" findings, "2" syndromes, "8" TCM diagnoses, ...
    QString genderCode;  // "1" or "2": entries for the other gender only are left out; empty: no filter
    int limit = 0;       // at most this many entries
    bool withPageOnly = false;  // only entries with a page on the knowledge site (exTag "1")
    QStringList leftOut;        // entries whose name holds one of these are left out

    // The finding search of the consultation (51 entries, by the patient's gender).
    static AliasQuery findings(const QString &text, const QString &genderCode);
    // The diagnosis search: syndromes and TCM diagnoses (11 entries).
    static AliasQuery diagnoses(const QString &text);
    // The knowledge lookup of the main window: syndromes, herbs and formulas that
    // have an explanation page, but no syndrome named after a formula (51 entries).
    static AliasQuery knowledge(const QString &text);
};

// The entries of the query's types whose pinyin initials or name hold the text,
// without regard to case, in the list's order (shortest names first), up to the
// limit. Entries without a name are never offered. The pointers stay valid while
// the list is not changed.
QList<const TAliease *> searchAliases(const AliasList &aliases, const AliasQuery &query);

// The searches of names with pinyin initials: a list's items of any type with
// `name` and `pinyin` members, in the list's order, whatever the filter takes.
// Letters are compared without regard to case; Chinese text as it is.
namespace namesearch {

// The text trimmed and cut to 255 characters, and how it compares.
struct Needle
{
    QString text;
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
    explicit Needle(const QString &typed);
};

} // namespace namesearch

// The items whose pinyin initials or name hold the text anywhere, up to the limit.
template<typename Item, typename Filter>
QList<const Item *> searchContaining(const QList<Item> &items, const QString &text, int limit, Filter takes)
{
    QList<const Item *> found;
    const namesearch::Needle needle(text);
    if (needle.text.isEmpty() || limit <= 0)
        return found;
    for (const Item &item : items) {
        if (item.name.isEmpty() || !takes(item))
            continue;
        if (!item.pinyin.contains(needle.text, needle.cs) && !item.name.contains(needle.text, needle.cs))
            continue;
        found.append(&item);
        if (found.size() == limit)
            break;
    }
    return found;
}

// The items whose pinyin initials or name begin with the text, up to the limit;
// then, while fewer than `innerBelow` were found, those that hold it further on.
template<typename Item, typename Filter>
QList<const Item *> searchPrefixFirst(const QList<Item> &items, const QString &text, int limit, int innerBelow, Filter takes)
{
    QList<const Item *> found;
    const namesearch::Needle needle(text);
    if (needle.text.isEmpty() || limit <= 0)
        return found;
    for (const Item &item : items) {
        if (found.size() == limit)
            return found;
        if (!item.name.isEmpty() && takes(item)
            && (item.pinyin.startsWith(needle.text, needle.cs) || item.name.startsWith(needle.text, needle.cs)))
            found.append(&item);
    }
    if (found.size() >= innerBelow)
        return found;
    for (const Item &item : items) {
        if (found.size() == limit)
            break;
        if (item.name.isEmpty() || !takes(item) || std::find(found.begin(), found.end(), &item) != found.end())
            continue;
        if (item.pinyin.indexOf(needle.text, 1, needle.cs) > 0 || item.name.indexOf(needle.text, 1, needle.cs) > 0)
            found.append(&item);
    }
    return found;
}
