#pragma once

#include "engine/Knowledge.h"
#include "engine/ScoreTypes.h"

#include <QList>

#include <random>

// Random syndrome tables and scoring requests for the differential test and the benchmarks.
class RuleGenerator
{
public:
    struct Shape
    {
        int vocabulary = 40;     // distinct finding codes
        int maxGroups = 6;       // groups of the main finding string
        int maxUnits = 4;        // units of one group
        int maxAlternatives = 3; // alternatives of a bonus, penalty or differential rule
        double malformed = 0.0;  // chance that a syndrome's rule texts get damaged
        int departments = 12;
    };

    RuleGenerator(quint32 seed, Shape shape);

    QList<TDisease> table(int count);
    ScoreRequest request(int codeCount);
    QString code();

private:
    int pick(int low, int high);
    bool chance(double p);
    QString digits(int value, int width);
    QString mainRule(int groups, QString &orValue, QString &weight);
    QString scoringGroups(int groups);
    QString alternatives();
    QString damage(QString text);

    std::mt19937 m_random;
    bool m_damaging = false;
    Shape m_shape;
};
