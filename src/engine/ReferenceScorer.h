#pragma once

#include "engine/ScoreTypes.h"

#include <QList>

#include <optional>

class ScoreTrace;

// The syndrome scoring written the plain way: every syndrome is walked and its rule texts
// scanned for every code on each call. It is the yardstick for SyndromeIndex in tests and
// benchmarks.
namespace reference {

// GetIllBySymLst over a table.
ScoreResult GetIllBySymLst(const QList<TDisease> &table, const ScoreRequest &request);

// GetSymRateAndCount: the main score and the number of matched findings of one syndrome.
void GetSymRateAndCount(const QString &SymIdStr, const QString &SymOrValueStr, const QString &SymRateValueStr,
                        const QStringList &LstSymId, int &SymRate, int &SymCount,
                        const QString &ChiefComplainStr, int MatchSymIdFlag, ScoreTrace *trace = nullptr);

// The shared state of one scoring call.
struct ScoreContext
{
    explicit ScoreContext(const ScoreRequest &request);

    const ScoreRequest &request;
    QStringList departments;
    QString text; // the codes joined by line breaks, for substring searches
    QStringList chief; // the chief finding codes
};

// One syndrome through the filters and terms of the scoring: the candidate it makes, if any;
// trace, when given, records the terms. Throws rules::RuleDataError on a rule text that cannot be read.
std::optional<TIll> scoreSyndrome(const TDisease &d, const ScoreContext &context, ScoreTrace *trace = nullptr);

// ChkMustSym: 0 when group Idx of SymLinkStr has its required findings in codeLst, -1 otherwise.
int ChkMustSym(int Idx, const QStringList &codeLst, const QString &SymLinkStr);

} // namespace reference
