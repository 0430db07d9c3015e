/*
 * Keeps one patient's fields, the search for that patient and the session's current patient and
 * visit in step. Typed text goes through edit(), which updates the session and may start a delayed
 * search; its answer either fills the list or marks the input as a new patient. Storing, choosing
 * a row and taking over a visit all end in markSaved(), which makes the shown texts the saved
 * ones. saveConsultation() refuses while changes are unsaved, so the patient has to be stored
 * first. Server calls can let other input in, which is why searches carry a generation.
 */
#include "records/PatientPanel.h"

#include "data/TDMServer.h"
#include "session/ClinicSession.h"
#include "session/OrderForms.h"

namespace records {

namespace {

const QString Male = QStringLiteral("男");
const QString Female = QStringLiteral("女");

// The gender a new patient's name suggests (a form of address in it); empty when none does.
QString genderOfAddress(const QString &name)
{
    // The male words are tried first and the first match decides: "王先生" gives 男, "李奶奶" gives 女,
    // and a name with words of both kinds gives 男.
    for (const char *word : {"先生", "爷", "爹"}) {
        if (name.contains(QString::fromUtf8(word)))
            return Male;
    }
    for (const char *word : {"女士", "奶", "阿姨"}) {
        if (name.contains(QString::fromUtf8(word)))
            return Female;
    }
    return {};
}

bool isFourDigits(const QString &text)
{
    // The length is tested as well because a search by phone should start only at exactly four
    // characters, not while a longer number is being typed.
    return text.size() == 4 && phoneTail(text).has_value();
}

} // namespace

PatientPanel::PatientPanel(ClinicSession &session, RecordsService::Clock clock, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_clock(std::move(clock))
{
    connect(&m_search, &DebouncedSearch::searchRequested, this, &PatientPanel::search);
}

RecordsService PatientPanel::service() const
{
    const LoginState &login = m_session.login();
    // Built anew for each use, so that it works with the clinic and user logged in at that moment.
    return RecordsService(m_session.db(), m_session.cipher(), {login.ShopId.toLongLong(), login.UserId.toLongLong()}, m_clock);
}

PatientFields PatientPanel::fields() const
{
    return {text(Field::Name), text(Field::Gender), text(Field::Age), text(Field::Tel), text(Field::Address)};
}

void PatientPanel::setText(Field field, const QString &text)
{
    m_fields[int(field)].text = text;
}

void PatientPanel::setUnsaved(bool unsaved)
{
    // The signal goes out only on a real change, so setting the same state again with each
    // keystroke costs the listeners nothing.
    if (unsaved == m_unsaved)
        return;
    m_unsaved = unsaved;
    Q_EMIT unsavedChanged(unsaved);
}

void PatientPanel::markSaved()
{
    // The saved copies are taken before the signals, so a listener that compares text() with
    // saved() finds them equal.
    for (FieldState &field : m_fields)
        field.saved = field.text;
    setUnsaved(false);
    syncSession();
    Q_EMIT fieldsChanged();
}

void PatientPanel::load(const Patient &patient)
{
    m_patId = patient.patId;
    setText(Field::Name, patient.name);
    setText(Field::Gender, patient.gender);
    setText(Field::Age, patient.age);
    setText(Field::Tel, patient.tel);
    setText(Field::Address, patient.address);
    // Loaded values count as stored: without this step the next edit would be compared with the
    // previous patient's values.
    markSaved();
}

void PatientPanel::syncSession()
{
    // The address is not part of what the session gets; it stays in the panel.
    m_session.setPatient({int(m_patId), text(Field::Name), text(Field::Gender), text(Field::Age), text(Field::Tel)});
}

void PatientPanel::setOpenVisit(const QString &outpatNum)
{
    m_session.setVisit({outpatNum});
}

// While a stored value is loaded, a field that differs from it is a change to store.
void PatientPanel::markChangeAgainstSaved(Field field)
{
    if (!text(field).isEmpty() && !saved(field).isEmpty())
        setUnsaved(text(field) != saved(field));
}

void PatientPanel::edit(Field field, const QString &text)
{
    setText(field, text);
    switch (field) {
    case Field::Name:
        if (text.trimmed().isEmpty()) {
            // An emptied name lets go of the whole patient, id included, so that the next name
            // typed is not stored over the old patient. The return skips the search, and
            // clearPatient() has already updated the session.
            clearPatient();
            return;
        }
        markChangeAgainstSaved(field);
        scheduleSearch(ListPlace::UnderName, text);
        break;
    case Field::Tel:
        markChangeAgainstSaved(field);
        // With a name typed, the phone is a new patient's, not a search.
        if (this->text(Field::Name).trimmed().size() < 2 && isFourDigits(text.trimmed()))
            scheduleSearch(ListPlace::UnderTel, text);
        break;
    case Field::Gender:
    case Field::Age:
        markChangeAgainstSaved(field);
        break;
    case Field::Address:
        // The saved name, not the saved address, tells that a patient is loaded, because an
        // address may be stored empty. Adding a first address or emptying an old one thus counts
        // as a change.
        if (m_patId > 0 && !saved(Field::Name).isEmpty())
            setUnsaved(text != saved(Field::Address));
        break;
    }
    syncSession();
}

std::optional<PatientPanel::Field> PatientPanel::enterFrom(Field field)
{
    // Runs a waiting search now, since its answer may fill in the gender and open the list before
    // the focus moves.
    m_search.flush();
    const QString value = text(field).trimmed();
    switch (field) {
    case Field::Name:
        // The focus moves on only for a new patient with a name of at least two characters; with a
        // patient loaded it stays.
        if (value.size() >= 2 && m_patId == 0)
            return Field::Gender;
        break;
    case Field::Gender:
        if (text(field) == Male || text(field) == Female)
            return Field::Age;
        break;
    case Field::Age: {
        bool integer = false;
        text(field).toInt(&integer);
        if (integer)
            return Field::Tel;
        break;
    }
    case Field::Tel:
        // Only the length is checked here, after trimming: 7, 8 or 11 characters let the focus go
        // on to the address.
        if (value.size() == 7 || value.size() == 8 || value.size() == 11)
            return Field::Address;
        break;
    case Field::Address:
        savePatient();
        break;
    }
    return std::nullopt;
}

void PatientPanel::scheduleSearch(ListPlace place, const QString &text)
{
    m_searchPlace = place;
    m_search.type(text.trimmed());
}

void PatientPanel::search(const QString &text, quint64 generation)
{
    // Copied before the server call: input handled during the call can schedule another search and
    // change m_searchPlace, and this answer would then appear under the wrong field.
    const ListPlace place = m_searchPlace;
    const Result<QList<Patient>> found = place == ListPlace::UnderName ? service().findByName(text) : service().findByPhoneTail(text);
    // A keystroke handled while the server answered (a message box's event
    // loop) asked for another text: its own search will show its answer.
    if (!m_search.isCurrent(generation))
        return;
    hideList();
    showResults(found, place);
}

void PatientPanel::showResults(const Result<QList<Patient>> &found, ListPlace place)
{
    if (!found) {
        Q_EMIT notice(TDMServer::NetworkErrorText);
        return;
    }
    if (found->isEmpty()) {
        // A new patient: the name may tell the gender.
        if (const QString gender = genderOfAddress(text(Field::Name)); !gender.isEmpty()) {
            setText(Field::Gender, gender);
            Q_EMIT fieldsChanged();
        }
        // Nobody was found, so the typed patient has yet to be stored; this flag makes
        // saveConsultation() refuse until that is done.
        setUnsaved(true);
        return;
    }
    m_results = *found;
    m_listShown = true;
    m_listPlace = place;
    Q_EMIT listChanged();
}

void PatientPanel::hideList()
{
    // With the results emptied, chooseResult() ignores a late click on a row that is gone.
    m_results.clear();
    m_listShown = false;
    Q_EMIT listChanged();
}

void PatientPanel::closeList()
{
    // Cancelled first, as a search still waiting would open the list again.
    m_search.cancel();
    hideList();
}

void PatientPanel::clearPatient()
{
    // A waiting search belongs to the text being removed; its answer would otherwise show up in an
    // empty panel.
    m_search.cancel();
    m_patId = 0;
    for (FieldState &field : m_fields)
        field = {};
    syncSession();
    Q_EMIT fieldsChanged();
}

// A cleared screen holds no visit: nothing saved, printed or taken over
// afterwards goes to the visit of the patient cleared away.
void PatientPanel::clear()
{
    hideList();
    clearPatient();
    setOpenVisit({});
    setUnsaved(true);
}

Result<OpenedVisit> PatientPanel::openVisitFor(qint64 patId)
{
    RecordsService records = service();
    // A visit of today is taken up again rather than doubled.
    Result<std::optional<OpenedVisit>> today = records.todaysVisit(patId);
    // A failed lookup is passed on rather than taken as "no visit today", which could open a
    // second visit for the same day.
    if (!today)
        return today.failure();
    if (*today)
        return **today;
    return records.openVisit({patId, std::nullopt, m_session.login().UserId.toLongLong()});
}

void PatientPanel::savePatient()
{
    // A waiting search may still fill in the gender, so it has to finish before the fields are
    // checked.
    m_search.flush();
    Result<PatientEntry> entry = checkPatient(fields());
    if (!entry) {
        Q_EMIT notice(entry.error());
        return;
    }
    // A blank age is replaced by the one checkPatient() settled on, so that markSaved() and the
    // session take over the value that was stored.
    if (text(Field::Age).trimmed().isEmpty())
        setText(Field::Age, QString::number(entry->age));
    RecordsService records = service();
    if (m_patId < 1) {
        // Patient id 0 together with the entry registers the patient and opens the visit in one
        // call; the new id and number are taken only on success. After a failure m_patId stays
        // below 1, so the next save registers again.
        const Result<OpenedVisit> opened = records.openVisit({0, *entry, m_session.login().UserId.toLongLong()});
        if (!opened) {
            setOpenVisit({}); // nothing carries the number the failed insert would have had
            Q_EMIT notice(QStringLiteral("个人资料保存失败"));
            return;
        }
        m_patId = opened->patId;
        setOpenVisit(opened->outpatNum);
    } else {
        if (!records.correctPatient(m_patId, *entry)) {
            Q_EMIT notice(QStringLiteral("个人资料保存失败"));
            return;
        }
        // A visit already open is kept; correcting a name or phone opens no further one.
        if (!m_session.visit().isOpen()) {
            const Result<OpenedVisit> visit = openVisitFor(m_patId);
            if (!visit) {
                Q_EMIT notice(QStringLiteral("个人资料保存失败"));
                return;
            }
            setOpenVisit(visit->outpatNum);
        }
    }
    markSaved();
    Q_EMIT notice(QStringLiteral("个人资料保存成功"));
}

void PatientPanel::chooseResult(int row)
{
    if (row < 0 || row >= m_results.size())
        return;
    m_search.cancel(); // the row chosen is of the list shown
    // A copy, so that the patient stays valid until load(), whatever happens to m_results in
    // between.
    const Patient patient = m_results.at(row);
    clearPatient();
    setUnsaved(false);
    // Opens a new visit without looking for one of today, unlike openVisitFor().
    const Result<OpenedVisit> opened = service().openVisit({patient.patId, std::nullopt, m_session.login().UserId.toLongLong()});
    if (!opened) {
        setOpenVisit({});
        Q_EMIT notice(QStringLiteral("保存失败"));
        return;
    }
    setOpenVisit(opened->outpatNum);
    load(patient);
    hideList();
    Q_EMIT focusRequested(Field::Gender);
}

Result<void> PatientPanel::takeVisit(const QString &outpatNum)
{
    const Result<TakenVisit> taken = service().takeOver(outpatNum);
    // Returns before anything is touched: after a failed takeover the panel still shows the
    // previous patient and visit.
    if (!taken)
        return taken.failure();
    m_search.cancel();
    hideList();
    load(taken->record.patient);
    // A record that is not open is shown without a visit, so that a later consultation is not
    // written into it.
    setOpenVisit(taken->open ? taken->record.visit.outpatNum : QString());
    return {};
}

Result<StoredPatentOrder> PatientPanel::patentMedicineOrder(const QString &outpatNum) const
{
    return service().patentMedicineOrder(outpatNum);
}

bool PatientPanel::saveConsultation(const ConsultationDraft &draft)
{
    // Has to precede the checks: a search that finds nobody sets m_unsaved, which the next line
    // reads.
    m_search.flush();
    if (m_unsaved) {
        Q_EMIT notice(QStringLiteral("客户信息未保存"));
        return false;
    }
    if (text(Field::Name).isEmpty() || m_patId == 0) {
        Q_EMIT notice(QStringLiteral("未选择客户"));
        return false;
    }
    if (draft.symIds.isEmpty()) {
        Q_EMIT notice(QStringLiteral("病史未录入"));
        return false;
    }
    if (!draft.blockingMessage.isEmpty()) {
        Q_EMIT notice(draft.blockingMessage);
        return false;
    }
    // An unset callback counts as consent. A refusal ends the save without a notice, since the
    // user has just made that choice.
    if (draft.safetyConfirmed && !draft.safetyConfirmed())
        return false;
    const Consultation consultation{draft.tcmDisease, draft.symIds, draft.prContent, draft.fee, draft.patentMedicines};
    const Result<OpenedVisit> saved = service().saveConsultation(m_session.visit().outpatNum, m_patId, consultation);
    if (saved) {
        // The number is taken from the answer because the service may have opened a visit when
        // none was open.
        setOpenVisit(saved->outpatNum);
        Q_EMIT notice(QStringLiteral("处方保存成功"));
        return true;
    }
    if (saved.failure().kind == Failure::Kind::Missing) {
        // The number held no visit of this patient: the next save opens one.
        setOpenVisit({});
        Q_EMIT notice(QStringLiteral("就诊记录不存在，保存失败"));
    } else {
        // Other failures leave the visit open, so the next attempt goes to the same number.
        Q_EMIT notice(QStringLiteral("保存失败，重新保存"));
    }
    return false;
}

} // namespace records
