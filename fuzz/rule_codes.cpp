// The coded rule texts of the knowledge base: every reader of RuleCodec on each line of the
// input, writer round trips where a text read completely, and one syndrome made of the lines
// scored by both scorers, which must agree. Lines: 0 SymIdStr, 1 ORValue, 2 Weight,
// 3 DifferentialDiagnosis, 4 CardinalSymptom, 5 SymModIdStr, 6 MatchModFlag, 7 DecWeightSymIdStr,
// 8 TestResultSymIdStr, 9 the patient's codes (","), 10 and 11 a formula-group rule's ids and
// idsNum, 12 a herb list.
#include "FuzzInput.h"

#include "engine/ReferenceScorer.h"
#include "engine/RuleCodec.h"
#include "engine/SyndromeIndex.h"

#include <QStringList>

using namespace rules;

namespace {

void readMainString(const QString &line)
{
    const QString dashed = dashedUnits(line);
    const auto blocks = groupBlocks(dashed);
    for (int idx = 1; idx <= MainGroupSlots; ++idx) {
        fuzzCheck(blocks[idx] == groupBlock(dashed, idx), "groupBlocks agrees with groupBlock");
        forEachBlockUnit(blocks[idx], [](QChar, QStringView code) { readCode(code); });
    }
    for (qsizetype p = 0; p < line.size(); ++p)
        unitAt(line, p);
    for (const QString &unit : line.split(UnitSeparator)) {
        const std::optional<UnitFields> f = readUnit(unit);
        if (!f || f->group == 0 || !f->first || !f->requirement || !f->weight || f->filler != CodeFiller)
            continue;
        if (const std::optional<int> id = readCode(f->code))
            fuzzCheck(writeUnit({f->group, *f->first, *f->requirement, *f->weight, *id}) == unit, "unit round trip");
    }
}

void readScoringRule(const QString &line)
{
    int number = 0;
    for (const QString &alternative : splitAlternatives(line)) {
        for (const QString &group : splitGroups(alternative)) {
            try {
                const GroupHeader head = readGroupHeader(group, ++number, 1, DifferentialColumn);
                forEachCode(head.codes, [](QStringView code) { readCode(code); });
            } catch (const RuleDataError &error) {
                error.message();
            }
        }
    }
    for (int position = 1; position <= FlagPositions; ++position) {
        try {
            readFlag(line, position, 1, MatchModFlagColumn);
        } catch (const RuleDataError &) {
        }
    }
}

// A field the list writer puts down as it is: nothing the list reader splits at or unquotes.
bool plainField(const QString &field)
{
    for (const QChar c : field) {
        if (c == HerbSeparator || c == HerbFieldSeparator || c == u'"' || c.isSpace() || c < u' ')
            return false;
    }
    return true;
}

void readHerbs(const QString &line)
{
    for (const QString &entry : herbEntries(line)) {
        const std::optional<HerbEntry> herb = readHerbEntry(entry);
        if (!herb || !plainField(herb->id) || !plainField(herb->name) || !plainField(herb->dose)
            || !plainField(herb->unit))
            continue;
        const QString written = writeHerbList({*herb});
        const std::optional<HerbEntry> again = readHerbEntry(written);
        fuzzCheck(again && again->id == herb->id && again->name == herb->name && again->dose == herb->dose
                          && again->unit == herb->unit,
                  "herb entry round trip");
    }
}

void readGroupRule(const QString &ids, const QString &idsNum)
{
    QString bad;
    const std::optional<QList<int>> numbers = readRuleNumbers(idsNum, &bad);
    const QList<QStringList> groups = readRuleGroups(ids);
    QList<RuleGroup> rule;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        RuleGroup group{{}, numbers ? int(numbers->value(g)) : 0};
        for (const QString &code : groups[g]) {
            const std::optional<int> id = readCode(code);
            if (!id)
                return;
            group.ids << *id;
        }
        if (group.ids.isEmpty())
            return;
        rule << group;
    }
    fuzzCheck(readRuleGroups(writeGroupRule(rule).ids) == groups, "group rule round trip");
}

void scoreSyndrome(const QStringList &lines)
{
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
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = fuzzText(data, size).split(u'\n');
    for (const QString &line : lines) {
        readMainString(line);
        readScoringRule(line);
        readHerbs(line);
        digits(line);
    }
    int orDigit[MainGroupSlots + 1] = {};
    int rate[MainGroupSlots + 1] = {};
    readGroupSlots(lines.value(1), lines.value(2), orDigit, rate);
    readGroupRule(lines.value(10), lines.value(11));
    scoreSyndrome(lines);
    return 0;
}
