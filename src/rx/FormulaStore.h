#pragma once

#include "rx/FormulaEditor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TDMServer;
class TextCipher;

// A formula of a syndrome's reference list.
struct ReferenceFormula
{
    QString id;
    QString name;
    QString herbs; // herb list
};

// How the formula editor was opened: for formulas by id, with the herb lists of
// a formula group, or for the reference formulas of a syndrome.
struct FormulaOpening
{
    enum class Source { Formulas, HerbLists, Syndrome };
    Source source = Source::Formulas;
    int synId = 0; // 0 when the opener has none
    QString synName;
    QStringList formulaIds;
    QString name;
    QString herbs;
    QString secondName;
    QString secondHerbs;
    int adjustmentType = 1; // the kind of adjustments offered with the formula
    QString acupoints;      // "id,name|..."
    QString acupointMethod;
    int primaryId = 0;      // the consultation's primary finding, 0 for none
    QStringList codes;      // the codes of the consultation's findings
};

// What the formula editor reads: formulas from the local knowledge database
// and the central knowledge catalogue, a syndrome's reference formulas and
// adjustments, the acupoints of a syndrome for a finding. Every read returns
// nullopt when it failed (the gateway has told the user).
class FormulaStore
{
public:
    static constexpr int ReferenceCount = 6;

    FormulaStore(TDMServer &db, int sqlLiteTag, const TextCipher &cipher);

    // The herb lists of formulas by id, joined in the order of the ids: each
    // read from the local formula table, and those it lacks from the central
    // catalogue. Ids that are not numbers are ignored.
    std::optional<QString> formulaHerbs(const QStringList &ids);
    // The first six reference formulas of a syndrome.
    std::optional<QList<ReferenceFormula>> referenceFormulas(int synId);
    // The adjustments of a syndrome's formulas of one kind, named by the findings
    // the catalogue names for them.
    std::optional<QList<FormulaAdjustment>> adjustments(int synId, int type);
    // The acupoints of a syndrome for a finding, "id,name|...".
    std::optional<QString> acupoints(int synId, int findingId);

    // Fills the editor for an opening: the formula (the first reference
    // formula of a syndrome), the adjustments (all of a syndrome's, else those the
    // findings meet), the acupoints (the syndrome's for the primary finding
    // replace the opener's). Returns the reference formulas of a syndrome.
    QList<ReferenceFormula> load(FormulaEditor &editor, const FormulaOpening &opening, const AliasList &aliases);

private:
    // A stored herb list: enciphered as the knowledge is built, or plain.
    QString herbList(const QString &stored) const;

    TDMServer &m_db;
    int m_sqlLiteTag;
    const TextCipher &m_cipher;
};
