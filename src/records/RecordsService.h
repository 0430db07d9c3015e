#pragma once

#include "catalogue/Money.h"
#include "catalogue/PatentMedicineRow.h"
#include "data/Result.h"
#include "data/Sql.h"
#include "records/PatientRules.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ResultSet;
class TDMServer;
class TextCipher;
class Transaction;

namespace records {

// Who works: the clinic every row belongs to, and the user the audit log names.
struct Staff
{
    qint64 shopId = 0;
    qint64 userId = 0;

    // A visit of this doctor is the user's to take: their own, or one no
    // doctor has taken yet (0).
    bool attends(qint64 doctorId) const { return doctorId == 0 || doctorId == userId; }
};

// A patient of the clinic as the search lists show it.
struct Patient
{
    qint64 patId = 0;
    QString name;
    QString gender;
    QString age;     // the current age, a bare number
    QString tel;     // plain
    QString address; // plain
};

// What opens a visit: a stored patient of the clinic, or a new patient stored with it.
struct VisitRequest
{
    qint64 patId = 0; // a stored patient; 0 with newPatient
    std::optional<PatientEntry> newPatient;
    qint64 doctorId = 0; // the visit's doctor; 0 while none has taken it
};

struct OpenedVisit
{
    qint64 visitId = 0;
    QString outpatNum;
    qint64 patId = 0;
    int clinicTimes = 0;
};

// What a save writes into its visit.
struct Consultation
{
    QString tcmDisease; // diagnosis names
    QString symIds;     // the findings string
    QString prContent;  // the content of the orders
    Money fee;          // stored as whole yuan
    // The medicines of the patent-medicine order, stored in the transaction of the save.
    QList<PatentMedicineRow> patentMedicines;
};

// A visit with its patient, as a screen takes a visit over.
struct VisitRecord
{
    OpenedVisit visit;
    qint64 doctorId = 0;
    QDateTime opened;
    Patient patient;
};

// A visit taken into the consultation: it stays the open visit, which later
// saves change, only when it was opened today.
struct TakenVisit
{
    VisitRecord record;
    bool open = false;
};

// A LIKE pattern (for ESCAPE '\') that matches texts beginning with prefix,
// its own "%", "_" and "\" taken literally.
QString likePrefix(QString prefix);

// The patient of a row with the columns PatId, name, gender, age, tel and
// address, and the day of registration in registeredColumn.
Patient patientOf(const ResultSet &row, const TextCipher &cipher, const QDate &today,
                  const QString &registeredColumn = QStringLiteral("wrDate"));

// The clinic's patients and visits on the central server, safe with many
// workstations at once. Every change runs in one transaction with its audit
// entry; a failure leaves nothing behind. Failures of kind Missing say that
// the row meant is not there (not of this clinic, or of another patient).
class RecordsService
{
public:
    using Clock = std::function<QDateTime()>;
    static constexpr int SearchLimit = 10;

    RecordsService(TDMServer &db, const TextCipher &cipher, Staff staff, Clock clock = &QDateTime::currentDateTime);

    // Patients whose name begins with the text ("%" and "_" are plain characters),
    // and patients whose phone ends in four digits; ordered by name.
    Result<QList<Patient>> findByName(const QString &prefix, int limit = SearchLimit) const;
    Result<QList<Patient>> findByPhoneTail(const QString &fourDigits, int limit = SearchLimit) const;

    // Opens a visit with a new outpatient number and the patient's next ordinal,
    // storing a new patient with it.
    Result<OpenedVisit> openVisit(const VisitRequest &request);
    // Writes a consultation into the open visit of the patient; with no number
    // the visit is opened with it (the doctor is the user).
    Result<OpenedVisit> saveConsultation(const QString &outpatNum, qint64 patId, const Consultation &consultation);
    // Corrects a stored patient; false when nothing differs. The stored age stays
    // the age in the year of registration, so that the current age does not grow.
    Result<bool> correctPatient(qint64 patId, const PatientEntry &entry);

    Result<VisitRecord> visitByNumber(const QString &outpatNum) const;
    // The patent-medicine order stored with a visit of the clinic.
    Result<StoredPatentOrder> patentMedicineOrder(const QString &outpatNum) const;
    // The one way a visit is taken into the consultation: a visit of today only
    // by a user who attends it (Staff::attends); otherwise a failure of kind
    // Refused with the user's message.
    Result<TakenVisit> takeOver(const QString &outpatNum) const;
    // The patient's latest visit opened today, if any.
    Result<std::optional<OpenedVisit>> todaysVisit(qint64 patId) const;
    // GetClinicTimes: the ordinal the patient's next visit gets.
    Result<int> GetClinicTimes(qint64 patId) const;

private:
    struct Attempt; // what one run of opening a visit wrote
    Result<OpenedVisit> openAndSave(const VisitRequest &request, const Consultation *consultation);
    Result<OpenedVisit> openOnce(const VisitRequest &request, const Consultation *consultation, const QString &number,
                                 bool renumber);
    Result<OpenedVisit> openIn(const Transaction &work, const VisitRequest &request, const QString &number,
                               bool renumber, Attempt *attempt) const;
    Result<qint64> insertPatient(const Transaction &work, const PatientEntry &entry) const;
    Result<void> saveIn(const Transaction &work, const OpenedVisit &visit, const Consultation &consultation) const;
    Result<OpenedVisit> confirmOpened(const Attempt &attempt, const Failure &failure) const;
    Result<QList<Patient>> patients(const Sql &sql) const;
    QVariant encipher(const QString &text) const;

    TDMServer &m_db;
    const TextCipher &m_cipher;
    Staff m_staff;
    Clock m_clock;
};

} // namespace records
