#include "engine/MainScore.h"

namespace rules {

MainScore settleGroups(const int *orDigit, const int *rate, const int *count, int additions, int matchSymIdFlag)
{
    MainScore score;
    int considered = 0;
    int full = 0;
    for (int g = 1; g <= MainGroupSlots; ++g) {
        if (count[g] < 0 || orDigit[g] <= 0)
            continue;
        ++considered;
        score.count += count[g];
        if (count[g] >= orDigit[g]) {
            score.rate += rate[g];
            ++full;
        } else {
            score.rate += rate[g] / orDigit[g] * count[g];
        }
    }
    score.rate += additions;
    if (considered > 4 && full == considered) {
        score.rate += 50;
        if (matchSymIdFlag == 1)
            score.rate = 150;
    }
    return score;
}

} // namespace rules
