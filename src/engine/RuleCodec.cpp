/*
 * Converts between the coded rule texts and their parts: finding units and their group blocks,
 * rate slots, scoring groups, flags, herb lists and formula-group rules. Nearly all fields are
 * found by position, so the writers must keep each field at its fixed width for the readers to
 * find the next one. Number fields of the scoring texts go through digits(); on a bad one,
 * readUnit leaves the field empty, readGroupSlots returns false, and readGroupHeader and readFlag
 * throw RuleDataError. Several readers return views into the caller's text, which must outlive
 * them.
 */
#include "engine/RuleCodec.h"

#include "data/DelimitedText.h"

#include <limits>

namespace rules {

QString FmtId(const QString &id)
{
    return id.rightJustified(CodeLength, QLatin1Char('0'));
}

QString FmtId(int id)
{
    return FmtId(QString::number(id));
}

std::optional<int> readCode(QStringView code)
{
    return code.size() == CodeLength ? digits(code) : std::nullopt;
}

std::optional<int> digits(QStringView text)
{
    // Without this check an empty text would read as 0.
    if (text.isEmpty())
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        // Only ASCII digits pass; other Unicode digits, a sign or a space make the text
        // unreadable.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Tests for overflow before multiplying: after 214748364 a 7 still fits the range of int,
        // while an 8 is refused.
        if (value > (std::numeric_limits<int>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// Expects 1..15: 10 becomes "a" and 15 "f". Numbers outside that range give characters that
// chrToInt does not turn back into the group.
QChar groupChar(int group)
{
    return group <= 9 ? QChar(u'0' + group) : QChar(u'a' + group - 10);
}

int chrToInt(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'1' && u <= u'9')
        return u - u'0';
    // Lower case only; "A" reads as no group.
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return 0;
}

QString writeUnit(const MainUnit &unit)
{
    // Requirement and weight take one character each and must be 0..9. Group 10, first unit,
    // requirement 2, weight 5 and id 42 give "a125x00042". An id above 99999 would lengthen the
    // unit and shift all that follow.
    return QString(groupChar(unit.group)) + (unit.first ? FirstUnitMark : LaterUnitMark) + QChar(u'0' + unit.requirement)
        + QChar(u'0' + unit.weight) + CodeFiller + FmtId(unit.id);
}

QString joinUnits(const QStringList &units)
{
    return units.join(UnitSeparator);
}

std::optional<UnitFields> readUnit(QStringView unit)
{
    if (unit.size() != UnitLength)
        return std::nullopt;
    UnitFields fields;
    fields.group = chrToInt(unit[GroupAt]);
    // Any other mark leaves first empty, so a bad mark can be told from a later unit.
    if (unit[MarkAt] == FirstUnitMark || unit[MarkAt] == LaterUnitMark)
        fields.first = unit[MarkAt] == FirstUnitMark;
    fields.requirement = digits(unit.mid(RequirementAt, 1));
    fields.weight = digits(unit.mid(WeightAt, 1));
    fields.filler = unit[FillerAt];
    fields.code = unit.mid(CodeAt);
    return fields;
}

QString dashedUnits(const QString &symIdStr)
{
    return UnitSeparator + symIdStr;
}

QString groupTag(int idx)
{
    return QString(UnitSeparator) + groupChar(idx) + FirstUnitMark;
}

QStringView groupBlock(QStringView dashed, int idx)
{
    const qsizetype start = dashed.indexOf(groupTag(idx));
    if (start < 0)
        return {};
    qsizetype end = dashed.size();
    // Only the tag of idx + 1 ends the block. When it is missing, the block runs to the end of the
    // text, over the units of any later groups too.
    if (idx < MainGroupSlots) {
        const qsizetype next = dashed.indexOf(groupTag(idx + 1));
        if (next >= 0)
            end = next;
    }
    // If the next tag stands before this one, the length is negative, which mid() would take as
    // "to the end"; clamping makes the block empty.
    return dashed.mid(start, qMax<qsizetype>(0, end - start));
}

std::array<QStringView, MainGroupSlots + 1> groupBlocks(QStringView dashed)
{
    // -1 marks a group whose tag has not been found.
    std::array<qsizetype, MainGroupSlots + 2> tag;
    tag.fill(-1);
    for (qsizetype i = 0; i + 2 < dashed.size(); ++i) {
        if (dashed[i] != UnitSeparator || dashed[i + 1 + MarkAt] != FirstUnitMark)
            continue;
        const int g = chrToInt(dashed[i + 1 + GroupAt]);
        // Keeps the first tag of each group, as indexOf does in groupBlock; the two must go on
        // giving the same blocks.
        if (g > 0 && tag[g] < 0)
            tag[g] = i;
    }
    std::array<QStringView, MainGroupSlots + 1> blocks;
    for (int g = 1; g <= MainGroupSlots; ++g) {
        if (tag[g] < 0)
            continue;
        const qsizetype end = g < MainGroupSlots && tag[g + 1] >= 0 ? tag[g + 1] : dashed.size();
        blocks[g] = dashed.mid(tag[g], qMax<qsizetype>(0, end - tag[g]));
    }
    return blocks;
}

void appendGroupSlot(QString &orValue, QString &weight, int orDigit, int rate)
{
    // The slots are read back by position, so orDigit must be 0..9 and rate 0..99; a rate of 5 is
    // written "05".
    orValue += QString::number(orDigit);
    weight += QString::number(rate).rightJustified(RateLength, QLatin1Char('0'));
}

bool readGroupSlots(QStringView orValue, QStringView weight, int *orDigit, int *rate)
{
    // The length of orValue decides how many slots are read. Slots beyond it are left untouched,
    // so callers zero the arrays first; on failure the earlier slots are already filled. With "23"
    // and "4005", slot 2 gets OR digit 3 and rate 5.
    for (int i = 1; i <= orValue.size() && i <= MainGroupSlots; ++i) {
        const std::optional<int> o = digits(orValue.mid(i - 1, 1));
        const std::optional<int> r = digits(weight.mid(RateLength * (i - 1), RateLength));
        if (!o || !r)
            return false;
        orDigit[i] = *o;
        rate[i] = *r;
    }
    return true;
}

QString writeScoringGroup(int requirement, int score, const QList<int> &ids)
{
    // Requirement 1, score 5 and ids 12 and 345 give "1050001200345". A requirement above 9 or a
    // score above 99 would shift the codes.
    QString out = QString::number(requirement) + QString::number(score).rightJustified(ScoreLength, QLatin1Char('0'));
    for (int id : ids)
        out += FmtId(id);
    return out;
}

QString joinGroups(const QStringList &groups)
{
    return groups.join(GroupSeparator);
}

QString joinAlternatives(const QStringList &alternatives)
{
    return alternatives.join(AlternativeSeparator);
}

QStringList splitGroups(QStringView alternative)
{
    return splitDelimited(alternative, GroupSeparator);
}

QStringList splitAlternatives(QStringView rule)
{
    return splitDelimited(rule, AlternativeSeparator);
}

QString RuleDataError::message() const
{
    // Column and detail are filled in by a single arg() call, so a "%" sequence in the quoted rule
    // text is not taken for a placeholder.
    return QStringLiteral("规则数据错误：证候 %1 的 %2 %3").arg(syndromeId).arg(column, detail);
}

GroupHeader readGroupHeader(QStringView group, int number, int syndromeId, const QString &column)
{
    const QStringView requirementText = group.left(1);
    // An empty group fails here, as its requirement text is empty.
    const std::optional<int> requirement = digits(requirementText);
    if (!requirement)
        throw RuleDataError{syndromeId, column,
                            QStringLiteral("第 %1 组的要求位“%2”不是数字").arg(number).arg(requirementText)};
    const QStringView scoreText = group.mid(1, ScoreLength);
    const std::optional<int> score = digits(scoreText);
    if (!score)
        throw RuleDataError{syndromeId, column,
                            QStringLiteral("第 %1 组的分值“%2”不是数字").arg(number).arg(scoreText)};
    return {*requirement, *score, group.mid(GroupHeadLength)};
}

QChar flagChar(bool decisive)
{
    return decisive ? QLatin1Char('1') : QLatin1Char('0');
}

int readFlag(QStringView flags, int position, int syndromeId, const QString &column)
{
    // A position past the end gives an empty text and so throws; check the length first where a
    // flag is optional.
    const QStringView flag = flags.mid(position - 1, 1);
    const std::optional<int> value = digits(flag);
    if (!value)
        throw RuleDataError{syndromeId, column,
                            QStringLiteral("第 %1 位“%2”不是数字").arg(position).arg(flag)};
    return *value;
}

QString writeHerbList(const QList<HerbEntry> &herbs)
{
    QStringList entries;
    for (const HerbEntry &h : herbs)
        entries.append(QStringList{h.id, h.name, h.dose, h.unit}.join(HerbFieldSeparator));
    return joinHerbEntries(entries);
}

QStringList herbEntries(const QString &list)
{
    return splitDelimited(list, HerbSeparator);
}

QString joinHerbEntries(const QStringList &entries)
{
    return entries.join(HerbSeparator);
}

std::optional<HerbEntry> readHerbEntry(const QString &entry)
{
    const QStringList fields = splitDelimited(entry, HerbFieldSeparator);
    // Fields after the fourth are ignored.
    if (fields.size() < HerbFields)
        return std::nullopt;
    return HerbEntry{fields[0], fields[1], fields[2], fields[3]};
}

GroupRuleText writeGroupRule(const QList<RuleGroup> &groups)
{
    QStringList ids, numbers;
    for (const RuleGroup &group : groups) {
        QStringList codes;
        for (int id : group.ids)
            codes.append(FmtId(id));
        const QString joined = codes.join(RuleCodeSeparator);
        // Groups {1, 2} and {3}, each with least 1, give ids "(00001-00002),00003" and idsNum
        // "1,1"; a lone code gets no parentheses.
        ids.append(codes.size() > 1 ? RuleGroupOpen + joined + RuleGroupClose : joined);
        numbers.append(QString::number(group.least));
    }
    return {ids.join(RuleGroupSeparator), numbers.join(RuleGroupSeparator)};
}

QList<QStringList> readRuleGroups(const QString &ids)
{
    QList<QStringList> out;
    const QStringList groups = splitDelimited(ids, RuleGroupSeparator);
    for (int i = 0; i < groups.size() && i < RuleGroupSlots; ++i) {
        QString group = groups[i];
        if (group.contains(RuleGroupOpen))
            group = group.mid(1, group.size() - 2);
        out.append(splitDelimited(group, RuleCodeSeparator));
    }
    return out;
}

std::optional<QList<int>> readRuleNumbers(const QString &idsNum, QString *bad)
{
    QList<int> out;
    const QStringList numbers = splitDelimited(idsNum, RuleGroupSeparator);
    for (int i = 0; i < numbers.size() && i < RuleGroupSlots; ++i) {
        bool ok = false;
        // Unlike digits(), toInt accepts a sign.
        out.append(numbers[i].toInt(&ok));
        if (!ok) {
            *bad = numbers[i];
            return std::nullopt;
        }
    }
    return out;
}

} // namespace rules
