/*
 * Finds patients and visits of the staff member's clinic, opens visits, saves consultations into
 * them and corrects patient data. Each change runs in a transaction together with its audit entry,
 * and a step that fails hands its failure up through the transaction's body. Opening passes from
 * openAndSave through openOnce to openIn, a second time if the number was taken, and confirmOpened
 * settles a commit whose outcome is unknown. Phone and address are enciphered when written and
 * deciphered when read, so a phone search matches the plain numeric tail stored beside them.
 */
#include "records/RecordsService.h"

#include "data/Dialect.h"
#include "data/TDMServer.h"
#include "data/TextCipher.h"
#include "data/Transaction.h"
#include "records/AuditLog.h"
#include "records/PatentMedicineStore.h"
#include "records/RecordTexts.h"

#include <QLoggingCategory>
#include <QUuid>

// The category's default threshold is warning, so the qCInfo lines below stay silent until logging
// rules enable them.
Q_LOGGING_CATEGORY(lcRecords, "cy.records", QtWarningMsg)

namespace records {

namespace {

using Fields = QList<std::pair<QString, QVariant>>;

// Both patient searches select these and patientOf reads them back by name, so the two must agree.
const QString PatientColumns = QStringLiteral("PatId, name, gender, age, tel, address, wrDate");

// The Missing kind lets confirmOpened tell a visit that is not there from a lookup that failed.
Failure missing(const QString &what)
{
    return Failure{what, Failure::Kind::Missing};
}

// Keeps the order of the list, as values() does, so that each column meets its own value. Fields
// name and age give "name, age".
QString columns(const Fields &fields)
{
    QStringList names;
    for (const auto &field : fields)
        names << field.first;
    return names.join(QStringLiteral(", "));
}

// "a = ?, b = ?" for an UPDATE.
QString assignments(const Fields &fields)
{
    QStringList set;
    for (const auto &field : fields)
        set << field.first + QStringLiteral(" = ?");
    return set.join(QStringLiteral(", "));
}

// The values a row holds in the columns of `like`.
Fields stored(const ResultSet &row, const Fields &like)
{
    // Only the names in `like` count, its values are ignored. The result has the same fields in
    // the same order as the new values, ready for audit::changes to compare.
    Fields out;
    for (const auto &field : like)
        out.append({field.first, row.value(field.first)});
    return out;
}

// In the order of columns() and assignments(). For an UPDATE, the values of the WHERE clause must
// be appended after these.
QVariantList values(const Fields &fields)
{
    QVariantList out;
    for (const auto &field : fields)
        out << field.second;
    return out;
}

} // namespace

QString likePrefix(QString prefix)
{
    // The backslash goes first, otherwise the ones added for % and _ would be doubled themselves.
    // "a_b" becomes "a\_b%", where only the last % is a wildcard. The statement must name the
    // backslash in its ESCAPE clause.
    prefix.replace(u'\\', QStringLiteral("\\\\"));
    prefix.replace(u'%', QStringLiteral("\\%"));
    prefix.replace(u'_', QStringLiteral("\\_"));
    return prefix + u'%';
}

// The number and patient of the last run of opening a visit, for finding out
// after a lost commit whether that run was stored.
struct RecordsService::Attempt
{
    // Stays empty until openIn has stored the visit row under its final number; confirmOpened
    // relies on that.
    QString outpatNum;
    qint64 patId = 0;
};

// The clock supplies the day for ages and registrations and the time in the visit number, so these
// follow the given clock and not the system's directly.
RecordsService::RecordsService(TDMServer &db, const TextCipher &cipher, Staff staff, Clock clock)
    : m_db(db)
    , m_cipher(cipher)
    , m_staff(staff)
    , m_clock(std::move(clock))
{
}

QVariant RecordsService::encipher(const QString &text) const
{
    return m_cipher.EnCrypt(text);
}

// The registration column is a parameter because a row joined with a visit has two dates called
// wrDate; visitByNumber passes the patient's under another name.
Patient patientOf(const ResultSet &row, const TextCipher &cipher, const QDate &today, const QString &registeredColumn)
{
    // A text that cannot be deciphered becomes an empty string, so one damaged phone does not lose
    // the whole list.
    const auto decipher = [&cipher](const QString &stored) { return cipher.DeCrypt(stored).value_or(QString()); };
    return {row.value(QStringLiteral("PatId")).toLongLong(), row.text(QStringLiteral("name")),
            row.text(QStringLiteral("gender")),
            CalaAge(row.integer(QStringLiteral("age")), row.value(registeredColumn).toDate(), today),
            decipher(row.text(QStringLiteral("tel"))), decipher(row.text(QStringLiteral("address")))};
}

Result<QList<Patient>> RecordsService::patients(const Sql &sql) const
{
    Result<ResultSet> rows = m_db.query(sql);
    if (!rows)
        return rows.failure();
    // Read once, so that all patients of one list are aged against the same day even across
    // midnight.
    const QDate today = m_clock().date();
    QList<Patient> found;
    for (ResultSet &row = *rows; !row.eof(); row.next())
        found.append(patientOf(row, m_cipher, today));
    return found;
}

Result<QList<Patient>> RecordsService::findByName(const QString &prefix, int limit) const
{
    // Ordered as the prefix index keeps the names, so that the first rows come
    // straight from it: a common surname's thousands of patients are not all
    // read and sorted, and no scan in another order passes the names before it.
    const Dialect &dialect = m_db.centralDialect();
    // The bound values follow the placeholders, with the limit last. An empty prefix becomes "%"
    // and lists the clinic's patients from the first name on, up to the limit.
    return patients(Sql(dialect.limitedByParameter(QStringLiteral("SELECT %1 FROM pat WHERE shopId = ? AND name LIKE ? ESCAPE '\\' ORDER BY %2, PatId")
                                                       .arg(PatientColumns, dialect.prefixOrder(QStringLiteral("name")))),
                        {m_staff.shopId, likePrefix(prefix.trimmed()), limit}));
}

Result<QList<Patient>> RecordsService::findByPhoneTail(const QString &fourDigits, int limit) const
{
    // phoneTail would also take the end of a longer number, so the length is tested here:
    // "5550034" finds nobody, "0034" searches for 34. Unusable input is an empty list, not a
    // failure.
    const QString digits = fourDigits.trimmed();
    const std::optional<int> tail = phoneTail(digits);
    if (!tail || digits.size() != 4)
        return QList<Patient>();
    // As by name: the patients of the tail first, then ordered.
    return patients(Sql(m_db.centralDialect().limitedByParameter(
                            QStringLiteral("WITH found AS MATERIALIZED (SELECT %1 FROM pat WHERE shopId = ? AND tel1 = ?) "
                                           "SELECT * FROM found ORDER BY name, PatId").arg(PatientColumns)),
                        {m_staff.shopId, *tail, limit}));
}

Result<OpenedVisit> RecordsService::openVisit(const VisitRequest &request)
{
    return openAndSave(request, nullptr);
}

Result<OpenedVisit> RecordsService::saveConsultation(const QString &outpatNum, qint64 patId, const Consultation &consultation)
{
    // Without a number there is no visit yet, so one is opened for the known patient with the
    // current user as its doctor, and the consultation is saved in the same transaction.
    if (outpatNum.isEmpty())
        return openAndSave({patId, std::nullopt, m_staff.userId}, &consultation);
    Result<OpenedVisit> saved = m_db.inTransaction<OpenedVisit>([&](Transaction &work) -> Result<OpenedVisit> {
        // Number, clinic and patient must all match, so a consultation cannot land in another
        // patient's visit. The row is read in the dialect's for-update form because the save
        // follows in this transaction.
        Result<ResultSet> row = work.read(Sql(work.dialect().forUpdate(QStringLiteral(
            "SELECT id, clinicTimes FROM his_reg_a WHERE outpatNum = ? AND shopId = ? AND patId = ?")),
                                              {outpatNum, m_staff.shopId, patId}));
        if (!row)
            return row.failure();
        if (row->recordCount() != 1)
            return missing(QStringLiteral("no open visit %1 of patient %2 in this clinic").arg(outpatNum).arg(patId));
        const OpenedVisit visit{row->value(QStringLiteral("id")).toLongLong(), outpatNum, patId,
                                row->integer(QStringLiteral("clinicTimes"))};
        if (Result<void> done = saveIn(work, visit, consultation); !done)
            return done.failure();
        return visit;
    });
    return saved;
}

// Opening a visit, and saving a consultation into it when one is given, is one
// transaction. The outpatient number is the clinic's form of the time; when another
// workstation of the clinic took it in the same second, the transaction runs once
// more with the number followed by "-" and the visit's own id, which nothing else holds.
Result<OpenedVisit> RecordsService::openAndSave(const VisitRequest &request, const Consultation *consultation)
{
    // The clock is read once, so the second run extends the very number that was taken instead of
    // a later one.
    const QString number = GetOutpatNum(QString::number(m_staff.shopId), m_clock());
    Result<OpenedVisit> opened = openOnce(request, consultation, number, false);
    // Only a uniqueness clash is worth a second run; other failures go straight to the caller. A
    // new patient is inserted again in that run, since the first run's transaction failed as a
    // whole.
    if (!opened && opened.failure().kind == Failure::Kind::UniqueViolation) {
        qCInfo(lcRecords) << "outpatient number taken, renumbering:" << number;
        opened = openOnce(request, consultation, number, true);
    }
    return opened;
}

Result<OpenedVisit> RecordsService::openOnce(const VisitRequest &request, const Consultation *consultation,
                                             const QString &number, bool renumber)
{
    // Fresh for each call, so a lost commit is never looked up under the number of the earlier
    // run.
    Attempt attempt;
    Result<OpenedVisit> opened = m_db.inTransaction<OpenedVisit>([&](Transaction &work) -> Result<OpenedVisit> {
        Result<OpenedVisit> visit = openIn(work, request, number, renumber, &attempt);
        // Covers two cases: a failed opening, and an opening with nothing to save into it.
        if (!visit || !consultation)
            return visit;
        if (Result<void> saved = saveIn(work, *visit, *consultation); !saved)
            return saved.failure();
        return visit;
    });
    // Unconfirmed means the commit may or may not have taken effect. Reporting it as a plain
    // failure could lead the user to open the same visit twice, so the database is asked first.
    if (!opened && opened.failure().kind == Failure::Kind::Unconfirmed)
        return confirmOpened(attempt, opened.failure());
    return opened;
}

Result<OpenedVisit> RecordsService::openIn(const Transaction &work, const VisitRequest &request, const QString &number,
                                           bool renumber, Attempt *attempt) const
{
    qint64 patId = request.patId;
    // A new patient's id comes from its insert and replaces request.patId, which counts only for a
    // patient already stored.
    if (request.newPatient) {
        Result<qint64> stored = insertPatient(work, *request.newPatient);
        if (!stored)
            return stored.failure();
        patId = *stored;
    } else {
        // Holds the patient until the end, so that two visits of one patient get two ordinals.
        Result<ResultSet> patient = work.read(Sql(work.dialect().forUpdate(
            QStringLiteral("SELECT PatId FROM pat WHERE PatId = ? AND shopId = ?")), {patId, m_staff.shopId}));
        if (!patient)
            return patient.failure();
        if (patient->eof())
            return missing(QStringLiteral("no patient %1 in this clinic").arg(patId));
    }

    // The final number of a renumbered visit contains the row's id, which exists only after the
    // insert. Until then a random UUID fills the column without clashing.
    const QString firstNumber = renumber ? QUuid::createUuid().toString(QUuid::WithoutBraces) : number;
    // The ordinal is worked out inside the statement: MAX over no rows is NULL, which COALESCE
    // turns into 0, so a first visit gets 1 and one after ordinals 1 to 3 gets 4. It runs as a
    // read because RETURNING delivers a row.
    Result<ResultSet> inserted = work.read(Sql(
        QStringLiteral("INSERT INTO his_reg_a (outpatNum, shopId, patId, drId, clinicTimes) "
                       "SELECT ?, ?, ?, ?, COALESCE(MAX(clinicTimes), 0) + 1 FROM his_reg_a WHERE shopId = ? AND patId = ? "
                       "RETURNING id, clinicTimes"),
        {firstNumber, m_staff.shopId, patId, request.doctorId, m_staff.shopId, patId}));
    if (!inserted)
        return inserted.failure();
    OpenedVisit visit{inserted->value(QStringLiteral("id")).toLongLong(), firstNumber, patId,
                      inserted->integer(QStringLiteral("clinicTimes"))};
    if (renumber) {
        // For clinic 42 on 6 May 2024 at 09:07:03 and row id 815 this gives
        // "240506_00042090703-815".
        visit.outpatNum = number + u'-' + QString::number(visit.visitId);
        Result<int> renamed = work.write(Sql(QStringLiteral("UPDATE his_reg_a SET outpatNum = ? WHERE id = ?"),
                                             {visit.outpatNum, visit.visitId}));
        if (!renamed)
            return renamed.failure();
    }
    *attempt = {visit.outpatNum, patId};

    // Built after any renaming, so the log holds the final number and not the UUID.
    audit::Entry entry{0, m_staff.shopId, m_staff.userId, {}, audit::VisitTable, visit.visitId, audit::Inserted, patId,
                       visit.outpatNum, {}};
    // The empty first list stands for the state before: the row did not exist, so there are no old
    // values to give.
    entry.changes = audit::changes({}, {{QStringLiteral("outpatNum"), visit.outpatNum},
                                        {QStringLiteral("patId"), patId},
                                        {QStringLiteral("drId"), request.doctorId},
                                        {QStringLiteral("clinicTimes"), visit.clinicTimes}});
    if (Result<void> logged = audit::append(work, entry); !logged)
        return logged.failure();
    return visit;
}

Result<qint64> RecordsService::insertPatient(const Transaction &work, const PatientEntry &entry) const
{
    // tel and tel1 must be written together, or the phone search would miss the patient. Age and
    // wrDate also form a pair: the current age is counted from the year of that date.
    const Fields fields{{QStringLiteral("name"), entry.name},
                        {QStringLiteral("gender"), entry.gender},
                        {QStringLiteral("age"), entry.age},
                        {QStringLiteral("tel"), encipher(entry.tel)},
                        {QStringLiteral("tel1"), entry.telTail},
                        {QStringLiteral("address"), encipher(entry.address)},
                        {QStringLiteral("wrDate"), m_clock().date()}};
    // Eight placeholders: the clinic, then the seven fields. A field added to the list needs one
    // more.
    Result<qint64> patId = work.insert(Sql(QStringLiteral("INSERT INTO pat (shopId, %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                                               .arg(columns(fields)),
                                           QVariantList{m_staff.shopId} + values(fields)),
                                       QStringLiteral("PatId"));
    if (!patId)
        return patId;
    // Logged from the same list that was stored, so phone and address reach the log enciphered.
    audit::Entry logged{0, m_staff.shopId, m_staff.userId, {}, audit::PatientTable, *patId, audit::Inserted, *patId, {},
                        audit::changes({}, fields)};
    if (Result<void> appended = audit::append(work, logged); !appended)
        return appended.failure();
    return patId;
}

Result<void> RecordsService::saveIn(const Transaction &work, const OpenedVisit &visit, const Consultation &consultation) const
{
    // This one list drives the SELECT, the UPDATE and the audit comparison, so a column added here
    // takes part in all three.
    const Fields now{{QStringLiteral("tcmDisease"), consultation.tcmDisease},
                     {QStringLiteral("symIds"), consultation.symIds},
                     {QStringLiteral("prContent"), consultation.prContent},
                     {QStringLiteral("fee"), consultation.fee.roundedYuan()}};
    // Must come before the UPDATE; read afterwards, old and new values would be equal and the log
    // would show no change.
    Result<ResultSet> before = work.read(Sql(QStringLiteral("SELECT %1 FROM his_reg_a WHERE id = ?").arg(columns(now)),
                                             {visit.visitId}));
    if (!before)
        return before.failure();
    // The four new values are bound first, then the three of the WHERE clause, as the placeholders
    // stand in the text.
    Result<int> changed = work.write(Sql(
        QStringLiteral("UPDATE his_reg_a SET %1 WHERE outpatNum = ? AND shopId = ? AND patId = ?").arg(assignments(now)),
        values(now) + QVariantList{visit.outpatNum, m_staff.shopId, visit.patId}));
    if (!changed)
        return changed.failure();
    // Neither zero rows nor several count as a save. The failure ends the transaction before the
    // order and the log are written.
    if (*changed != 1)
        return missing(QStringLiteral("the save of visit %1 changed %2 rows").arg(visit.outpatNum).arg(*changed));
    // The patent medicine order is keyed by the visit's number and patient and written in this
    // transaction, so visit and order are stored together or not at all.
    const OrderVisit orderVisit{m_staff.shopId, visit.outpatNum, visit.patId, m_staff.userId};
    if (Result<void> stored = work.writeAll(patentorder::saveStatements(consultation.patentMedicines, orderVisit)); !stored)
        return stored;
    // The audit result is the result of the save: a consultation that cannot be logged is not
    // stored.
    return audit::append(work, {0, m_staff.shopId, m_staff.userId, {}, audit::VisitTable, visit.visitId, audit::Saved,
                                visit.patId, visit.outpatNum, audit::changes(stored(*before, now), now)});
}

// The commit of the visit went with its connection: the visit is stored when
// its number is there with the patient of that run.
Result<OpenedVisit> RecordsService::confirmOpened(const Attempt &attempt, const Failure &failure) const
{
    // No number means the run never got as far as a stored visit row, so there is nothing to look
    // up and the first failure stands.
    if (attempt.outpatNum.isEmpty())
        return failure;
    Result<VisitRecord> stored = visitByNumber(attempt.outpatNum);
    // The number alone is no proof: another workstation may have taken it in the same second for
    // its own patient.
    if (stored && stored->visit.patId == attempt.patId) {
        qCInfo(lcRecords) << "visit stored before the connection went:" << attempt.outpatNum;
        return stored->visit;
    }
    if (!stored && stored.failure().kind != Failure::Kind::Missing)
        return failure; // still unknown
    // Reached when the number is absent or belongs to another patient's visit. Either way this
    // run's visit is known not to be stored, which is a firmer answer than the failure passed in.
    return Failure{QStringLiteral("the visit was not stored: %1").arg(failure.message)};
}

// The result is true when the row was changed and false when the entry equals what is stored; a
// patient who is not in this clinic is a failure.
Result<bool> RecordsService::correctPatient(qint64 patId, const PatientEntry &entry)
{
    return m_db.inTransaction<bool>([&](Transaction &work) -> Result<bool> {
        Result<ResultSet> row = work.read(Sql(work.dialect().forUpdate(QStringLiteral(
            "SELECT name, gender, age, tel, tel1, address, wrDate FROM pat WHERE PatId = ? AND shopId = ?")),
                                              {patId, m_staff.shopId}));
        if (!row)
            return row.failure();
        if (row->eof())
            return missing(QStringLiteral("no patient %1 in this clinic").arg(patId));

        // The stored age is the age in the year of registration.
        const QDate today = m_clock().date();
        QDate registered = row->value(QStringLiteral("wrDate")).toDate();
        int storedAge = row->integer(QStringLiteral("age"));
        // The years already added to the stored age when it is shown. Without a registration day
        // nothing is added.
        const int years = registered.isValid() ? today.year() - registered.year() : 0;
        // Registered in 2020 at 40, a patient shows 44 in 2024. Typing 44 leaves age and day
        // untouched, so a mere change of year is not logged as a correction; typing 46 stores 42
        // and keeps 2020.
        if (CalaAge(storedAge, registered, today).toInt() != entry.age) {
            storedAge = entry.age - years;
            // Counting back can pass zero: typing 3 in the same example gives -1. The typed age is
            // then stored as it is and counted from today, as it is when no registration day is
            // known.
            if (storedAge < 0 || !registered.isValid()) {
                storedAge = entry.age;
                registered = today;
            }
        }
        const Fields after{{QStringLiteral("name"), entry.name},
                           {QStringLiteral("gender"), entry.gender},
                           {QStringLiteral("age"), storedAge},
                           {QStringLiteral("tel"), encipher(entry.tel)},
                           {QStringLiteral("tel1"), entry.telTail},
                           {QStringLiteral("address"), encipher(entry.address)},
                           {QStringLiteral("wrDate"), registered}};
        // Old and new phone and address are handed over in enciphered form. An empty list means
        // nothing differs, and then neither the row nor the log is written.
        const QList<audit::FieldChange> changes = audit::changes(stored(*row, after), after);
        if (changes.isEmpty())
            return false;
        Result<int> changed = work.write(Sql(QStringLiteral("UPDATE pat SET %1 WHERE PatId = ? AND shopId = ?").arg(assignments(after)),
                                             values(after) + QVariantList{patId, m_staff.shopId}));
        if (!changed)
            return changed.failure();
        // The row was found above, so a count other than one is unexpected and fails the
        // transaction before anything is logged.
        if (*changed != 1)
            return missing(QStringLiteral("the correction of patient %1 changed %2 rows").arg(patId).arg(*changed));
        if (Result<void> logged = audit::append(work, {0, m_staff.shopId, m_staff.userId, {}, audit::PatientTable, patId,
                                                       audit::Corrected, patId, {}, changes});
            !logged)
            return logged.failure();
        return true;
    });
}

Result<StoredPatentOrder> RecordsService::patentMedicineOrder(const QString &outpatNum) const
{
    return patentorder::read(m_db, m_staff.shopId, outpatNum);
}

Result<VisitRecord> RecordsService::visitByNumber(const QString &outpatNum) const
{
    // Both tables have a wrDate: the visit's is its opening time, the patient's the day of
    // registration, renamed so that reading by name cannot mix them up. The inner join makes a
    // visit without a patient row count as missing.
    Result<ResultSet> row = m_db.query(Sql(
        QStringLiteral("SELECT v.id, v.outpatNum, v.drId, v.clinicTimes, v.wrDate, p.PatId, p.name, p.gender, p.age, "
                       "p.tel, p.address, p.wrDate AS registered "
                       "FROM his_reg_a v JOIN pat p ON p.PatId = v.patId WHERE v.outpatNum = ? AND v.shopId = ?"),
        {outpatNum, m_staff.shopId}));
    if (!row)
        return row.failure();
    if (row->eof())
        return missing(QStringLiteral("no visit %1 in this clinic").arg(outpatNum));
    const Patient patient = patientOf(*row, m_cipher, m_clock().date(), QStringLiteral("registered"));
    return VisitRecord{{row->value(QStringLiteral("id")).toLongLong(), row->text(QStringLiteral("outpatNum")),
                        patient.patId, row->integer(QStringLiteral("clinicTimes"))},
                       row->value(QStringLiteral("drId")).toLongLong(),
                       row->dateTime(QStringLiteral("wrDate")),
                       patient};
}

Result<TakenVisit> RecordsService::takeOver(const QString &outpatNum) const
{
    Result<VisitRecord> record = visitByNumber(outpatNum);
    if (!record)
        return record.failure();
    // Only a visit opened today is tied to its doctor. One from an earlier day can be taken by
    // others in the clinic, and the flag in the result tells the caller which case it is. Nothing
    // is written here.
    const bool today = record->opened.date() == m_clock().date();
    if (today && !m_staff.attends(record->doctorId))
        return Failure{QStringLiteral("这是其他医生的就诊，不能接诊"), Failure::Kind::Refused};
    return TakenVisit{*record, today};
}

Result<std::optional<OpenedVisit>> RecordsService::todaysVisit(qint64 patId) const
{
    // The newest visit since the start of the clock's day; the id decides between two opened at
    // the same moment.
    Result<ResultSet> row = m_db.query(Sql(
        m_db.centralDialect().limited(QStringLiteral("SELECT id, outpatNum, clinicTimes FROM his_reg_a WHERE shopId = ? AND patId = ? "
                                                     "AND wrDate >= ? ORDER BY wrDate DESC, id DESC"),
                                      1),
        {m_staff.shopId, patId, m_clock().date().startOfDay()}));
    if (!row)
        return row.failure();
    // No visit today is a success holding nullopt, so callers can tell it from a query that
    // failed.
    if (row->eof())
        return std::optional<OpenedVisit>();
    return std::optional<OpenedVisit>(OpenedVisit{row->value(QStringLiteral("id")).toLongLong(),
                                                  row->text(QStringLiteral("outpatNum")), patId,
                                                  row->integer(QStringLiteral("clinicTimes"))});
}

Result<int> RecordsService::GetClinicTimes(qint64 patId) const
{
    // A forecast only: openIn works the ordinal out again in its insert, so a visit opened in
    // between shifts it. MAX without GROUP BY gives one row even for a patient with no visits, so
    // there is no test for an empty result.
    Result<ResultSet> row = m_db.query(Sql(
        QStringLiteral("SELECT COALESCE(MAX(clinicTimes), 0) + 1 AS c FROM his_reg_a WHERE shopId = ? AND patId = ?"),
        {m_staff.shopId, patId}));
    if (!row)
        return row.failure();
    return row->integer(QStringLiteral("c"));
}

} // namespace records
