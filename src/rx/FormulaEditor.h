#pragma once

#include "catalogue/ContentCodec.h"
#include "engine/RuleCodec.h"
#include "rx/SafetyChecker.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class AliasList;
class PrescriptionPad;
class TherapyOrder;

// One addition or removal offered for the patient's findings: herbs it adds
// (or whose dose it raises), herbs it removes, and optionally a formula it
// switches to.
struct FormulaAdjustment
{
    QString findings;  // the names of the findings it answers
    QList<rules::HerbEntry> adds;
    QStringList removes; // herb ids
    QString formulaId;   // empty or "0": no switch
    QString formulaName;
    QString condition; // finding ids: groups joined by ",", alternatives by "|"

    bool switchesFormula() const { return !formulaId.isEmpty() && formulaId != u"0"; }
};

// The columns of an adjustment as the knowledge catalogue stores it.
struct StoredAdjustment
{
    QString condition;   // finding ids, as FormulaAdjustment::condition
    QString findings;    // the names the catalogue gives the findings
    QString herbs;       // herb list of the herbs it adds
    QString formulaId;
    QString formulaName;
    QString removedHerbs; // herb list of which only the ids count
};

// An adjustment read from its stored columns.
FormulaAdjustment readAdjustment(const StoredAdjustment &stored);

struct EditorAcupoint
{
    QString id;
    QString name;
};

// The herbs of an adjustment condition's findings: the condition lists groups
// of finding ids (groups joined by ",", alternatives by "|"); a group is met by
// its first alternative whose code is among `codes`. When every group is met,
// the names of the alternatives that met them joined by "，"; otherwise empty.
QString adjustmentFindings(const QString &condition, const QStringList &codes, const AliasList &aliases);

// The adjustments whose condition the findings' codes meet, each named by the
// findings that met it.
QList<FormulaAdjustment> adjustmentsMet(const QList<FormulaAdjustment> &adjustments, const QStringList &codes, const AliasList &aliases);

// The herbs of formulas by the formula names of the knowledge (ids joined by ","),
// as herb entries named from the knowledge's herbs.
QList<rules::HerbEntry> formulaHerbsFromAliases(const QString &formulaIds, const AliasList &aliases);

// The formula editor without its widgets. Tab 1 holds a formula's herbs and
// what the applied adjustments (at most two) made of them, tab 2 a second
// formula of a group; the acupoints of the syndrome and the usage of each tab.
// The rows of tab 1 are always derived from the formula and the applied
// adjustments in the order they were applied, so cancelling one restores what
// the others leave exactly; doses the doctor typed stay unless an adjustment
// applied later sets that herb again.
class FormulaEditor : public QObject
{
    Q_OBJECT
public:
    static constexpr int RowCount = 32;
    static constexpr int AdjustmentCount = 10;
    static constexpr int AcupointCount = 12;
    static constexpr int MaxApplied = 2;

    explicit FormulaEditor(const AliasList &aliases, QObject *parent = nullptr);

    // Everything emptied; the usage texts back to their defaults.
    void clear();
    // Tab 1's formula (a herb list; entries of other than four fields are
    // skipped); every adjustment is cancelled but stays listed.
    void setFormula(const QString &herbs, const QString &name);
    // Tab 2's formula; a herb name listed twice is shown once.
    void setSecondFormula(const QString &herbs, const QString &name);
    // The adjustments offered (the first ten), none applied.
    void setAdjustments(const QList<FormulaAdjustment> &adjustments);
    // Acupoints "id,name|..." (the first twelve) and their operation method.
    void setAcupoints(const QString &list, const QString &method);
    // A herb list's entries of exactly four fields.
    static QList<rules::HerbEntry> readHerbs(const QString &list);
    void setAcupointMethod(const QString &method) { m_acupointMethod = method; }

    const QList<rules::HerbEntry> &rows(int tab) const { return tab == 2 ? m_second : m_first; }
    const QList<FormulaAdjustment> &adjustments() const { return m_adjustments; }
    bool isApplied(int adjustment) const { return m_applied.contains(adjustment); }
    int appliedCount() const { return int(m_applied.size()); }
    const QList<EditorAcupoint> &acupoints() const { return m_acupoints; }
    const QString &acupointMethod() const { return m_acupointMethod; }
    const content::Usage &usage(int tab) const { return tab == 2 ? m_secondUsage : m_firstUsage; }
    void setUsage(int tab, const content::Usage &usage);

    // "name(n味/w克)": the formula (or the one an adjustment switched to) and its rows.
    QString caption(int tab) const;

    // The button of an adjustment: applies it, or cancels it when applied.
    // Empty, or the message telling why nothing changed.
    QString toggleAdjustment(int adjustment);
    // A dose typed into a row of a tab.
    void setDose(int tab, int row, const QString &dose);

    // Empty, or the message that keeps the herbs from going to the pads (the
    // doses of both tabs and their dose counts; combining checks tab 1's doses only).
    QString blockingMessage(bool combining = false) const;
    // The rows of both tabs as the safety check sees them (pads 1 and 2).
    QList<RxHerb> herbsForCheck() const;

    // Applying: pad 1 replaced by tab 1 with its usage, pad 2 by tab 2 when it
    // holds herbs, the therapy order by the acupoints when there are any.
    // True when pad 2 was filled (its tab must then be shown).
    bool applyTo(PrescriptionPad &first, PrescriptionPad &second, TherapyOrder &therapy) const;
    // Combining: tab 1's herbs added to pad 1; herbs it holds keep their doses.
    void combineInto(PrescriptionPad &first) const;

    static content::Usage defaultUsage(int tab);

Q_SIGNALS:
    void changed();

private:
    void rebuild();

    const AliasList &m_aliases;
    QString m_name;
    QString m_switchedName;
    QString m_secondName;
    QList<rules::HerbEntry> m_base;
    QList<rules::HerbEntry> m_first;
    QList<rules::HerbEntry> m_second;
    QList<FormulaAdjustment> m_adjustments;
    QList<int> m_applied; // in the order they were applied
    QHash<QString, QString> m_typed; // herb id -> dose typed on tab 1
    QList<EditorAcupoint> m_acupoints;
    QString m_acupointMethod;
    content::Usage m_firstUsage = defaultUsage(1);
    content::Usage m_secondUsage = defaultUsage(2);
};
