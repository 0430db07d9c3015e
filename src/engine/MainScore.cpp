#include "engine/MainScore.h"

namespace rules {

namespace {

// What a group earns: its rate when its count reaches its OR digit, else the share of its
// count; nothing when it is excluded (negative count) or has no OR digit.
int groupPoints(int orDigit, int rate, int count)
{
    if (count < 0 || orDigit <= 0)
        return 0;
    return count >= orDigit ? rate : rate / orDigit * count;
}

} // namespace

template<typename Trace>
MainScore settleGroups(const int *orDigit, const int *rate, const int *count, int additions, int matchSymIdFlag,
                       Trace *trace)
{
    MainScore score;
    int considered = 0;
    int full = 0;
    for (int g = 1; g <= MainGroupSlots; ++g) {
        if (count[g] < 0 || orDigit[g] <= 0)
            continue;
        ++considered;
        score.count += count[g];
        if (count[g] >= orDigit[g])
            ++full;
        score.rate += groupPoints(orDigit[g], rate[g], count[g]);
    }
    if constexpr (recordsTerms<Trace>) {
        for (int g = 1; trace && g <= MainGroupSlots; ++g)
            trace->group(g, groupPoints(orDigit[g], rate[g], count[g]), rate[g], qMax(0, orDigit[g]), count[g] < 0);
    }
    score.rate += additions;
    if (considered > 4 && full == considered) {
        score.rate += AllGroupsFullBonus;
        if constexpr (recordsTerms<Trace>) {
            if (trace)
                trace->allGroupsFull(AllGroupsFullBonus);
        }
        if (matchSymIdFlag == 1) {
            if constexpr (recordsTerms<Trace>) {
                if (trace)
                    trace->mainDecisive(DecisiveScore - score.rate);
            }
            score.rate = DecisiveScore;
        }
    }
    return score;
}

template MainScore settleGroups<ScoreTrace>(const int *, const int *, const int *, int, int, ScoreTrace *);
template MainScore settleGroups<NoTrace>(const int *, const int *, const int *, int, int, NoTrace *);

} // namespace rules
