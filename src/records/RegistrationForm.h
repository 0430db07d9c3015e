#pragma once

#include "records/RecordsService.h"

#include <QAbstractTableModel>

class ClinicSession;

namespace records {

// The found patients as the registration dialog's grid shows them: id (kept
// narrow), name, gender, current age, phone, and the address held for the row.
class PatientListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Id, Name, Gender, Age, Tel, Address, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setPatients(QList<Patient> patients);
    const QList<Patient> &patients() const { return m_patients; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<Patient> m_patients;
};

// The registration dialog without its widgets: the two searches, the patient
// chosen from the grid, and registering a visit for that patient or for a new
// one with the doctor chosen at the desk (0: none yet). A visit the user
// attends goes on to the consultation; another doctor's stays at the desk.
class RegistrationForm : public QObject
{
    Q_OBJECT
public:
    static constexpr int ShownRows = 9;

    explicit RegistrationForm(ClinicSession &session, RecordsService::Clock clock = &QDateTime::currentDateTime,
                              QObject *parent = nullptr);

    PatientListModel &results() { return m_results; }
    // The patient chosen from the grid; 0 for a new patient.
    qint64 chosenPatId() const { return m_chosen; }

    // The user typed into the name or the phone (the edit has the focus).
    void nameEdited(const QString &text);
    void telEdited(const QString &text);
    // A row of the grid chosen; none for a row without a patient.
    std::optional<Patient> choose(int row);
    // Closing the dialog: no patient chosen, no results.
    void reset();

    // Registers the visit: for the chosen patient, or for the new patient of
    // the fields. The visit on success; otherwise the user has been told.
    std::optional<OpenedVisit> registerVisit(const PatientFields &fields, qint64 doctorId);

Q_SIGNALS:
    void notice(const QString &message);
    void registered(const QString &outpatNum);
    // After registered(), for a visit of the user or of no doctor yet.
    void takeOverRequested(const QString &outpatNum);

private:
    Staff staff() const;
    RecordsService service() const;
    void show(const Result<QList<Patient>> &found);

    ClinicSession &m_session;
    RecordsService::Clock m_clock;
    PatientListModel m_results;
    qint64 m_chosen = 0;
};

} // namespace records
