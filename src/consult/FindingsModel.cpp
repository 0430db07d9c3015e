/*
 * Keeps the entered findings in one list per area behind a single gate, insert(), which add() and
 * load() share. Its checks run before any list is touched, so a refused finding leaves the model
 * as it was. The signal changed() goes out after the data has reached its new state, so observers
 * can read the model from their slots. The primary flag sits on the findings themselves;
 * clearPrimary() runs before a new flag is stored, so that at most one finding carries it.
 */
#include "consult/FindingsModel.h"

#include "data/DelimitedText.h"
#include "engine/RuleCodec.h"

using analysis::Area;

namespace {

// Only symptoms and diseases can be the primary finding.
bool mayLead(Area area)
{
    return area == Area::Symptom || area == Area::Disease;
}

} // namespace

FindingsModel::FindingsModel(QObject *parent)
    : QObject(parent)
{
}

const QList<analysis::Finding> &FindingsModel::area(Area area) const
{
    return m_findings.slot(area);
}

QList<analysis::Finding> &FindingsModel::list(Area area)
{
    return m_findings.slot(area);
}

bool FindingsModel::isFull(Area area) const
{
    return this->area(area).size() >= consult::capacity(area);
}

bool FindingsModel::isEmpty() const
{
    for (Area a : analysis::Areas) {
        if (!area(a).isEmpty())
            return false;
    }
    return true;
}

bool FindingsModel::contains(Area area, const QString &id, const QString &classId) const
{
    for (const analysis::Finding &f : this->area(area)) {
        // The class counts only for diagnoses, whose area takes both class "9" and class "10": the
        // same id may stand there once under each. An empty classId matches either.
        if (f.id == id && (area != Area::Diagnosis || classId.isEmpty() || f.classId == classId))
            return true;
    }
    return false;
}

bool FindingsModel::excludedByMutex(const QString &mutex) const
{
    const QStringList items = splitDelimited(mutex, QLatin1Char(','));
    if (items.isEmpty())
        return false;
    QStringList excluded;
    // Both sides of the comparison go through FmtId, so the ids meet in the same code form.
    for (const QString &item : items)
        excluded << rules::FmtId(item);
    for (Area a : {Area::Symptom, Area::Tongue, Area::Pulse}) {
        for (const analysis::Finding &f : area(a)) {
            if (excluded.contains(rules::FmtId(f.id)))
                return true;
        }
    }
    return false;
}

FindingsModel::AddOutcome FindingsModel::insert(analysis::Finding finding, const QString &mutex)
{
    const std::optional<Area> area = analysis::areaOfClass(finding.classId);
    if (!area)
        return AddOutcome::UnknownClass;
    // Tested before the limit, so entering a finding again in a full area gives AlreadyEntered,
    // not Full.
    if (contains(*area, finding.id, finding.classId))
        return AddOutcome::AlreadyEntered;
    if (excludedByMutex(mutex))
        return AddOutcome::Excluded;
    if (isFull(*area))
        return AddOutcome::Full;
    if (finding.primary) {
        // When the callback is unset or declines, the finding is still added, as an ordinary one,
        // and the current primary finding keeps its flag.
        finding.primary = mayLead(*area) && m_primaryCapable && m_primaryCapable(finding);
        if (finding.primary)
            clearPrimary();
    }
    list(*area).append(std::move(finding));
    return AddOutcome::Added;
}

FindingsModel::AddOutcome FindingsModel::add(analysis::Finding finding, const QString &mutex)
{
    // Worked out before the move below, which may empty the finding. The outcome Added implies
    // that an area was found, so *area can be read then.
    const std::optional<Area> area = analysis::areaOfClass(finding.classId);
    const AddOutcome outcome = insert(std::move(finding), mutex);
    if (outcome == AddOutcome::Added)
        Q_EMIT changed(Change::Added, *area);
    return outcome;
}

bool FindingsModel::remove(Area area, const QString &id, const QString &classId)
{
    QList<analysis::Finding> &findings = list(area);
    for (qsizetype i = 0; i < findings.size(); ++i) {
        if (findings[i].id == id && (area != Area::Diagnosis || classId.isEmpty() || findings[i].classId == classId)) {
            findings.removeAt(i);
            Q_EMIT changed(Change::Removed, area);
            return true;
        }
    }
    return false;
}

void FindingsModel::clearPrimary()
{
    for (Area a : {Area::Disease, Area::Symptom}) {
        for (analysis::Finding &f : list(a))
            f.primary = false;
    }
}

bool FindingsModel::togglePrimary(Area area, const QString &id)
{
    if (!mayLead(area))
        return false;
    for (analysis::Finding &f : list(area)) {
        if (f.id != id)
            continue;
        // Only switching the flag on needs permission; switching it off does not.
        if (!f.primary && !(m_primaryCapable && m_primaryCapable(f)))
            return false;
        // Noted first because clearPrimary() resets f as well; read afterwards, the flag would be
        // false and a second click would set it again.
        const bool becomesPrimary = !f.primary;
        clearPrimary();
        f.primary = becomesPrimary;
        Q_EMIT changed(Change::PrimaryChanged, area);
        return true;
    }
    return false;
}

QString FindingsModel::PrimaryId() const
{
    for (Area a : {Area::Disease, Area::Symptom}) {
        for (const analysis::Finding &f : area(a)) {
            if (f.primary)
                return f.id;
        }
    }
    return {};
}

void FindingsModel::clear()
{
    m_findings = {};
    m_symIdsPre.clear();
    // The area is a placeholder here, since every list was emptied.
    Q_EMIT changed(Change::Cleared, Area::Symptom);
}

void FindingsModel::load(const QList<analysis::Finding> &findings)
{
    m_findings = {};
    m_symIdsPre.clear();
    // The lists are empty by now, so old findings cause no duplicates. What insert() refuses, such
    // as a 31st symptom, is left out without notice.
    for (const analysis::Finding &f : findings)
        insert(f, {});
    Q_EMIT changed(Change::Loaded, Area::Symptom);
}

QString FindingsModel::GetSymIds() const
{
    QStringList codes;
    for (Area a : {Area::Disease, Area::Symptom, Area::Tongue, Area::Pulse}) {
        for (const analysis::Finding &f : area(a))
            codes << rules::FmtId(f.id);
    }
    return codes.join(QLatin1Char(','));
}

QSet<QString> FindingsModel::tabooFindingIds() const
{
    QSet<QString> ids;
    for (Area a : {Area::Disease, Area::Symptom, Area::Tongue, Area::Pulse}) {
        for (const analysis::Finding &f : area(a))
            ids.insert(f.id);
    }
    return ids;
}
