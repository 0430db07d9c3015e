#pragma once

#include "data/Sql.h"
#include "engine/Knowledge.h"
#include "engine/ScoreTypes.h"

#include <QList>

#include <memory>

class ResultSet;
class SyndromeIndex;

// The syndromes open for diagnosis, loaded once, and their compiled scoring index.
class SyndromeTable
{
public:
    SyndromeTable();
    ~SyndromeTable();
    SyndromeTable(const SyndromeTable &) = delete;
    SyndromeTable &operator=(const SyndromeTable &) = delete;

    // The read of every open syndrome from table (the catalog's "ai_tcm.syn", or "syn" of a plain file).
    static Sql loadStatement(const QString &table);
    // LoadDisease: one record per row of the load statement's result, read by column position.
    static QList<TDisease> LoadDisease(ResultSet &ds);

    // Takes the records and compiles them for scoring.
    void assign(QList<TDisease> records);

    // MaxId: the number of loaded records, 0 while nothing is loaded.
    int MaxId() const { return int(m_records.size()); }
    const QList<TDisease> &DiseaseStuc() const { return m_records; }

    // GetIllBySymLst on the compiled index.
    ScoreResult GetIllBySymLst(const ScoreRequest &request) const;

private:
    QList<TDisease> m_records;
    std::unique_ptr<SyndromeIndex> m_index;
};
