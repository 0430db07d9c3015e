#pragma once

#include "consult/AnalysisView.h"

#include <QString>

// How the consultation hands a chosen formula to the prescription editor.
class FormulaOpener
{
public:
    virtual ~FormulaOpener() = default;
    // A recommended formula group (its slot) or a formula line (1 to 3) of a
    // syndrome card; primaryId is the consultation's primary finding.
    virtual void openFormulaGroup(const FormulaSlot &slot, const QString &synName, const QString &primaryId) = 0;
    virtual void openCardFormula(const SyndromeCard &card, int line, const QString &primaryId) = 0;
    // The reference formulas of a syndrome entered as a diagnosis.
    virtual void openReferenceFormulas(int synId, const QString &title, const QString &primaryId) = 0;
};
