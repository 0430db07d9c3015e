/*
 * Turns the user's actions in a consultation into changes of the entered findings and reruns the
 * analysis after those that bear on it. A search fills m_results, chooseResult takes a row from it
 * into m_findings, and runAnalysis turns the findings into m_view and signals the change.
 * Diagnoses share the findings model, but adding or removing one starts no run. Formula links and
 * orders go through replaceable targets that fall back to built-in ones, so callers need no null
 * test. Loading a stored visit refills findings and orders and leaves the result empty.
 */
#include "consult/ConsultationPresenter.h"

#include "consult/ScreenLinks.h"
#include "data/AppSettings.h"
#include "catalogue/ContentCodec.h"
#include "data/TDMServer.h"
#include "data/TextCipher.h"
#include "engine/AliasSearch.h"
#include "session/ClinicSession.h"
#include "session/OrderForms.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcConsult, "cy.consult", QtWarningMsg)

using analysis::Area;

namespace {

const QString NotAvailableText = QStringLiteral("该功能尚未开放");
const QString Female = QStringLiteral("女");
const QString Male = QStringLiteral("男");
constexpr int MaxHints = 8; // the hint strip's places

} // namespace

// Until the prescription editor is there, its links tell the user so.
class UnavailableLinks : public FormulaOpener
{
public:
    explicit UnavailableLinks(ConsultationPresenter &presenter) : m_presenter(presenter) {}

    void openFormulaGroup(const FormulaSlot &, const QString &, const QString &) override { tell(); }
    void openCardFormula(const SyndromeCard &, int, const QString &) override { tell(); }
    void openReferenceFormulas(int, const QString &, const QString &) override { tell(); }

private:
    void tell() { Q_EMIT m_presenter.notice(NotAvailableText); }
    ConsultationPresenter &m_presenter;
};

