/*
 * Reads formulas, adjustments and acupoints from the local database and the central catalogue, and
 * fills a FormulaEditor with them in load(). A read that succeeds but finds nothing gives an empty
 * value, distinct from the nullopt of a failure; load() treats both as empty, so the editor opens
 * with whatever could be read. The herb lists of formulas pass through herbList() before they
 * leave the class. The database gateway and the cipher are held by reference and must outlive the
 * store.
 */
#include "rx/FormulaStore.h"

#include "data/TDMServer.h"
#include "data/TextCipher.h"

#include <QHash>

namespace {

// "head (?, ?, ...)" with one bound value per id.
Sql withIdList(const QString &head, const QList<qlonglong> &ids)
{
    // The list must not be empty, or the SQL would end in "IN ()"; formulaHerbs() sees to that
    // before each query. Ids 3 and 8 give "(?,?)".
    QVariantList params;
    for (qlonglong id : ids)
        params.append(id);
    return Sql(head + u'(' + QStringList(ids.size(), QStringLiteral("?")).join(u',') + u')', params);
}

} // namespace

FormulaStore::FormulaStore(TDMServer &db, int sqlLiteTag, const TextCipher &cipher)
    : m_db(db)
    , m_sqlLiteTag(sqlLiteTag)
    , m_cipher(cipher)
{
}

QString FormulaStore::herbList(const QString &stored) const
{
    // Text for which DeCrypt gives no value is taken as plain and used as it stands.
    return m_cipher.DeCrypt(stored).value_or(stored);
}

// For ids 12, 5, 9 with only 5 stored locally, the central query asks for 12 and 9, and the lists
// come back joined in the order 12, 5, 9.
std::optional<QString> FormulaStore::formulaHerbs(const QStringList &ids)
{
    QList<qlonglong> wanted;
    for (const QString &id : ids) {
        bool ok = false;
        const qlonglong value = id.trimmed().toLongLong(&ok);
        if (ok && !wanted.contains(value))
            wanted.append(value);
    }
    if (wanted.isEmpty())
        return QString();
    const QString head = QStringLiteral("SELECT preid, herbIds FROM pre WHERE preid IN ");
    QHash<qlonglong, QString> found;
    const auto collect = [&](ResultSet &rows) {
        for (; !rows.eof(); rows.next())
            found.insert(rows.value(QStringLiteral("preid")).toLongLong(), herbList(rows.text(QStringLiteral("herbIds"))));
    };
    // A failed local read is not an error here: nothing is found, so every wanted id is asked
    // centrally.
    if (Result<ResultSet> local = m_db.queryLocal(withIdList(head, wanted), m_sqlLiteTag))
        collect(*local);
    QList<qlonglong> missing;
    for (qlonglong id : wanted) {
        if (!found.contains(id))
            missing.append(id);
    }
    if (!missing.isEmpty()) {
        Result<ResultSet> central = m_db.queryKnowledge(withIdList(QStringLiteral("SELECT preid, herbIds FROM ai_tcm.pre WHERE preid IN "), missing));
        // A failure here gives up the local finds as well, so the caller does not take part of the
        // herbs for the whole.
        if (!central)
            return std::nullopt;
        collect(*central);
    }
    QStringList lists;
    // Neither query sorts its rows, so the order is restored from wanted; an id with no list or an
    // empty one is skipped.
    for (qlonglong id : wanted) {
        if (const QString list = found.value(id); !list.isEmpty())
            lists.append(list);
    }
    return lists.join(rules::HerbSeparator);
}

