#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One term of a syndrome's score: what earned or cost how many points.
struct ScoreTerm
{
    enum Kind {
        ChiefComplaint, // the chief complaint is one of the syndrome's chief findings (0 points)
        Cardinal,       // the syndrome's chief findings: present (0 points) or too few (their penalty)
        Group,          // a group of the main rule: the share of its rate its findings earned
        FindingWeight,  // a finding's own weight in the main rule
        ChiefBonus,     // the chief complaint found in a group of high rate
        AllGroupsFull,  // five or more groups, every one full
        MainDecisive,   // the main rule is decisive: the main score becomes 150
        Bonus,          // the best bonus alternative
        TestBonus,      // the best test-result alternative
        Penalty,        // one penalty alternative (each one counts)
        Differential,   // the best differential alternative
        Decisive,       // a decisive bonus: the score becomes 150
    };

    Kind kind = Group;
    int points = 0;
    QStringList codes; // the finding codes behind the term, in rule or entry order
    int group = 0;     // the main rule's group (Group, FindingWeight, ChiefBonus; 0: none), or the alternative's number
    int fullRate = 0;  // Group: the rate of a full group
    int fillCount = 0; // Group: the findings that make it full; 0 when the group is not rated
    bool excluded = false; // Group: its required findings are missing, so it earns nothing

    // The kind's stable name ("group", "penalty", ...) for machine-readable output.
    static QString kindName(Kind kind);

    friend bool operator==(const ScoreTerm &, const ScoreTerm &) = default;
};

// Why a candidate scored what it did: the terms of its score, in the order the scoring
// added them. Their points add up to the score.
struct ScoreExplanation
{
    QList<ScoreTerm> terms;

    bool isEmpty() const { return terms.isEmpty(); }
    int total() const;

    friend bool operator==(const ScoreExplanation &, const ScoreExplanation &) = default;
};
