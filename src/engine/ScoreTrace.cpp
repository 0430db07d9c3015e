/*
 * Records the terms of one syndrome's score as the scoring goes along. Findings of the main rule
 * are held back per group until group() settles them, so finding() has to run first for its codes
 * to appear there. The other calls append their term at once, which makes the call order the order
 * of the explanation.
 */
#include "engine/ScoreTrace.h"

#include "engine/MainScore.h"

#include <algorithm>

void ScoreTrace::finding(int group, const QString &code, int weight, int chiefBonus)
{
    if (group > 0)
        m_groupCodes[group].append(code);
    if (weight > 0)
        add({ScoreTerm::FindingWeight, weight, {code}, group});
    if (chiefBonus > 0)
        add({ScoreTerm::ChiefBonus, chiefBonus, {code}, group});
}

void ScoreTrace::group(int group, int points, int fullRate, int fillCount, bool excluded)
{
    if (m_groupCodes[group].isEmpty())
        return;
    // The exchange empties the group's code list, so settling the same group again adds no second
    // term.
    add({ScoreTerm::Group, points, std::exchange(m_groupCodes[group], {}), group, fullRate, fillCount, excluded});
}

void ScoreTrace::allGroupsFull(int points)
{
    add({ScoreTerm::AllGroupsFull, points});
}

void ScoreTrace::mainDecisive(int points)
{
    add({ScoreTerm::MainDecisive, points});
}

void ScoreTrace::chiefComplaint(const QString &cardinalRule, const QStringList &chiefCodes)
{
    rule(ScoreTerm::ChiefComplaint, 0, 0, cardinalRule, rules::CardinalGroups, rules::CardinalColumn,
         [&](const rules::GroupHeader &head, QStringView code) {
             return head.requirement > 0 && chiefCodes.contains(code);
         });
}

void ScoreTrace::decisive(int total, ScoreTerm::Kind by)
{
    const QList<ScoreTerm> &terms = m_explanation.terms;
    const auto decider = std::find_if(terms.crbegin(), terms.crend(), [by](const ScoreTerm &t) { return t.kind == by; });
    // The points are the difference to the decisive score, which keeps the sum of the terms right:
    // from 95 to 150 adds 55, from 170 it adds -20.
    add({ScoreTerm::Decisive, rules::DecisiveScore - total, decider == terms.crend() ? QStringList() : decider->codes});
}
