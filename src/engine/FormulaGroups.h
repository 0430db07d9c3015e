#pragma once

#include "data/Result.h"
#include "data/ResultSet.h"
#include "data/Sql.h"

#include <QString>

#include <functional>
#include <optional>

class TDMServer;

// Ready-made formula groups attached to a primary finding, each guarded by a rule on the
// patient's other findings.

// One group as the result panel shows it.
struct HerbGroup
{
    int tag = 0;               // 1, 2, 3 for the group types 8, 9, 10
    int id = 0;                // the group's own row (pre_herb_grp.id), not a syndrome
    QString synName;
    QString PreId = QStringLiteral("0");
    QString PreName;           // main formula name and its number of herbs
    QString PreSubName;        // secondary formula (types 8 and 9)
    QString Score;
    QString Hint;              // "推荐" for type 8
    QString taboo;
    QString author;
    int FromType = 0;
    QString herIds;            // main herb list without entries lacking a herb id
    QString herIdsSub;         // secondary herb list (types 8 and 9)
    int PreGrpId = 0;          // the row's id for a numbered group (types 8 and 9)
    QString acuIds;            // types 8 and 9
    QString acuUseway;         // types 8 and 9
};

// ChkIds: whether symIds (codes joined by ",") holds, for every group of ids, at least the
// number idsNum gives for it. Fails on a number that is not an integer (malformed rule data).
Result<bool> ChkIds(const QString &ids, const QString &idsNum, const QString &symIds);

// CutName: the text before the first "（" or, when there is none, the first "(".
QString CutName(const QString &str);

// The rows of pre_herb_grp for a primary finding, best first. table is "ai_tcm.pre_herb_grp"
// on the central server or "pre_herb_grp" in a plain file.
Sql herbGroupStatement(const QString &table, int primaryId);

// Walks rows (the statement's result from its first row) and hands every group shown for
// the patient's codes to show: the first passing row of type 8, three of type 9, two of type 10.
Result<void> selectHerbGroups(ResultSet &rows, const QString &symIds, const std::function<void(const HerbGroup &)> &show);

// Where the groups of a primary finding come from. nullopt: nothing to show (a failed read
// has been reported by whoever read).
class HerbGroupSource
{
public:
    virtual ~HerbGroupSource() = default;
    virtual std::optional<ResultSet> groupsFor(int primaryId) = 0;
};

// The knowledge catalog through the gateway. The rows of the last primary finding
// read are kept and answered again while it does not change.
class CatalogHerbGroups : public HerbGroupSource
{
public:
    explicit CatalogHerbGroups(TDMServer &db) : m_db(db) {}
    std::optional<ResultSet> groupsFor(int primaryId) override;

private:
    struct Read
    {
        int primaryId;
        ResultSet rows;
    };

    TDMServer &m_db;
    std::optional<Read> m_last;
};

// GetHerbGrp: the groups of PrimaryId (a finding id) shown for SymIds. Nothing without a primary finding.
Result<void> GetHerbGrp(HerbGroupSource &source, const QString &PrimaryId, const QString &SymIds,
                     const std::function<void(const HerbGroup &)> &show);
