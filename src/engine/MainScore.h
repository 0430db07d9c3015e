#pragma once

#include "engine/RuleCodec.h"
#include "engine/ScoreTrace.h"

#include <QtMath>

// The main score of a syndrome, shared by the plain walk and the index: every matched finding
// is counted in its group, then the groups are settled. A ScoreTrace, when given, records the
// terms; with NoTrace nothing is recorded.
namespace rules {

// The score of a decisive match, whatever the other terms are.
inline constexpr int DecisiveScore = 150;
// Added when five or more groups were considered and every one is full.
inline constexpr int AllGroupsFullBonus = 50;

// Counts one matched finding (code): its weight digit is added; its group counts it, and is
// excluded (count -15) when the group's requirement is unmet (mustMet(group) false); a code that
// is also in the chief finding adds a fifth of a group rate of at least 8 per finding.
template<typename MustMet, typename Trace>
void countMatch(UnitMark unit, bool inChief, const int *orDigit, const int *rate, int *count, int &additions,
                MustMet mustMet, Trace *trace, const QString &code)
{
    additions += unit.weight;
    const int g = unit.group;
    int chiefBonus = 0;
    if (g != 0) {
        ++count[g];
        if (count[g] >= 0 && !mustMet(g))
            count[g] = -15;
        if (inChief && orDigit[g] > 0 && rate[g] / orDigit[g] >= 8)
            chiefBonus = qRound(rate[g] / orDigit[g] * 0.2);
        additions += chiefBonus;
    }
    if constexpr (recordsTerms<Trace>) {
        if (trace)
            trace->finding(g, code, unit.weight, chiefBonus);
    }
}

struct MainScore
{
    int rate = 0;
    int count = 0;
};

// The last steps of the main score once every matched finding has been counted: each group
// slot (1..15) with an OR digit and a count not excluded adds its rate, then the additions,
// then the bonus of at least five groups all full. Returns the score and the matched count.
template<typename Trace>
MainScore settleGroups(const int *orDigit, const int *rate, const int *count, int additions, int matchSymIdFlag,
                       Trace *trace);

} // namespace rules
