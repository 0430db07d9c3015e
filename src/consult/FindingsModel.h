#pragma once

#include "consult/FindingAreas.h"
#include "engine/Analysis.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

// The findings of one consultation in their five areas, in the order they were
// entered. Every path that enters a finding (search, option page, hint strip,
// formula editor, therapy scheme, a stored visit) goes through add() or load(),
// so the limits, duplicates, exclusions and the single primary finding hold
// whatever the path. Observers follow the one signal changed().
class FindingsModel : public QObject
{
    Q_OBJECT
public:
    enum class Change { Added, Removed, PrimaryChanged, Cleared, Loaded };
    Q_ENUM(Change)

    enum class AddOutcome {
        Added,
        AlreadyEntered, // the same finding is in its area
        Excluded,       // an entered finding excludes it (mutex)
        Full,           // its area holds as many as it may (fullMessage tells the user)
        UnknownClass,   // no area takes its class
    };
    Q_ENUM(AddOutcome)

    // Whether a finding may be the primary finding (its alias's PrimaryTag is "1").
    using PrimaryCapable = std::function<bool(const analysis::Finding &)>;

    explicit FindingsModel(QObject *parent = nullptr);

    void setPrimaryCapable(PrimaryCapable primaryCapable) { m_primaryCapable = std::move(primaryCapable); }

    const analysis::Findings &findings() const { return m_findings; }
    const QList<analysis::Finding> &area(analysis::Area area) const;
    bool isFull(analysis::Area area) const;
    bool isEmpty() const;
    // ChkSelSym: the finding with this id is in the area (for diagnoses: with this class too).
    bool contains(analysis::Area area, const QString &id, const QString &classId = {}) const;
    // GetMutexSym: an item of the comma list names, by its code, an entered symptom, tongue or pulse finding.
    bool excludedByMutex(const QString &mutex) const;

    // Files the finding in the area of its class. A finding asked to be primary
    // becomes the primary finding when it may be one.
    AddOutcome add(analysis::Finding finding, const QString &mutex = {});
    // Del: removes the finding; when it was the primary finding, there is none after it.
    bool remove(analysis::Area area, const QString &id, const QString &classId = {});
    // The label click: a symptom or disease that may be primary becomes the
    // primary finding, or stops being it; any other primary finding returns to normal.
    // False when nothing changed.
    bool togglePrimary(analysis::Area area, const QString &id);
    // The id of the primary finding; empty when there is none.
    QString PrimaryId() const;

    // ClearSym.
    void clear();
    // Replaces every finding by those of a stored visit, area limits and
    // duplicates applied as on entry; one Loaded change at the end.
    void load(const QList<analysis::Finding> &findings);

    // GetSymIds: the codes of the diseases, symptoms, tongue and pulse findings joined by ",".
    QString GetSymIds() const;
    // The ids a herb's taboos are checked against: those of the diseases,
    // symptoms, tongue and pulse findings. Syndromes and diagnoses are no
    // findings a herb is taboo for, whatever their numbers.
    QSet<QString> tabooFindingIds() const;

    // SymIdsPre: the code list of the last analysis; emptied by clear() and load()
    // so that nothing later sees a previous patient's codes.
    const QString &SymIdsPre() const { return m_symIdsPre; }
    void setSymIdsPre(const QString &codes) { m_symIdsPre = codes; }

Q_SIGNALS:
    void changed(FindingsModel::Change change, analysis::Area area);

private:
    QList<analysis::Finding> &list(analysis::Area area);
    AddOutcome insert(analysis::Finding finding, const QString &mutex);
    void clearPrimary();

    analysis::Findings m_findings;
    PrimaryCapable m_primaryCapable;
    QString m_symIdsPre;
};
