#pragma once

#include "engine/Knowledge.h"

#include <QList>
#include <QStringList>

// What one scoring of the syndrome table is asked for.
struct ScoreRequest
{
    QStringList codes;     // the patient's finding codes, in order
    int outCountLmt = 4;   // most candidates returned
    int outPreLmt = 20;    // least score kept
    int sortType = 1;      // 0: by score only; otherwise by score, then by matched findings
    QString depStr;        // the patient's departments, comma-separated
    QString chief;         // chief finding codes, comma-separated; empty for none
    bool explain = false;  // give every candidate the explanation of its score
};

// The candidates, best first, or the message of the rule data error that ended the scoring.
struct ScoreResult
{
    QList<TIll> candidates;
    QString error;

    bool ok() const { return error.isEmpty(); }
};
