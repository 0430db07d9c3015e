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

QList<const TAliease *> searchAliases(const AliasList &aliases, const AliasQuery &query)
{
    QList<const TAliease *> found;
    const QString text = query.text.trimmed().left(255);
    if (text.isEmpty() || query.limit <= 0)
        return found;
    // Comparing without regard to case is slow for the Chinese names; only letters have a case.
    const bool letters = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter() && c.isLower() != c.isUpper(); });
    const Qt::CaseSensitivity cs = letters ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const TAliease &alias : aliases.items()) {
        if (!query.types.contains(alias.types) || alias.name.isEmpty())
            continue;
        if (!query.genderCode.isEmpty() && alias.gender != query.genderCode && alias.gender != u"3")
            continue;
        if (query.withPageOnly && alias.extag != u"1")
            continue;
        if (std::any_of(query.leftOut.begin(), query.leftOut.end(), [&alias](const QString &part) { return alias.name.contains(part); }))
            continue;
        if (!alias.pinyin.contains(text, cs) && !alias.name.contains(text, cs))
            continue;
        found.append(&alias);
        if (found.size() == query.limit)
            break;
    }
    return found;
}
