#pragma once

#include "engine/Analysis.h"
#include "engine/FormulaGroups.h"

#include <QList>
#include <QString>

class AliasList;
class SyndromeTable;

// One formula of a syndrome card: its id, the name as shown and its warnings
// (items joined by "|"; empty when there is none).
struct FormulaLine
{
    QString id;
    QString name;
    QString taboo;

    friend bool operator==(const FormulaLine &, const FormulaLine &) = default;
};

// The first three formulas of a syndrome's formula list (a JSON array of objects
// with id, name, remark, herCount and taboo); entries without an id or a name
// are left out, and so is everything of a list that is not JSON.
QList<FormulaLine> readFormulaList(const QString &pre);

// One shown syndrome.
struct SyndromeCard
{
    int id = 0;               // the syndrome's id
    QString name;             // shown without its source in brackets
    int score = 0;            // as scored; the bar shows at most 100
    int matched = 0;          // findings that counted
    int FromType = 1;
    QString Tre;              // treatment method
    QList<FormulaLine> formulas;
    QString reference;
    int AcuId = 0;
    QString SymIds;           // the patient's codes of the run
    QString ModPreId;
    QStringList explanation;  // why it scored so, line by line

    int barWidth() const { return qBound(0, score, 100); }
};

// One recommended formula group. Its own row id (group.id) and the syndrome it
// names are kept apart: a formula group is never stored as a syndrome.
struct FormulaSlot
{
    HerbGroup group;
    int synId = 0; // the syndrome named by the group, 0 when the table has none of that name
};

// What an analysis run shows: at most five formula groups and five syndromes.
struct AnalysisView
{
    static constexpr int MaxSlots = 5;
    static constexpr int MaxCards = 5;

    bool ran = false;
    bool withoutChief = false;
    QList<FormulaSlot> formulaSlots;
    QList<SyndromeCard> cards;

    bool isEmpty() const { return formulaSlots.isEmpty() && cards.isEmpty(); }
    // GeySynName: the name of the first card that is not a "汤证" or "散证" card.
    QString GeySynName() const;

    // The view of a run; a syndrome's explanation is written with the finding names of aliases.
    static AnalysisView from(const analysis::AnalysisResult &result, const SyndromeTable &syndromes,
                             const AliasList &aliases);
};
