/*
 * Reads formulas, the scheme tree and therapy schemes from the local database, deciphering the
 * stored lists on the way. The queries bind their values as parameters. parseTree() needs no
 * database and turns the text from loadTree() into nodes.
 */
#include "rx/TreatmentKnowledge.h"

#include "data/TDMServer.h"
#include "data/TextCipher.h"

namespace treatments {

std::optional<QList<rules::HerbEntry>> GetPre(TDMServer &db, int sqlLiteTag, const TextCipher &cipher, const QString &preId)
{
    Result<ResultSet> rows = db.queryLocal(Sql(QStringLiteral("SELECT herbIds, [useway] FROM pre WHERE preid = ?"), {preId.toLongLong()}), sqlLiteTag);
    if (!rows)
        return std::nullopt;
    QList<rules::HerbEntry> herbs;
    if (rows->eof())
        return herbs;
    // A list that cannot be deciphered is treated as empty, so the caller gets no herbs rather
    // than nullopt.
    const QString list = cipher.DeCrypt(rows->text(QStringLiteral("herbIds"))).value_or(QString());
    for (const QString &entry : rules::herbEntries(list)) {
        if (entry.split(u',').size() != rules::HerbFields)
            continue;
        if (const std::optional<rules::HerbEntry> herb = rules::readHerbEntry(entry))
            herbs << *herb;
    }
    return herbs;
}

QList<TreeNode> parseTree(const QString &text)
{
    QList<TreeNode> nodes;
    for (const QString &line : text.split(u'\n')) {
        if (line.trimmed().isEmpty())
            continue;
        int depth = 0;
        // Each leading tab or space counts as one level, so the indentation must use one character
        // per level.
        while (depth < line.size() && (line[depth] == u'\t' || line[depth] == u' '))
            ++depth;
        nodes.append({depth, line.trimmed(), false});
    }
    // A second pass is needed because a node is a leaf only if the next one is not deeper. Depths
    // 0, 1, 2, 2, 1 make the two nodes at depth 2 schemes; the last is a leaf too, but too
    // shallow.
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const bool leaf = i + 1 == nodes.size() || nodes[i + 1].depth <= nodes[i].depth;
        nodes[i].scheme = leaf && nodes[i].depth >= 2;
    }
    return nodes;
}

std::optional<QString> loadTree(TDMServer &db, int sqlLiteTag)
{
    Result<ResultSet> rows = db.queryLocal(Sql(QStringLiteral("SELECT tree FROM tbltree WHERE tblname = ?"), {QStringLiteral("ope")}), sqlLiteTag);
    if (!rows)
        return std::nullopt;
    // A missing row gives an empty text, from which parseTree() makes no nodes.
    return rows->eof() ? QString() : rows->text(QStringLiteral("tree"));
}

std::optional<TherapyScheme> findScheme(TDMServer &db, int sqlLiteTag, const TextCipher &cipher, const QString &name)
{
    // The name is compared in its enciphered form, so the cipher must turn equal names into equal
    // text. Of the columns read, only Ids is deciphered.
    Result<ResultSet> rows = db.queryLocal(Sql(QStringLiteral("SELECT id, Ids, [useway] FROM ope WHERE name2 = ?"), {cipher.EnCrypt(name)}), sqlLiteTag);
    if (!rows || rows->eof())
        return std::nullopt;
    const std::optional<QString> acupoints = cipher.DeCrypt(rows->text(QStringLiteral("Ids")));
    if (!acupoints)
        return std::nullopt;
    return TherapyScheme{rows->text(QStringLiteral("id")), *acupoints, rows->text(QStringLiteral("useway"))};
}

} // namespace treatments
