#include "engine/AliasSearch.h"

AliasQuery AliasQuery::findings(const QString &text, const QString &genderCode)
{
    return {text, {QStringLiteral("1")}, genderCode, 51};
}

AliasQuery AliasQuery::diagnoses(const QString &text)
{
    return {text, {QStringLiteral("2"), QStringLiteral("8")}, {}, 11};
}

QList<const TAliease *> searchAliases(const AliasList &aliases, const AliasQuery &query)
{
    QList<const TAliease *> found;
    const QString text = query.text.trimmed().left(255);
    if (text.isEmpty() || query.limit <= 0)
        return found;
    for (const TAliease &alias : aliases.items()) {
        if (!query.types.contains(alias.types) || alias.name.isEmpty())
            continue;
        if (!query.genderCode.isEmpty() && alias.gender != query.genderCode && alias.gender != u"3")
            continue;
        if (!alias.pinyin.contains(text, Qt::CaseInsensitive) && !alias.name.contains(text, Qt::CaseInsensitive))
            continue;
        found.append(&alias);
        if (found.size() == query.limit)
            break;
    }
    return found;
}
