/*
 * Gives score terms their output names and adds up their points.
 */
#include "engine/ScoreExplanation.h"

QString ScoreTerm::kindName(Kind kind)
{
    // The switch has no default, so a compiler that checks enum switches can point out a new kind
    // without a name. A value outside the enum falls through to the empty string.
    switch (kind) {
    case ChiefComplaint:
        return QStringLiteral("chiefComplaint");
    case Cardinal:
        return QStringLiteral("cardinal");
    case Group:
        return QStringLiteral("group");
    case FindingWeight:
        return QStringLiteral("findingWeight");
    case ChiefBonus:
        return QStringLiteral("chiefBonus");
    case AllGroupsFull:
        return QStringLiteral("allGroupsFull");
    case MainDecisive:
        return QStringLiteral("mainDecisive");
    case Bonus:
        return QStringLiteral("bonus");
    case TestBonus:
        return QStringLiteral("testBonus");
    case Penalty:
        return QStringLiteral("penalty");
    case Differential:
        return QStringLiteral("differential");
    case Decisive:
        return QStringLiteral("decisive");
    }
    return {};
}

int ScoreExplanation::total() const
{
    // Penalties carry negative points, so a plain sum is enough; without terms it is 0.
    int sum = 0;
    for (const ScoreTerm &term : terms)
        sum += term.points;
    return sum;
}
