/*
 * Turns the rows of open syndromes into records and answers scorings from an index compiled over
 * them. Data flows one way: the statement's rows become a list, assign stores that list and
 * compiles it, and a scoring then goes straight to the index. The index refers to the stored list,
 * so the two are replaced together.
 */
#include "engine/SyndromeTable.h"

#include "data/ResultSet.h"
#include "engine/SyndromeIndex.h"

SyndromeTable::SyndromeTable()
    : m_index(std::make_unique<SyndromeIndex>())
{
}

// Defined here because unique_ptr needs the complete SyndromeIndex to delete it, and the header
// only declares that class.
SyndromeTable::~SyndromeTable() = default;

Sql SyndromeTable::loadStatement(const QString &table)
{
    // LoadDisease reads these columns by number, so their order is fixed: MatchModFlag, the
    // fourteenth, arrives there as value(13).
    return Sql(QStringLiteral("SELECT ID,Name,[OR],Weight,SymIdStr,DifferentialDiagnosisIdStr,CardinalSymptomIdStr,"
                              "SymModIdStr,Dep1,Dep2,HintContent,NegativeSymIdStr,DecWeightSymIdStr,MatchModFlag,"
                              "ModPreIdStr,Tre,Pre,AcuId,reference FROM %1 WHERE IsOpen = ? ORDER BY ID ASC")
                       .arg(table),
               {1});
}

QList<TDisease> SyndromeTable::LoadDisease(ResultSet &ds)
{
    QList<TDisease> records;
    records.reserve(ds.recordCount());
    auto text = [&ds](int column) {
        const QVariant v = ds.value(column);
        return v.isNull() ? QString() : v.toString();
    };
    for (ds.first(); !ds.eof(); ds.next()) {
        TDisease d;
        d.Id = ds.value(0).toInt();
        d.Name = text(1);
        d.ORValue = text(2);
        d.Weight = text(3);
        d.SymIdStr = text(4);
        d.DifferentialDiagnosis = text(5);
        d.CardinalSymptom = text(6);
        d.SymModIdStr = text(7);
        d.Dep1 = text(8);
        d.Dep2 = text(9);
        d.HintContent = text(10);
        d.NegativeSymIdStr = text(11);
        d.DecWeightSymIdStr = text(12);
        d.MatchModFlagStr = text(13);
        d.ModPreIdStr = text(14);
        d.Tre = text(15);
        d.Pre = text(16);
        d.AcuId = ds.value(17).toInt();
        d.reference = text(18);
        records.append(std::move(d));
    }
    return records;
}

void SyndromeTable::assign(QList<TDisease> records)
{
    // The old index refers to m_records, so it goes before the list changes; the new one must be
    // built from the member, which outlives this call.
    m_index.reset();
    m_records = std::move(records);
    m_index = std::make_unique<SyndromeIndex>(m_records);
}

ScoreResult SyndromeTable::GetIllBySymLst(const ScoreRequest &request) const
{
    return m_index->GetIllBySymLst(request);
}
