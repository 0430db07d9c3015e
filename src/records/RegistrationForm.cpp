/*
 * Turns typing in the name or phone field into patient searches whose hits fill a table model, and
 * registers a visit for the row picked there or for a new patient checked from the fields. The id
 * in m_chosen links these steps: while it is above 0 both searches stay quiet, and registering
 * uses the stored patient and ignores the fields. A RecordsService is built for each call from the
 * session, so the clinic and user are those of the login at that moment.
 */
#include "records/RegistrationForm.h"

#include "data/TDMServer.h"
#include "records/RecordTexts.h"
#include "session/ClinicSession.h"

namespace records {

void PatientListModel::setPatients(QList<Patient> patients)
{
    // Views drop their indexes and selection around the reset; swapping the list outside it would
    // leave them pointing at rows that are gone.
    beginResetModel();
    m_patients = std::move(patients);
    endResetModel();
}

int PatientListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : int(m_patients.size());
}

int PatientListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PatientListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_patients.size())
        return {};
    const Patient &p = m_patients.at(index.row());
    switch (index.column()) {
    case Id: return QString::number(p.patId);
    case Name: return p.name;
    case Gender: return p.gender;
    case Age: return p.age;
    case Tel: return p.tel;
    case Address: return p.address;
    }
    return {};
}

QVariant PatientListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    switch (section) {
    case Id: return QStringLiteral("编号");
    case Name: return QStringLiteral("姓名");
    case Gender: return QStringLiteral("性别");
    case Age: return QStringLiteral("年龄");
    }
    return QString();
}

RegistrationForm::RegistrationForm(ClinicSession &session, RecordsService::Clock clock, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_clock(std::move(clock))
    , m_results(this)
{
}

Staff RegistrationForm::staff() const
{
    const LoginState &login = m_session.login();
    return {login.ShopId.toLongLong(), login.UserId.toLongLong()};
}

RecordsService RegistrationForm::service() const
{
    return RecordsService(m_session.db(), m_session.cipher(), staff(), m_clock);
}

// A failed search returns before the model is touched, so the rows found earlier stay in the grid
// beside the notice.
void RegistrationForm::show(const Result<QList<Patient>> &found)
{
    if (!found) {
        Q_EMIT notice(TDMServer::NetworkErrorText);
        return;
    }
    m_results.setPatients(*found);
}

void RegistrationForm::nameEdited(const QString &text)
{
    // Emptying the name is how typing lets go of a chosen patient; an emptied phone does not.
    if (text.trimmed().isEmpty())
        m_chosen = 0;
    if (m_chosen > 0 || text.size() < 2)
        return;
    if (ChkChr(text)) {
        Q_EMIT notice(QStringLiteral("姓名中有符号"));
        return;
    }
    show(service().findByName(text.trimmed(), ShownRows));
}

void RegistrationForm::telEdited(const QString &text)
{
    // "123" is too short to search, "1234" searches, and "12345" gets past the next check only
    // while the grid has rows.
    if (m_chosen > 0 || text.size() <= 3)
        return;
    // Past four digits only a list that found someone is emptied.
    if (text.size() > 4 && m_results.rowCount() == 0)
        return;
    const QString digits = text.trimmed();
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return;
    show(service().findByPhoneTail(digits, ShownRows));
}

std::optional<Patient> RegistrationForm::choose(int row)
{
    if (row < 0 || row >= m_results.rowCount() || m_results.patients().at(row).name.isEmpty())
        return std::nullopt;
    // This must be a copy: emptying the model below destroys the row it is read from.
    const Patient patient = m_results.patients().at(row);
    m_chosen = patient.patId;
    m_results.setPatients({});
    return patient;
}

void RegistrationForm::reset()
{
    m_chosen = 0;
    m_results.setPatients({});
}

std::optional<OpenedVisit> RegistrationForm::registerVisit(const PatientFields &fields, qint64 doctorId)
{
    VisitRequest request{m_chosen, std::nullopt, doctorId};
    if (m_chosen <= 0) {
        Result<PatientEntry> entry = checkPatient(fields);
        if (!entry) {
            Q_EMIT notice(entry.error());
            return std::nullopt;
        }
        request.newPatient = *entry;
    }
    // On failure m_chosen is kept, so registering again means the same patient.
    const Result<OpenedVisit> opened = service().openVisit(request);
    if (!opened) {
        Q_EMIT notice(QStringLiteral("保存失败"));
        return std::nullopt;
    }
    // The form is cleared before the signals, so a slot that looks at it finds no chosen patient
    // and an empty grid.
    reset();
    Q_EMIT registered(opened->outpatNum);
    if (staff().attends(doctorId))
        Q_EMIT takeOverRequested(opened->outpatNum);
    return *opened;
}

} // namespace records
