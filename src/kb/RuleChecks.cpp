/*
 * Splits each coded text at the separators from RuleCodec and collects messages about the pieces,
 * so one call can report several faults at once. A piece whose shape cannot be read is reported
 * and passed over, while readable pieces are tested further. Finding codes go through checkCode
 * and the caller's set of known codes; herb ids are looked up in a table of names instead.
 * checkChiefGroups builds on checkScoringGroups. Nothing is kept between calls, so the checks can
 * run in any order.
 */
#include "kb/RuleChecks.h"

#include "engine/RuleCodec.h"

namespace kb {

namespace {

// Every character "0"-"9"; true for an empty text.
bool allDigits(QStringView s)
{
    // Only ASCII digits pass; digits of other scripts, such as full-width ones, do not. An empty
    // text passes, so callers that need a certain length compare it themselves.
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Nothing the list reader (splitDelimited) splits at or unquotes: no blank, control character or quote.
bool readsAsWritten(QStringView s)
{
    // Comparing with the blank also catches tabs and line breaks, which sort below it.
    for (QChar c : s) {
        if (c <= u' ' || c == u'"')
            return false;
    }
    return true;
}

// Shape comes before existence, so a code gets at most one message here.
void checkCode(QStringView code, const QSet<QString> &known, const QString &where, QStringList &out)
{
    if (!rules::readCode(code))
        out.append(QStringLiteral("%1: \"%2\" is not a five-digit finding code").arg(where, code.toString()));
    else if (!known.contains(code.toString()))
        out.append(QStringLiteral("%1: code %2 names no finding").arg(where, code.toString()));
}

} // namespace

// Walks the units once, counting the units of each group and noting its requirement, then holds OR
// and Weight against those counts. Units in groups 1, 1, 2 call for two OR digits and four Weight
// digits.
QStringList checkMainString(const QString &symIdStr, const QString &orValue, const QString &weight, const QSet<QString> &known)
{
    QStringList out;
    // A text this short, the empty one included, gets this single message; OR and Weight are not
    // looked at.
    if (symIdStr.size() < rules::UnitLength)
        return {QStringLiteral("SymIdStr: shorter than one unit, the syndrome is never scored")};
    // Groups count from 1, so slot 0 stays unused and the extra element makes room for the last
    // group.
    QList<int> unitsPerGroup(rules::MainGroupSlots + 1, 0);
    QList<int> needOfGroup(rules::MainGroupSlots + 1, 0);
    QSet<QString> seen;
    // 0 means no group yet, which makes the first readable unit the first of its group.
    int lastGroup = 0;
    const QStringList units = symIdStr.split(rules::UnitSeparator);
    for (int i = 0; i < units.size(); ++i) {
        const QString &u = units[i];
        const QString where = QStringLiteral("SymIdStr unit %1").arg(i + 1);
        const std::optional<rules::UnitFields> unit = rules::readUnit(u);
        if (!unit) {
            out.append(QStringLiteral("%1: \"%2\" is not ten characters").arg(where, u));
            // A skipped unit counts toward no group, so messages about OR or Weight further down
            // may be consequences of this one.
            continue;
        }
        const int group = unit->group;
        if (group == 0) {
            out.append(QStringLiteral("%1: group character \"%2\" is not 1-9 or a-f").arg(where, u.left(1)));
            continue;
        }
        if (group < lastGroup)
            out.append(QStringLiteral("%1: group %2 after group %3; groups must ascend and stand together").arg(where).arg(group).arg(lastGroup));
        const bool first = group != lastGroup;
        // Groups 1 then 3 are reported, because 3 is not 1 + 1. With lastGroup still 0, the string
        // has to begin with group 1.
        if (first && group != lastGroup + 1)
            out.append(QStringLiteral("%1: group %2 follows group %3; no group may be skipped").arg(where).arg(group).arg(lastGroup));
        if (unit->first != first)
            out.append(QStringLiteral("%1: the second character must be %2 in %3 unit of a group")
                           .arg(where, first ? rules::FirstUnitMark : rules::LaterUnitMark,
                                first ? QStringLiteral("the first") : QStringLiteral("a later")));
        // A group's requirement is taken from its first unit alone; in later units the digit only
        // has to be a digit.
        if (!unit->requirement || !unit->weight)
            out.append(QStringLiteral("%1: the requirement and weight characters must be digits").arg(where));
        else if (first)
            needOfGroup[group] = *unit->requirement;
        if (unit->filler == rules::UnitSeparator || unit->filler == rules::AlternativeSeparator)
            out.append(QStringLiteral("%1: the fifth character must not be \"%2\"").arg(where, unit->filler));
        checkCode(unit->code, known, where, out);
        // The set spans the whole string, so a code repeated in another group is reported as well.
        const QString code = unit->code.toString();
        if (seen.contains(code))
            out.append(QStringLiteral("%1: code %2 appears twice; only its first unit would count").arg(where, code));
        seen.insert(code);
        // Keeps the highest group seen, which serves below as the number of groups OR and Weight
        // must cover.
        lastGroup = qMax(lastGroup, group);
        ++unitsPerGroup[group];
    }
    if (lastGroup > rules::MainGroupSlots)
        out.append(QStringLiteral("SymIdStr: more than %1 groups").arg(rules::MainGroupSlots));
    // The length needs its own test because allDigits() accepts an empty text.
    if (orValue.size() != lastGroup || !allDigits(orValue))
        out.append(QStringLiteral("OR: \"%1\" must hold one digit for each of the %2 groups").arg(orValue).arg(lastGroup));
    if (weight.size() != rules::RateLength * lastGroup || !allDigits(weight))
        out.append(QStringLiteral("Weight: \"%1\" must hold two digits for each of the %2 groups").arg(weight).arg(lastGroup));
    // Bounded by both lengths, since an OR text of the wrong length was only reported and is still
    // checked as far as it reaches. An OR digit of 3 for a group with 2 units is reported.
    for (int g = 1; g <= lastGroup && g <= orValue.size(); ++g) {
        const int orDigit = orValue[g - 1].digitValue();
        if (orDigit <= 0)
            out.append(QStringLiteral("OR: group %1 has OR digit 0 and is never scored").arg(g));
        else if (orDigit > unitsPerGroup[g])
            out.append(QStringLiteral("OR: group %1 needs %2 findings for its full rate but has %3").arg(g).arg(orDigit).arg(unitsPerGroup[g]));
        // 0 and values from RequireAll upward are not compared with the number of units; a smaller
        // requirement must not exceed it.
        const int need = needOfGroup[g];
        if (need > 0 && need < rules::RequireAll && need > unitsPerGroup[g])
            out.append(QStringLiteral("SymIdStr: group %1 requires %2 findings but has %3").arg(g).arg(need).arg(unitsPerGroup[g]));
    }
    return out;
}

QStringList checkScoringGroups(const QString &text, int maxGroups, bool alternatives, const QSet<QString> &known)
{
    QStringList out;
    // Splitting an empty text would give one empty piece and a false message. After this return,
    // an empty alternative can only come from a leading, trailing or doubled separator.
    if (text.isEmpty())
        return out;
    const QStringList alts = alternatives ? text.split(rules::AlternativeSeparator) : QStringList{text};
    for (int a = 0; a < alts.size(); ++a) {
        const QString where = alternatives ? QStringLiteral("alternative %1").arg(a + 1) : QStringLiteral("rule");
        if (alts[a].isEmpty()) {
            out.append(QStringLiteral("%1 is empty; the reading stops there").arg(where));
            continue;
        }
        const QStringList groups = alts[a].split(rules::GroupSeparator);
        // Surplus groups are reported once and still checked like the others.
        if (groups.size() > maxGroups)
            out.append(QStringLiteral("%1: %2 groups, only %3 are read").arg(where).arg(groups.size()).arg(maxGroups));
        for (int g = 0; g < groups.size(); ++g) {
            const QString &group = groups[g];
            const QString gw = QStringLiteral("%1 group %2").arg(where).arg(g + 1);
            // Valid lengths are 8, 13, 18 and so on: "20512345" reads as requirement 2, score 05
            // and code 12345. The minimum is tested separately because a bare head of three
            // characters leaves remainder 0.
            if (group.size() < rules::GroupHeadLength + rules::CodeLength || (group.size() - rules::GroupHeadLength) % rules::CodeLength != 0) {
                out.append(QStringLiteral("%1: \"%2\" must be a requirement digit, a two-digit score and five-digit codes").arg(gw, group));
                continue;
            }
            // A bad head does not stop the code check, as the length already guarantees whole
            // codes behind it.
            if (!allDigits(QStringView(group).left(rules::GroupHeadLength)))
                out.append(QStringLiteral("%1: requirement and score must be digits").arg(gw));
            rules::forEachCode(QStringView(group).mid(rules::GroupHeadLength),
                               [&](QStringView code) { checkCode(code, known, gw, out); });
        }
    }
    return out;
}

QStringList checkChiefGroups(const QString &text, const QSet<QString> &known)
{
    QStringList out = checkScoringGroups(text, rules::CardinalGroups, false, known);
    // Split again because checkScoringGroups() returns messages only, not the groups.
    const QStringList groups = text.isEmpty() ? QStringList() : text.split(rules::GroupSeparator);
    for (int g = 0; g < groups.size(); ++g) {
        // A 0 is a digit and so passes the scoring check; for chief groups it needs this extra
        // test.
        if (groups[g].startsWith(u'0'))
            out.append(QStringLiteral("rule group %1: requirement 0, so no chief complaint of the group ever leads to the syndrome").arg(g + 1));
    }
    return out;
}

QStringList checkMatchFlags(const QString &flags, const QString &symMod)
{
    // Splitting an empty text yields one piece, so the empty case is set to 0 by hand. Empty flags
    // then pass, while two alternatives need two digits.
    const int alternatives = symMod.isEmpty() ? 0 : int(symMod.split(rules::AlternativeSeparator).size());
    if (flags.size() != alternatives || !allDigits(flags))
        return {QStringLiteral("MatchModFlag: \"%1\" must hold one digit for each of the %2 bonus alternatives").arg(flags).arg(alternatives)};
    return {};
}

QStringList checkHerbList(const QString &list, const QHash<QString, QString> &herbNames)
{
    QStringList out;
    // An empty list still gives one empty entry, which is reported for lacking its four parts.
    const QStringList entries = list.split(rules::HerbSeparator);
    for (int i = 0; i < entries.size(); ++i) {
        const QStringList parts = entries[i].split(rules::HerbFieldSeparator);
        if (parts.size() != rules::HerbFields) {
            out.append(QStringLiteral("herb entry %1 \"%2\" must have four comma parts").arg(i + 1).arg(entries[i]));
            continue;
        }
        if (!readsAsWritten(entries[i]))
            out.append(QStringLiteral("herb entry %1 \"%2\" holds a blank, a control character or a quote").arg(i + 1).arg(entries[i]));
        // The name must equal the table's name for that id exactly; an unknown id gets only the
        // first message.
        if (!herbNames.contains(parts[0]))
            out.append(QStringLiteral("herb entry %1: id %2 names no herb").arg(i + 1).arg(parts[0]));
        else if (herbNames.value(parts[0]) != parts[1])
            out.append(QStringLiteral("herb entry %1: id %2 is %3, not %4").arg(i + 1).arg(parts[0], herbNames.value(parts[0]), parts[1]));
        bool ok = false;
        // The converted value is dropped; only whether the text parses matters.
        parts[2].toDouble(&ok);
        if (!ok)
            out.append(QStringLiteral("herb entry %1: dose \"%2\" is not a number").arg(i + 1).arg(parts[2]));
    }
    return out;
}

QStringList checkGroupRule(const QString &ids, const QString &idsNum, const QSet<QString> &known)
{
    QStringList out;
    // Empty texts become empty lists, so a rule with neither groups nor numbers passes.
    const QStringList groups = ids.isEmpty() ? QStringList() : ids.split(rules::RuleGroupSeparator);
    const QStringList numbers = idsNum.isEmpty() ? QStringList() : idsNum.split(rules::RuleGroupSeparator);
    if (groups.size() > rules::RuleGroupSlots)
        out.append(QStringLiteral("ids: %1 groups, only %2 are read").arg(groups.size()).arg(rules::RuleGroupSlots));
    if (numbers.size() != groups.size())
        out.append(QStringLiteral("idsNum: %1 numbers for %2 groups").arg(numbers.size()).arg(groups.size()));
    for (int i = 0; i < numbers.size(); ++i) {
        bool ok = false;
        const int n = numbers[i].toInt(&ok);
        // toInt() accepts blanks around a number, so readsAsWritten() is needed to refuse " 2".
        // The next test counts codes as separators plus one: three codes have two separators, so 3
        // passes and 4 is reported. Its index test matters when there are more numbers than
        // groups.
        if (!ok || n < 0 || !readsAsWritten(numbers[i]))
            out.append(QStringLiteral("idsNum: \"%1\" is not a number").arg(numbers[i]));
        else if (i < groups.size() && n > groups[i].count(rules::RuleCodeSeparator) + 1)
            out.append(QStringLiteral("idsNum: group %1 needs %2 of fewer codes").arg(i + 1).arg(n));
    }
    for (int i = 0; i < groups.size(); ++i) {
        QString g = groups[i];
        // Parentheses are optional. "(11111-22222)" is cut to "11111-22222", as they would
        // otherwise stick to the first and last code.
        if (g.startsWith(rules::RuleGroupOpen)) {
            if (!g.endsWith(rules::RuleGroupClose))
                out.append(QStringLiteral("ids: group %1 opens a parenthesis it does not close").arg(i + 1));
            g = g.mid(1, g.size() - 2);
        }
        for (const QString &code : g.split(rules::RuleCodeSeparator))
            checkCode(code, known, QStringLiteral("ids group %1").arg(i + 1), out);
    }
    return out;
}

} // namespace kb
