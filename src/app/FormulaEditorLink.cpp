/*
 * Turns a formula picked in the consultation into a FormulaOpening and shows it in the
 * prescription window. The three public ways in differ in the source they name and the fields they
 * fill; all start from opening() and end in open(), which creates the window once and reuses it.
 */
#include "app/FormulaEditorLink.h"

#include "consult/ConsultationPresenter.h"
#include "rx/ui/TPreFrm.h"

namespace {

// A shown formula name without its brackets and what follows its first space.
QString formulaName(QString shown)
{
    // "[桂枝汤] 加减" first becomes "桂枝汤 加减" and then "桂枝汤".
    shown.remove(u'[').remove(u']');
    return shown.section(u' ', 0, 0);
}

} // namespace

FormulaEditorLink::FormulaEditorLink(ClinicSession &session, ConsultationPresenter &consultation, PrescriptionOrders &orders, QWidget *owner,
                                     std::function<void(TPreFrm &)> created)
    : m_session(session)
    , m_consultation(consultation)
    , m_orders(orders)
    , m_owner(owner)
    , m_created(std::move(created))
{
}

// The part common to all openings. A primaryId that is not a number becomes 0, and empty parts are
// dropped, so "12,,15," yields the codes 12 and 15.
FormulaOpening FormulaEditorLink::opening(const QString &primaryId) const
{
    FormulaOpening o;
    o.primaryId = primaryId.toInt();
    o.codes = m_consultation.findings().GetSymIds().split(u',', Qt::SkipEmptyParts);
    return o;
}

void FormulaEditorLink::openFormulaGroup(const FormulaSlot &slot, const QString &synName, const QString &primaryId)
{
    const HerbGroup &g = slot.group;
    FormulaOpening o = opening(primaryId);
    // Only FromType 1 is opened by formulas; every other value is opened as herb lists.
    o.source = g.FromType == 1 ? FormulaOpening::Source::Formulas : FormulaOpening::Source::HerbLists;
    o.synId = slot.synId;
    o.synName = synName;
    o.formulaIds = g.PreId.split(u',', Qt::SkipEmptyParts);
    o.name = formulaName(g.PreName);
    o.herbs = g.herIds;
    o.secondName = g.PreSubName;
    o.secondHerbs = g.herIdsSub;
    o.adjustmentType = g.FromType;
    o.acupoints = g.acuIds;
    o.acupointMethod = g.acuUseway;
    open(o, QStringLiteral("治疗方剂"));
}

void FormulaEditorLink::openCardFormula(const SyndromeCard &card, int line, const QString &primaryId)
{
    if (line < 1 || line > card.formulas.size())
        return;
    const FormulaLine &formula = card.formulas[line - 1];
    FormulaOpening o = opening(primaryId);
    o.source = FormulaOpening::Source::Formulas;
    o.synId = card.id;
    o.synName = card.name;
    o.formulaIds = formula.id.split(u',', Qt::SkipEmptyParts);
    o.name = formula.name.section(u' ', 0, 0);
    o.adjustmentType = card.FromType;
    open(o, QStringLiteral("治疗方剂"));
}

// Passes only the syndrome's id; formula ids, names and herbs keep their defaults.
void FormulaEditorLink::openReferenceFormulas(int synId, const QString &title, const QString &primaryId)
{
    FormulaOpening o = opening(primaryId);
    o.source = FormulaOpening::Source::Syndrome;
    o.synId = synId;
    open(o, title);
}

void FormulaEditorLink::open(const FormulaOpening &opening, const QString &title)
{
    if (!m_window) {
        m_window = new TPreFrm(m_session, m_orders, m_owner);
        // Runs once, before the first formula is opened, so the owner can connect to the new
        // window in time. The test matters because calling an empty std::function throws.
        if (m_created)
            m_created(*m_window);
    }
    m_window->openFormula(opening, title);
}
