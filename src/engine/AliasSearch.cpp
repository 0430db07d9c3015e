/*
 * Builds the ready-made queries of the search boxes and runs them over the alias list.
 * searchAliases supplies only the filter; matching the text and stopping at the limit happen in
 * searchContaining.
 */
#include "engine/AliasSearch.h"

#include <algorithm>

AliasQuery AliasQuery::findings(const QString &text, const QString &genderCode)
{
    return {text, {QStringLiteral("1")}, genderCode, 51};
}

AliasQuery AliasQuery::diagnoses(const QString &text)
{
    return {text, {QStringLiteral("2"), QStringLiteral("8")}, {}, 11};
}

AliasQuery AliasQuery::knowledge(const QString &text)
{
    AliasQuery query{text, {QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("6")}, {}, 51};
    query.withPageOnly = true;
    query.leftOut = {QStringLiteral("汤证"), QStringLiteral("丸证")};
    return query;
}

namesearch::Needle::Needle(const QString &typed)
    : text(typed.trimmed().left(255))
{
    // Comparing without regard to case is slow for the Chinese names; only letters have a case.
    const bool letters = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter() && c.isLower() != c.isUpper(); });
    // A Chinese character counts as a letter but is neither lower nor upper case, so it does not
    // switch to the slower comparison.
    cs = letters ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

QList<const TAliease *> searchAliases(const AliasList &aliases, const AliasQuery &query)
{
    return searchContaining(aliases.items(), query.text, query.limit, [&query](const TAliease &alias) {
        // Gender "3" passes under either code: a query for "1" takes entries marked "1" or "3" and
        // drops those marked "2".
        return query.types.contains(alias.types)
            && (query.genderCode.isEmpty() || alias.gender == query.genderCode || alias.gender == u"3")
            && (!query.withPageOnly || alias.extag == u"1")
            && std::none_of(query.leftOut.begin(), query.leftOut.end(), [&alias](const QString &part) { return alias.name.contains(part); });
    });
}