std::optional<QList<ReferenceFormula>> FormulaStore::referenceFormulas(int synId)
{
    // Sorting makes the limited selection repeatable, which matters because load() opens the first
    // formula.
    Result<ResultSet> rows = m_db.queryKnowledge(
        Sql(m_db.centralDialect().limited(QStringLiteral("SELECT a.preid, a.prename, b.herbIds FROM ai_tcm.syn_pre a, ai_tcm.pre b "
                                                         "WHERE a.synid = ? AND a.preid = b.preid ORDER BY a.preid"),
                                          ReferenceCount),
            {synId}));
    if (!rows)
        return std::nullopt;
    QList<ReferenceFormula> formulas;
    for (; !rows->eof(); rows->next())
        formulas.append({rows->text(QStringLiteral("preid")), rows->text(QStringLiteral("prename")), herbList(rows->text(QStringLiteral("herbIds")))});
    return formulas;
}

std::optional<QList<FormulaAdjustment>> FormulaStore::adjustments(int synId, int type)
{
    Result<ResultSet> rows = m_db.queryKnowledge(Sql(QStringLiteral("SELECT symid, symName, herIds, preId, preName, delHerb FROM ai_tcm.pre_adjust "
                                                                    "WHERE synId = ? AND Type = ?"),
                                                     {synId, type}));
    if (!rows)
        return std::nullopt;
    QList<FormulaAdjustment> adjustments;
    for (; !rows->eof(); rows->next()) {
        // The columns fill StoredAdjustment by position, so their order must follow the struct:
        // symid is the condition, delHerb the removed herbs.
        adjustments.append(readAdjustment({rows->text(QStringLiteral("symid")), rows->text(QStringLiteral("symName")),
                                           rows->text(QStringLiteral("herIds")), rows->text(QStringLiteral("preId")),
                                           rows->text(QStringLiteral("preName")), rows->text(QStringLiteral("delHerb"))}));
    }
    return adjustments;
}

std::optional<QString> FormulaStore::acupoints(int synId, int findingId)
{
    Result<ResultSet> rows = m_db.queryLocal(Sql(QStringLiteral("SELECT acuId, acuName FROM symptom_acu WHERE synId = ? AND symid = ?"), {synId, findingId}),
                                             m_sqlLiteTag);
    if (!rows)
        return std::nullopt;
    QStringList points;
    for (; !rows->eof(); rows->next())
        points.append(rows->text(QStringLiteral("acuId")) + rules::HerbFieldSeparator + rows->text(QStringLiteral("acuName")));
    return points.join(u'|');
}

QList<ReferenceFormula> FormulaStore::load(FormulaEditor &editor, const FormulaOpening &opening, const AliasList &aliases)
{
    editor.clear();
    QList<ReferenceFormula> references;
    switch (opening.source) {
    case FormulaOpening::Source::Syndrome:
        references = referenceFormulas(opening.synId).value_or(QList<ReferenceFormula>());
        if (!references.isEmpty())
            editor.setFormula(references.first().herbs, references.first().name);
        // A syndrome offers its adjustments of kind 1 without a check of the findings;
        // adjustmentType and codes serve the other sources.
        editor.setAdjustments(adjustments(opening.synId, 1).value_or(QList<FormulaAdjustment>()));
        break;
    case FormulaOpening::Source::Formulas:
        editor.setFormula(formulaHerbs(opening.formulaIds).value_or(QString()), opening.name);
        break;
    case FormulaOpening::Source::HerbLists:
        editor.setFormula(opening.herbs, opening.name);
        editor.setSecondFormula(opening.secondHerbs, opening.secondName);
        break;
    }
    if (opening.source != FormulaOpening::Source::Syndrome) {
        const QList<FormulaAdjustment> offered = adjustments(opening.synId, opening.adjustmentType).value_or(QList<FormulaAdjustment>());
        editor.setAdjustments(adjustmentsMet(offered, opening.codes, aliases));
    }
    editor.setAcupoints(opening.acupoints, opening.acupointMethod);
    if (opening.synId > 0 && opening.primaryId > 0) {
        // An empty or failed read keeps the opener's acupoints; a hit replaces them and empties
        // the operation method.
        if (const QString points = acupoints(opening.synId, opening.primaryId).value_or(QString()); !points.isEmpty())
            editor.setAcupoints(points, QString());
    }
    return references;
}
