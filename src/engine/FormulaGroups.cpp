/*
 * Chooses the ready-made formula groups to show for a primary finding. GetHerbGrp turns the
 * finding id into a number, asks the source for its rows and passes them to selectHerbGroups,
 * which tests candidate rows against the patient's codes, drops herb entries without an id and
 * hands each finished group to the callback. CatalogHerbGroups is a source that keeps the rows of
 * one finding between calls. Malformed rule data ends the walk with a failure, while a failed read
 * shows nothing.
 */
#include "engine/FormulaGroups.h"

#include "data/ResultSet.h"
#include "data/TDMServer.h"
#include "engine/RuleCodec.h"

#include <array>

namespace {

// The entries of a herb list whose herb id is not empty, rejoined, and their number.
struct HerbList
{
    QString text;
    int count = 0;
};

Result<HerbList> keptHerbs(const QString &list)
{
    QStringList kept;
    for (const QString &entry : rules::herbEntries(list)) {
        const std::optional<rules::HerbEntry> herb = rules::readHerbEntry(entry);
        // One unreadable entry fails the whole list, whereas an entry with an empty id is just
        // left out of the text and the count.
        if (!herb)
            return Failure{QStringLiteral("规则数据错误：组方药物“%1”不足四项").arg(entry)};
        if (!herb->id.isEmpty())
            kept << entry;
    }
    return HerbList{rules::joinHerbEntries(kept), int(kept.size())};
}

} // namespace

Result<bool> ChkIds(const QString &ids, const QString &idsNum, const QString &symIds)
{
    // A row without conditions passes before idsNum is even read.
    if (ids.isEmpty())
        return true;
    QString bad;
    const std::optional<QList<int>> need = rules::readRuleNumbers(idsNum, &bad);
    if (!need)
        return Failure{QStringLiteral("规则数据错误：组方条件数“%1”不是整数").arg(bad)};
    std::array<int, rules::RuleGroupSlots> have{};
    const QList<QStringList> groups = rules::readRuleGroups(ids);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        for (const QString &code : groups[i]) {
            // contains() is true for an empty string, so an empty code would otherwise count as
            // present.
            if (!code.isEmpty() && symIds.contains(code))
                ++have[i];
        }
    }
    for (qsizetype i = 0; i < need->size(); ++i) {
        // With needs of 2 and 1 and counts of 2 and 0, the second group falls short and the row is
        // refused.
        if (have[i] < need->at(i))
            return false;
    }
    return true;
}

QString CutName(const QString &str)
{
    // The full-width bracket wins even when a plain one stands earlier: "A(b)（c）" becomes "A(b)".
    qsizetype cut = str.indexOf(u'（');
    if (cut < 0)
        cut = str.indexOf(u'(');
    return cut < 0 ? str : str.left(cut);
}

Sql herbGroupStatement(const QString &table, int primaryId)
{
    // A table name cannot be bound as a parameter, so it is put into the text; the values are
    // bound. The sort order decides which rows selectHerbGroups meets first.
    return Sql(QStringLiteral("SELECT id,syn,pre,preSub,type,herIds,herIdsSub,ids,idsNum,PreGrpNum,author,acuIds,"
                              "acuUseway FROM %1 WHERE symId = ? AND type >= ? ORDER BY symLen DESC")
                       .arg(table),
               {primaryId, 8});
}

Result<void> selectHerbGroups(ResultSet &rows, const QString &symIds, const std::function<void(const HerbGroup &)> &show)
{
    // Types 8, 9 and 10: how many of each are shown.
    const std::array<int, 3> limits = {1, 3, 2};
    std::array<int, 3> shown{};
    for (rows.first(); !rows.eof(); rows.next()) {
        const int type = rows.integer(QStringLiteral("type"));
        // The range test must come first, as type - 8 is the index into both arrays. Rows beyond a
        // limit are skipped before their rules are read.
        if (type < 8 || type > 10 || shown[type - 8] >= limits[type - 8])
            continue;
        const Result<bool> passes = ChkIds(rows.text(QStringLiteral("ids")), rows.text(QStringLiteral("idsNum")), symIds);
        if (!passes)
            return Failure{passes.error()};
        if (!*passes)
            continue;
        const Result<HerbList> main = keptHerbs(rows.text(QStringLiteral("herIds")));
        if (!main)
            return Failure{main.error()};
        HerbGroup g;
        g.tag = type - 7;
        g.id = rows.integer(QStringLiteral("id"));
        g.synName = rows.text(QStringLiteral("syn"));
        g.PreName = CutName(rows.text(QStringLiteral("pre"))) + QLatin1Char(' ') + QString::number(main->count)
                + QStringLiteral("味");
        g.Hint = type == 8 ? QStringLiteral("推荐") : QString();
        g.author = rows.text(QStringLiteral("author"));
        g.herIds = main->text;
        // Type 10 leaves the secondary formula, PreGrpId and acupuncture fields at their defaults.
        if (type != 10) {
            const Result<HerbList> sub = keptHerbs(rows.text(QStringLiteral("herIdsSub")));
            if (!sub)
                return Failure{sub.error()};
            g.PreSubName = CutName(rows.text(QStringLiteral("preSub"))) + QString::number(sub->count)
                    + QStringLiteral("味");
            g.herIdsSub = sub->text;
            g.PreGrpId = rows.integer(QStringLiteral("PreGrpNum")) > 0 ? rows.integer(QStringLiteral("id")) : 0;
            g.acuIds = rows.text(QStringLiteral("acuIds"));
            g.acuUseway = rows.text(QStringLiteral("acuUseway"));
        }
        show(g);
        // Counted only after showing, so a row refused by ChkIds leaves its place to a later one.
        ++shown[type - 8];
    }
    return {};
}

std::optional<ResultSet> CatalogHerbGroups::groupsFor(int primaryId)
{
    if (m_last && m_last->primaryId == primaryId)
        return m_last->rows;
    // Cleared before the query, so that after a failed read the next call asks again. An empty
    // result that was read successfully is kept.
    m_last.reset();
    Result<ResultSet> rows = m_db.queryKnowledge(herbGroupStatement(QStringLiteral("ai_tcm.pre_herb_grp"), primaryId));
    if (!rows)
        return std::nullopt;
    m_last = Read{primaryId, *std::move(rows)};
    return m_last->rows;
}

Result<void> GetHerbGrp(HerbGroupSource &source, const QString &PrimaryId, const QString &SymIds,
                     const std::function<void(const HerbGroup &)> &show)
{
    if (PrimaryId.isEmpty())
        return {};
    bool numeric = false;
    const int primaryId = PrimaryId.toInt(&numeric);
    // An id that is not a number counts as no primary finding, not as a failure.
    if (!numeric)
        return {};
    std::optional<ResultSet> rows = source.groupsFor(primaryId);
    if (!rows)
        return {};
    return selectHerbGroups(*rows, SymIds, show);
}
