// One syndrome made of the input's lines scored against the patient's codes by both scorers,
// the plain walk and the index, which must agree. Lines: 0 SymIdStr, 1 ORValue, 2 Weight,
// 3 DifferentialDiagnosis, 4 CardinalSymptom, 5 SymModIdStr, 6 MatchModFlag, 7 DecWeightSymIdStr,
// 8 TestResultSymIdStr, 9 the patient's codes (","), 10 and 11 a formula-group rule's ids and
// idsNum, 12 a herb list (the last three read by rule_codes only).
#include "FuzzInput.h"

#include "engine/ReferenceScorer.h"
#include "engine/SyndromeIndex.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = fuzzText(data, size).split(u'\n');
    TDisease d;
    d.Id = 1;
    d.Name = QStringLiteral("fuzz");
    d.Dep1 = QStringLiteral("1");
    d.SymIdStr = lines.value(0);
    d.ORValue = lines.value(1);
    d.Weight = lines.value(2);
    d.DifferentialDiagnosis = lines.value(3);
    d.CardinalSymptom = lines.value(4);
    d.SymModIdStr = lines.value(5);
    d.MatchModFlagStr = lines.value(6);
    d.DecWeightSymIdStr = lines.value(7);
    d.TestResultSymIdStr = lines.value(8);
    d.MatchTestResultFlag = lines.value(6);
    ScoreRequest request;
    request.codes = lines.value(9).split(u',');
    request.depStr = QStringLiteral("1");
    request.chief = request.codes.value(0);
    request.outPreLmt = 0;
    const QList<TDisease> table{d};
    const ScoreResult plain = reference::GetIllBySymLst(table, request);
    const ScoreResult fast = SyndromeIndex(table).GetIllBySymLst(request);
    fuzzCheck(plain.error == fast.error && plain.candidates.size() == fast.candidates.size(), "scorers agree");
    for (qsizetype c = 0; c < plain.candidates.size(); ++c)
        fuzzCheck(plain.candidates[c].Id == fast.candidates[c].Id
                          && plain.candidates[c].SymWeight == fast.candidates[c].SymWeight
                          && plain.candidates[c].SymCount == fast.candidates[c].SymCount,
                  "scorers agree on a candidate");
    return 0;
}
