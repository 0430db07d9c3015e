/*
 * Holds the state of a two-tab formula editor and hands the result to two prescription pads and a
 * therapy order. Tab 1 is recomputed by rebuild() from the base formula, the applied adjustments
 * and the typed doses, so its setters change those inputs and then call it; tab 2 is a plain list
 * edited in place. m_applied holds indexes into m_adjustments, so the two must change together.
 * The free functions turn stored text into herbs and adjustments and select those the finding
 * codes meet. blockingMessage() is to be asked before applyTo() or combineInto(), which do not
 * call it.
 */
#include "rx/FormulaEditor.h"

#include "data/DelimitedText.h"
#include "engine/AliasList.h"
#include "rx/PrescriptionPad.h"
#include "rx/TherapyOrder.h"

#include <cmath>

namespace {

qsizetype indexOfHerb(const QList<rules::HerbEntry> &herbs, const QString &id)
{
    const auto it = std::find_if(herbs.begin(), herbs.end(), [&](const rules::HerbEntry &h) { return h.id == id; });
    return it == herbs.end() ? -1 : it - herbs.begin();
}

// A herb already there takes the new dose; another fills the next row while there is one.
void place(QList<rules::HerbEntry> &herbs, const QList<rules::HerbEntry> &adds)
{
    for (const rules::HerbEntry &add : adds) {
        // The lookup comes before the row limit, so a full list of 32 rows still takes new doses
        // and drops just the herbs it does not hold yet.
        if (const qsizetype at = indexOfHerb(herbs, add.id); at >= 0)
            herbs[at].dose = add.dose;
        else if (herbs.size() < FormulaEditor::RowCount)
            herbs.append(add);
    }
}

// A caption's formula name: the text before its first "(" or, without one, its first "（".
QString captionName(const QString &name)
{
    qsizetype cut = name.indexOf(u'(');
    if (cut < 0)
        cut = name.indexOf(u'（');
    return cut < 0 ? name : name.left(cut);
}

double doseValue(const QString &dose)
{
    bool ok = false;
    const double value = dose.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

// "6" passes; "0", "2.5" and an empty text do not, so tab 2's default of "0" days blocks until a
// count is chosen, provided the tab holds herbs.
bool isDoseCount(const QString &text)
{
    bool ok = false;
    return text.trimmed().toInt(&ok) > 0 && ok;
}

} // namespace

FormulaAdjustment readAdjustment(const StoredAdjustment &stored)
{
    FormulaAdjustment a;
    a.findings = stored.findings;
    a.adds = FormulaEditor::readHerbs(stored.herbs);
    for (const QString &entry : rules::herbEntries(stored.removedHerbs)) {
        if (const QString id = entry.section(rules::HerbFieldSeparator, 0, 0); !id.isEmpty())
            a.removes.append(id);
    }
    a.formulaId = stored.formulaId;
    a.formulaName = stored.formulaName;
    a.condition = stored.condition;
    return a;
}

// With condition "12,30|31" and codes matching 12 and 31, the first group is met by 12 and the
// second by 31, giving both names; without 12 the first group fails and the result is empty. The
// codes are compared with FmtId(id), so they must be in that form.
QString adjustmentFindings(const QString &condition, const QStringList &codes, const AliasList &aliases)
{
    const QStringList groups = splitDelimited(condition, u',');
    QStringList names;
    for (const QString &group : groups) {
        const QStringList alternatives = splitDelimited(group, u'|');
        const auto met = std::find_if(alternatives.begin(), alternatives.end(),
                                      [&](const QString &id) { return !id.isEmpty() && codes.contains(rules::FmtId(id)); });
        if (met == alternatives.end())
            return {};
        names.append(aliases.GetSymNameById(*met));
    }
    return names.join(QStringLiteral("，"));
}

QList<FormulaAdjustment> adjustmentsMet(const QList<FormulaAdjustment> &adjustments, const QStringList &codes, const AliasList &aliases)
{
    QList<FormulaAdjustment> met;
    // Taken by value because findings is rewritten with the names that matched, while the offered
    // list must stay as it is.
    for (FormulaAdjustment a : adjustments) {
        a.findings = adjustmentFindings(a.condition, codes, aliases);
        if (!a.findings.isEmpty())
            met.append(std::move(a));
    }
    return met;
}

QList<rules::HerbEntry> formulaHerbsFromAliases(const QString &formulaIds, const AliasList &aliases)
{
    const QStringList ids = splitDelimited(formulaIds, u',');
    const auto herbName = [&](const QString &id) {
        const QList<TAliease> &items = aliases.items();
        const auto herb = std::find_if(items.begin(), items.end(), [&](const TAliease &a) { return a.types == u"5" && a.id == id; });
        return herb == items.end() ? QString() : herb->name;
    };
    QList<rules::HerbEntry> herbs;
    // Walking the aliases rather than the ids puts the formulas in the order of the aliases,
    // whatever the order of the ids.
    for (const TAliease &formula : aliases.items()) {
        if (formula.types != u"6" || !ids.contains(formula.id))
            continue;
        for (const QString &part : rules::herbEntries(formula.ids)) {
            const QStringList fields = splitDelimited(part, rules::HerbFieldSeparator);
            // These entries carry id, dose and unit but no name, hence three fields where
            // readHerbs() wants four; a herb missing from the aliases gets an empty name.
            if (fields.size() == 3)
                herbs.append({fields[0], herbName(fields[0]), fields[1], fields[2]});
        }
    }
    return herbs;
}

FormulaEditor::FormulaEditor(const AliasList &aliases, QObject *parent)
    : QObject(parent)
    , m_aliases(aliases)
{
}

QList<rules::HerbEntry> FormulaEditor::readHerbs(const QString &list)
{
    QList<rules::HerbEntry> herbs;
    for (const QString &entry : rules::herbEntries(list)) {
        const QStringList fields = splitDelimited(entry, rules::HerbFieldSeparator);
        if (fields.size() == rules::HerbFields)
            herbs.append({fields[0], fields[1], fields[2], fields[3]});
    }
    return herbs;
}

content::Usage FormulaEditor::defaultUsage(int tab)
{
    content::Usage usage;
    usage.days = tab == 2 ? QStringLiteral("0") : QStringLiteral("6");
    usage.frequency = QStringLiteral("每日1剂，水煎400ml，分2次服");
    return usage;
}

void FormulaEditor::clear()
{
    m_name.clear();
    m_secondName.clear();
    m_base.clear();
    m_second.clear();
    m_adjustments.clear();
    m_applied.clear();
    m_typed.clear();
    m_acupoints.clear();
    m_acupointMethod.clear();
    m_firstUsage = defaultUsage(1);
    m_secondUsage = defaultUsage(2);
    rebuild();
}

void FormulaEditor::setFormula(const QString &herbs, const QString &name)
{
    m_base = readHerbs(herbs).mid(0, RowCount);
    m_name = name;
    // Doses typed for the old formula must not reach the new one, and rebuild() would replay any
    // adjustment left applied.
    m_applied.clear();
    m_typed.clear();
    rebuild();
}

void FormulaEditor::setSecondFormula(const QString &herbs, const QString &name)
{
    m_second.clear();
    for (const rules::HerbEntry &herb : readHerbs(herbs)) {
        const bool shown = std::any_of(m_second.begin(), m_second.end(), [&](const rules::HerbEntry &h) { return h.name == herb.name; });
        if (!shown && m_second.size() < RowCount)
            m_second.append(herb);
    }
    m_secondName = name;
    Q_EMIT changed();
}

void FormulaEditor::setAdjustments(const QList<FormulaAdjustment> &adjustments)
{
    m_adjustments = adjustments.mid(0, AdjustmentCount);
    // The old indexes must go before rebuild() reads the new list, where they could point at
    // another adjustment or past its end. Typed doses stay.
    m_applied.clear();
    rebuild();
}

void FormulaEditor::setAcupoints(const QString &list, const QString &method)
{
    m_acupoints.clear();
    for (const QString &entry : splitDelimited(list, u'|')) {
        if (entry.isEmpty() || m_acupoints.size() == AcupointCount)
            continue;
        const qsizetype comma = entry.indexOf(u',');
        // Cut at the first comma: "36,a,b" gives id "36" and name "a,b"; without a comma the whole
        // entry is the id.
        m_acupoints.append(comma < 0 ? EditorAcupoint{entry, {}} : EditorAcupoint{entry.left(comma), entry.mid(comma + 1)});
    }
    m_acupointMethod = method;
    Q_EMIT changed();
}

void FormulaEditor::setUsage(int tab, const content::Usage &usage)
{
    (tab == 2 ? m_secondUsage : m_firstUsage) = usage;
    Q_EMIT changed();
}

void FormulaEditor::rebuild()
{
    QList<rules::HerbEntry> herbs = m_base;
    m_switchedName.clear();
    for (int index : std::as_const(m_applied)) {
        const FormulaAdjustment &a = m_adjustments[index];
        if (a.switchesFormula()) {
            herbs = formulaHerbsFromAliases(a.formulaId, m_aliases).mid(0, RowCount);
            m_switchedName = a.formulaName;
        }
        place(herbs, a.adds);
        // Removal follows addition, so a herb listed in both ends up removed.
        herbs.removeIf([&](const rules::HerbEntry &h) { return a.removes.contains(h.id); });
    }
    // Typed doses go in last and so override those of the formula and the adjustments; doses of
    // herbs not listed now are kept for a later rebuild.
    for (rules::HerbEntry &h : herbs) {
        if (const auto typed = m_typed.constFind(h.id); typed != m_typed.cend())
            h.dose = *typed;
    }
    m_first = herbs;
    Q_EMIT changed();
}

QString FormulaEditor::toggleAdjustment(int adjustment)
{
    if (adjustment < 0 || adjustment >= m_adjustments.size())
        return {};
    const FormulaAdjustment &a = m_adjustments[adjustment];
    // Cancelling is tried before the limit, so it works with two applied. The limit in turn comes
    // before a switch clears the others, so a third adjustment is refused even if it switches.
    if (m_applied.removeOne(adjustment)) {
        rebuild();
        return {};
    }
    if (m_applied.size() >= MaxApplied)
        return QStringLiteral("最多能添加两组");
    // A switch starts from the other formula: what other adjustments did is gone with the old one.
    if (a.switchesFormula())
        m_applied.clear();
    // Otherwise rebuild() would put the typed dose back over the one this adjustment sets.
    for (const rules::HerbEntry &h : a.adds)
        m_typed.remove(h.id);
    m_applied.append(adjustment);
    rebuild();
    return {};
}

void FormulaEditor::setDose(int tab, int row, const QString &dose)
{
    if (tab == 2) {
        if (row >= 0 && row < m_second.size())
            m_second[row].dose = dose;
    } else if (row >= 0 && row < m_first.size()) {
        m_first[row].dose = dose;
        // Keyed by herb id because a rebuild may move the herb to another row; without this entry
        // the next rebuild would lose the typed dose.
        m_typed.insert(m_first[row].id, dose);
    }
    Q_EMIT changed();
}

QString FormulaEditor::caption(int tab) const
{
    const QList<rules::HerbEntry> &herbs = rows(tab);
    double grams = 0;
    for (const rules::HerbEntry &h : herbs)
        grams += doseValue(h.dose);
    const QString name = tab == 2 ? m_secondName : m_switchedName.isEmpty() ? m_name : m_switchedName;
    // Doses "10", "6.5" and "x" sum to 16.5, as text that is no number counts 0, and show as
    // 3味/17克: llround takes halves away from zero.
    return QStringLiteral("%1(%2味/%3克)").arg(captionName(name)).arg(herbs.size()).arg(std::llround(grams));
}

QString FormulaEditor::blockingMessage(bool combining) const
{
    for (int tab : {1, 2}) {
        // combineInto() hands over tab 1's herbs without their usage, so tab 2 and the dose counts
        // do not matter then.
        if (combining && tab == 2)
            break;
        for (const rules::HerbEntry &h : rows(tab)) {
            if (!PrescriptionPad::isDose(h.dose.trimmed()))
                return h.name + QStringLiteral("剂量只能为数字");
        }
    }
    if (combining)
        return {};
    for (int tab : {1, 2}) {
        if (!rows(tab).isEmpty() && !isDoseCount(usage(tab).days))
            return QStringLiteral("剂数没有选择");
    }
    return {};
}

QList<RxHerb> FormulaEditor::herbsForCheck() const
{
    QList<RxHerb> herbs;
    for (int tab : {1, 2}) {
        const QList<rules::HerbEntry> &tabRows = rows(tab);
        for (int i = 0; i < tabRows.size(); ++i)
            herbs.append({tabRows[i].id, tabRows[i].name, tabRows[i].dose.trimmed(), tabRows[i].unit, tab, i});
    }
    return herbs;
}

bool FormulaEditor::applyTo(PrescriptionPad &first, PrescriptionPad &second, TherapyOrder &therapy) const
{
    if (!m_first.isEmpty()) {
        // Clearing first makes this a replacement, since addHerbs() adds to what the pad holds, as
        // combineInto() relies on. An empty tab leaves its pad alone.
        first.clear();
        first.addHerbs(m_first);
        first.setUsage(m_firstUsage);
    }
    if (!m_second.isEmpty()) {
        second.clear();
        second.addHerbs(m_second);
        second.setUsage(m_secondUsage);
    }
    if (!m_acupoints.isEmpty()) {
        QStringList list;
        for (const EditorAcupoint &a : m_acupoints)
            list.append(a.id + u',' + a.name);
        QString method = m_acupointMethod;
        therapy.applyScheme({QString(), list.join(u'|'), method.remove(u' ')});
    }
    return !m_second.isEmpty();
}

void FormulaEditor::combineInto(PrescriptionPad &first) const
{
    first.addHerbs(m_first);
}