// Both replaceable targets start at their built-in defaults. m_opener takes its pointer from
// m_unavailable, so that member has to be initialised first, and members are initialised in the
// order of their declaration.
ConsultationPresenter::ConsultationPresenter(ClinicSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_herbGroups(session.db())
    , m_unavailable(std::make_unique<UnavailableLinks>(*this))
    , m_opener(m_unavailable.get())
    , m_orders(&m_noOrders)
{
    // The model asks through this callback whether a finding may be primary. The alias list is
    // fetched from the session at each call, so no reference to it is held here.
    m_findings.setPrimaryCapable([this](const analysis::Finding &f) {
        return m_session.knowledge().aliases().GetPrimaryTagById(f.id) == u"1";
    });
}

// Defined here because unique_ptr needs the complete UnavailableLinks type to delete it, and that
// type is defined in this source.
ConsultationPresenter::~ConsultationPresenter() = default;

// Null restores the default. The opener is not owned, so it must outlive its use here or be reset
// before it goes away.
void ConsultationPresenter::setFormulaOpener(FormulaOpener *opener)
{
    m_opener = opener ? opener : m_unavailable.get();
}

// Not owned either; null switches back to m_noOrders.
void ConsultationPresenter::setOrderForms(OrderForms *forms)
{
    m_orders = forms ? forms : &m_noOrders;
}

// The finding search offers women's findings only when the gender reads "女";
// the options refuse men's findings unless it reads "男".
QString ConsultationPresenter::patientGenderCodeForSearch() const
{
    return m_session.patient().gender == Female ? QStringLiteral("2") : QStringLiteral("1");
}

// The two codes differ for a gender that is neither word. With a blank gender the search uses "1"
// and the options use "2", so each side shuts out the findings that need a stated gender.
QString ConsultationPresenter::patientGenderCodeForOptions() const
{
    return m_session.patient().gender == Male ? QStringLiteral("1") : QStringLiteral("2");
}

analysis::Finding ConsultationPresenter::findingOf(const TAliease &alias) const
{
    analysis::Finding f;
    f.classId = alias.classId;
    f.id = alias.id;
    // The same codes whichever path enters the finding: those of its standard alias.
    const TAliease *standard = m_session.knowledge().aliases().entryById(alias.id, alias.classId);
    // An alias without a standard entry keeps its own codes.
    f.ids = standard ? standard->ids : alias.ids;
    f.gender = alias.gender;
    f.label = alias.name;
    f.childTag = alias.childTag;
    return f;
}

void ConsultationPresenter::searchFindings(const QString &text)
{
    if (text.trimmed().isEmpty())
        return closeSearch();
    // The search returns pointers into the alias list; the entries are copied so that the results
    // do not depend on it.
    QList<TAliease> entries;
    for (const TAliease *alias : searchAliases(m_session.knowledge().aliases(),
                                               AliasQuery::findings(text, patientGenderCodeForSearch())))
        entries << *alias;
    m_results.show(SearchResults::Kind::Findings, std::move(entries));
    // Signals just the change from closed to open, not each keystroke. The assignment inside the
    // argument sets the state before any listener runs.
    if (!m_searchOpen)
        Q_EMIT searchOpenChanged(m_searchOpen = true);
}

void ConsultationPresenter::searchDiagnoses(const QString &text)
{
    if (text.trimmed().isEmpty())
        return closeSearch();
    QList<TAliease> entries;
    for (const TAliease *alias : searchAliases(m_session.knowledge().aliases(), AliasQuery::diagnoses(text)))
        entries << *alias;
    m_results.show(SearchResults::Kind::Diagnoses, std::move(entries));
    if (!m_searchOpen)
        Q_EMIT searchOpenChanged(m_searchOpen = true);
}

void ConsultationPresenter::closeSearch()
{
    m_results.clear();
    if (m_searchOpen)
        Q_EMIT searchOpenChanged(m_searchOpen = false);
}

void ConsultationPresenter::chooseResult(int row)
{
    // Checked first, so without a patient a chosen row neither enters a finding nor starts a run.
    if (m_session.patient().name.isEmpty()) {
        Q_EMIT notice(QStringLiteral("未选择患者"));
        return;
    }
    const TAliease *entry = m_results.entry(row);
    // A row that holds no entry is taken as a request to run the analysis on what is already
    // entered.
    if (!entry)
        return runAnalysis();
    const TAliease alias = *entry; // the list is emptied below
    if (m_results.kind() == SearchResults::Kind::Diagnoses)
        chooseDiagnosis(alias);
    else
        chooseFinding(alias);
}

// A TCM diagnosis is filed as class "9", a syndrome as "10"; no analysis follows.
void ConsultationPresenter::chooseDiagnosis(const TAliease &alias)
{
    // When the diagnosis area is full the search stays open, so the user can make room and choose
    // again. A diagnosis already entered counts as success and closes it.
    if (addDiagnosis(alias.types == u"8" ? QStringLiteral("9") : QStringLiteral("10"), alias.id, alias.name))
        closeSearch();
}

bool ConsultationPresenter::addDiagnosis(const QString &classId, const QString &id, const QString &name)
{
    analysis::Finding f;
    f.classId = classId;
    f.id = id;
    // "3" is the gender code that toggleOption accepts for every patient.
    f.gender = QStringLiteral("3");
    // clickFinding cuts the label at its first space to get the name back, so the space before the
    // bracket has to stay.
    f.label = name + QStringLiteral(" [参考方案]");
    if (m_findings.add(f) == FindingsModel::AddOutcome::Full) {
        Q_EMIT notice(consult::fullMessage(Area::Diagnosis));
        return false;
    }
    return true;
}

void ConsultationPresenter::chooseFinding(const TAliease &alias)
{
    switch (m_findings.add(findingOf(alias), alias.mutex)) {
    case FindingsModel::AddOutcome::Excluded:
    // A refused or repeated finding leaves the set as it was, so the search stays open and no
    // analysis is run.
    case FindingsModel::AddOutcome::AlreadyEntered:
        return;
    case FindingsModel::AddOutcome::Full:
        // The dereference relies on the model reporting Full just for a class that has an area; a
        // class without one has its own outcome.
        Q_EMIT notice(consult::fullMessage(*analysis::areaOfClass(alias.classId)));
        return;
    case FindingsModel::AddOutcome::Added:
    case FindingsModel::AddOutcome::UnknownClass:
        break;
    }
    // The search closes before the hints are read and the analysis runs, so the signals for the
    // new hints and result arrive with the list already closed.
    closeSearch();
    loadHints(alias.id);
    runAnalysis();
}

void ConsultationPresenter::loadHints(const QString &id)
{
    // Emptied before the read, so after a failed query the strip is blank and does not keep the
    // hints of the previous finding.
    m_hints.clear();
    const int tag = m_session.sqlLiteTag();
    // The row limit is written in the dialect of the local database. It applies before decryption,
    // so hints that cannot be read are skipped and fewer than eight may remain.
    const QString select = m_session.db().localDialect(tag).limited(
        QStringLiteral("SELECT symid, name2, gender, classId FROM symptom_option_sub WHERE fid = ? AND tag = 1"), MaxHints);
    if (Result<ResultSet> rows = m_session.db().queryLocal(Sql(select, {id.toLongLong()}), tag)) {
        for (; !rows->eof(); rows->next()) {
            const std::optional<QString> name = m_session.cipher().DeCrypt(rows->text(QStringLiteral("name2")));
            if (!name)
                continue;
            OptionEntry hint;
            hint.id = rows->text(QStringLiteral("symid"));
            hint.name = *name;
            hint.gender = rows->text(QStringLiteral("gender"));
            hint.classId = rows->text(QStringLiteral("classId"));
            hint.childTag = QStringLiteral("0");
            m_hints << hint;
        }
    }
    Q_EMIT hintsChanged();
}

void ConsultationPresenter::hideHints()
{
    // An already empty strip sends no signal.
    if (m_hints.isEmpty())
        return;
    m_hints.clear();
    Q_EMIT hintsChanged();
}

void ConsultationPresenter::toggleOption(const OptionEntry &option)
{
    if (m_findings.excludedByMutex(option.mutex))
        return;
    // "3" suits both genders; any other code must equal the patient's. A female patient has "2"
    // here, so an option with "1" brings the notice.
    if (option.gender != u"3" && option.gender != patientGenderCodeForOptions()) {
        Q_EMIT notice(QStringLiteral("性别与症状矛盾"));
        return;
    }
    const std::optional<Area> area = analysis::areaOfClass(option.classId);
    if (!area)
        return;
    // The same action enters and removes: an option already in its area is taken out, otherwise it
    // is added.
    if (m_findings.contains(*area, option.id, option.classId)) {
        m_findings.remove(*area, option.id, option.classId);
    } else {
        analysis::Finding f;
        f.classId = option.classId;
        f.id = option.id;
        f.gender = option.gender;
        f.label = option.name;
        f.childTag = option.childTag;
        // A full area leaves the findings unchanged, so the analysis is skipped.
        if (m_findings.add(f) == FindingsModel::AddOutcome::Full) {
            Q_EMIT notice(consult::fullMessage(*area));
            return;
        }
    }
    runAnalysis();
}

void ConsultationPresenter::toggleHint(int index)
{
    if (index >= 0 && index < m_hints.size())
        toggleOption(m_hints[index]);
}

void ConsultationPresenter::clickFinding(Area area, const QString &id, const QString &classId)
{
    // Clicking a diagnosis changes nothing that was entered. Just a syndrome, class "10" with an
    // id other than 0, opens its reference formulas.
    if (area == Area::Diagnosis) {
        if (classId == u"10" && id != u"0") {
            const auto &entered = m_findings.area(Area::Diagnosis);
            const auto it = std::find_if(entered.begin(), entered.end(), [&](const auto &f) { return f.id == id && f.classId == classId; });
            const QString label = it == entered.end() ? QString() : it->label.trimmed();
            // The label "脾虚证 [参考方案]" is cut to "脾虚证" and opens under the title "脾虚证 方剂". A label
            // without a space is used whole.
            const qsizetype space = label.indexOf(u' ');
            m_opener->openReferenceFormulas(id.toInt(), (space > 0 ? label.left(space) : label) + QStringLiteral(" 方剂"),
                                            PrimaryId());
        }
        return;
    }
    // The primary finding is an input of the analysis of its own, so switching it calls for
    // another run.
    m_findings.togglePrimary(area, id);
    runAnalysis();
}

void ConsultationPresenter::removeFinding(Area area, const QString &id, const QString &classId)
{
    // Nothing is rerun when the finding was not there to remove.
    if (m_findings.remove(area, id, classId) && area != Area::Diagnosis)
        runAnalysis();
}

void ConsultationPresenter::openSlot(int index)
{
    if (index < 0 || index >= m_view.formulaSlots.size())
        return;
    const FormulaSlot &slot = m_view.formulaSlots[index];
    // A group that names no syndrome is opened under the name from GeySynName, which may itself be
    // empty.
    m_opener->openFormulaGroup(slot, slot.group.synName.isEmpty() ? m_view.GeySynName() : slot.group.synName, PrimaryId());
}

void ConsultationPresenter::openCardFormula(int card, int line)
{
    if (card < 0 || card >= m_view.cards.size() || line < 1 || line > m_view.cards[card].formulas.size())
        return;
    m_opener->openCardFormula(m_view.cards[card], line, PrimaryId());
}

void ConsultationPresenter::clearResult()
{
    m_view = {};
    Q_EMIT resultChanged();
}

void ConsultationPresenter::runAnalysis()
{
    const CurrentPatient &patient = m_session.patient();
    const analysis::AnalysisResult result = analysis::Ai(m_findings.findings(), PrimaryId(), patient.gender, patient.age,
                                                         m_session.knowledge().syndromes(), &m_herbGroups,
                                                         analysis::Explanations::Include);
    // Set before the outcome is tested, so the model gets the codes of a failed run as well.
    m_findings.setSymIdsPre(result.SymIds);
    if (!result.ok()) {
        qCWarning(lcConsult) << "analysis ended:" << result.error;
        // The old result is dropped because it belongs to earlier findings. Views are told of the
        // empty result before the user gets the error text.
        m_view = {};
        Q_EMIT resultChanged();
        Q_EMIT notice(result.error);
        return;
    }
    m_view = AnalysisView::from(result, m_session.knowledge().syndromes(), m_session.knowledge().aliases());
    Q_EMIT resultChanged();
}

// Empties each part directly and runs no analysis on the way. The patient in the session is not
// touched.
void ConsultationPresenter::clear()
{
    closeSearch();
    hideHints();
    m_findings.clear();
    m_orders->clearOrders();
    clearResult();
}

// Rebuilds findings from the stored codes. The label and primary mark come from the stored
// finding, the codes in ids from the current alias list.
QList<analysis::Finding> ConsultationPresenter::storedFindings(const QString &symIds) const
{
    QList<analysis::Finding> findings;
    const AliasList &aliases = m_session.knowledge().aliases();
    for (const analysis::StoredFinding &stored : analysis::GetSymBySymIds(symIds, aliases)) {
        analysis::Finding f;
        f.classId = stored.classId;
        f.id = QString::number(stored.id);
        f.gender = stored.gender;
        f.primary = stored.primary;
        f.label = stored.name;
        // A finding that the alias list no longer has is still kept, just without ids and
        // childTag. A symptom gets childTag "0" whatever its alias says.
        if (const TAliease *alias = aliases.entryById(f.id, stored.classId)) {
            f.ids = alias->ids;
            f.childTag = stored.kind == analysis::StoredFinding::Symptom ? QStringLiteral("0") : alias->childTag;
        }
        findings << f;
    }
    return findings;
}

Result<void> ConsultationPresenter::loadVisit(const QString &outpatNum)
{
    // The shop id in the condition limits the search to visits of the clinic that is logged in.
    // Both failures return before loadStored, so what is on screen stays as it was.
    Result<ResultSet> visit = m_session.db().query(
        Sql(QStringLiteral("SELECT symIds, prContent FROM his_reg_a WHERE outpatNum = ? AND shopId = ?"),
            {outpatNum, m_session.login().ShopId.toLongLong()}));
    if (!visit)
        return Failure{TDMServer::NetworkErrorText};
    if (visit->eof())
        return Failure{QStringLiteral("没有找到这次就诊的记录")};
    loadStored(visit->text(QStringLiteral("symIds")), visit->text(QStringLiteral("prContent")));
    return {};
}

void ConsultationPresenter::loadStored(const QString &symIds, const QString &prContent)
{
    // Decoded before anything is cleared.
    const QList<analysis::Finding> findings = storedFindings(symIds);
    closeSearch();
    hideHints();
    // Old orders have to go before the pieces of the stored text are loaded below, or the two
    // visits would mix.
    m_orders->clearOrders();
    m_findings.load(findings);
    // No analysis is run for a loaded visit; the result stays empty until an action starts one.
    clearResult();
    for (const QString &piece : content::visitPieces(prContent))
        m_orders->loadOrder(piece);
}

bool ConsultationPresenter::showsFirstUseHint() const
{
    // A setting that was never written also shows the hint, because just "1" hides it.
    return m_session.settings().aiHint() != u"1";
}

void ConsultationPresenter::dismissFirstUseHint()
{
    m_session.settings().setAiHint(QStringLiteral("1"));
}
