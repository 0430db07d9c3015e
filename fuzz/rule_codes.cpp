// The coded rule texts of the knowledge base: every reader of RuleCodec on each line of the
// input, and writer round trips where a text read completely. The lines are laid out as for
// rule_scoring; lines 1 and 2 are also read as ORValue and Weight, lines 10 and 11 as a
// formula-group rule's ids and idsNum.
#include "FuzzInput.h"
#include "FuzzRules.h"

#include "engine/RuleCodec.h"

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
    const std::optional<QList<RuleGroup>> rule = groupRule(groups, numbers.value_or(QList<int>()));
    if (!rule)
        return;
    fuzzCheck(readRuleGroups(writeGroupRule(*rule).ids) == groups, "group rule round trip");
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
    return 0;
}
