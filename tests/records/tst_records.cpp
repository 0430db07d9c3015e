// The records service on both servers: searching the clinic's patients, opening
// visits (new patients, returning ones, namesakes, numbers taken in the same
// second), saving consultations into exactly the open visit, correcting
// patients, and the audit entry of every change.
#include "RecordsFixture.h"

#include "data/DbConnection.h"
#include "records/AuditLog.h"

#include <QSqlQuery>
#include <QTest>

using records::Consultation;
using records::OpenedVisit;
using records::Patient;
using records::VisitRequest;

namespace {

// Keeps the order of the search result, so comparing the lists also checks the sorting.
QStringList names(const QList<Patient> &patients)
{
    QStringList out;
    for (const Patient &p : patients)
        out << p.name;
    return out;
}

// The list of patent medicines is left empty. Saving this consultation therefore also removes an
// order stored by an earlier save.
Consultation consultation(const QString &symIds, Money fee = Money::fromYuan(20))
{
    return {QStringLiteral("太阳中风"), symIds, QStringLiteral("1|1,9,0.50|7剂,水煎服,每日1剂,饭后,否&&"), fee, {}};
}

// The fields come back in the order the entry recorded them, and the tests compare that order too.
QStringList fieldsOf(const records::audit::Entry &entry)
{
    QStringList out;
    for (const records::audit::FieldChange &change : entry.changes)
        out << change.field;
    return out;
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // These rows are global test data, so each test function below runs once for each server row.
    void initTestCase_data() { testsupport::addServerRows(); }

    // Typed search text is a prefix, never a pattern or statement text; only the
    // clinic's patients come back, ordered and limited.
    void searchFindsTheClinicsPatientsOnly()
    {
        CY_SCRATCH_SERVER(s);
        RecordsFixture f(s);
        records::RecordsService clinic = f.service();
        // The names go in from 王12 down to 王01, so a result in insertion order would fail the
        // checks below. The padding to two digits makes text order equal number order.
        for (int i = 12; i >= 1; --i)
            QVERIFY(clinic.openVisit({0, f.entry(QStringLiteral("王%1").arg(i, 2, 10, QLatin1Char('0')))}));
        QVERIFY(clinic.openVisit({0, f.entry(QStringLiteral("张三"), QStringLiteral("13900000012"))}));
        // This name also begins with 王 but belongs to clinic 2. It must stay out of clinic 1's
        // results.
        QVERIFY(f.service(2).openVisit({0, f.entry(QStringLiteral("王二"))}));
        // Older rows may hold what the entry screens refuse today.
        QVERIFY(s.gateway().write(Sql("INSERT INTO pat (shopId, name, tel1) VALUES (1, '李_四', 1), (1, '李王四', 1), (1, '100%', 1)")));

        // Twelve patients of this clinic match and the limit is 10, so the list runs from 王01 to
        // 王10 and drops 王11 and 王12.
        const QList<Patient> wang = *clinic.findByName(QStringLiteral("王"));
        QCOMPARE(wang.size(), records::RecordsService::SearchLimit);
        QCOMPARE(wang.first().name, QStringLiteral("王01"));
        QCOMPARE(wang.last().name, QStringLiteral("王10"));
        QCOMPARE(wang.first().tel, QStringLiteral("13800001234"));
        QCOMPARE(wang.first().address, QStringLiteral("城关镇1号"));
        QCOMPARE(wang.first().age, QStringLiteral("40"));

        // As a LIKE wildcard the underscore would match any one character and bring back 李王四 as
        // well.
        QCOMPARE(names(*clinic.findByName(QStringLiteral("李_"))), QStringList{"李_四"});
        QCOMPARE(names(*clinic.findByName(QStringLiteral("100%"))), QStringList{"100%"});
        // No stored name begins with a percent sign, so the result is empty. Taken as a wildcard
        // it would return the clinic's patients up to the limit.
        QCOMPARE(names(*clinic.findByName(QStringLiteral("%"))), QStringList());
        QCOMPARE(names(*clinic.findByName(QStringLiteral("_"))), QStringList());
        // The last text ends in a single backslash, which could escape whatever follows it in a
        // pattern or literal. Each search must succeed and find nothing, because a failed
        // statement would also yield no patients.
        for (const QString hostile : {"王' OR '1'='1", "王'; DELETE FROM pat; --", "王\\"}) {
            Result<QList<Patient>> found = clinic.findByName(hostile);
            QVERIFY2(found, qPrintable(found.error()));
            QVERIFY(found->isEmpty());
        }

        QCOMPARE(names(*clinic.findByPhoneTail(QStringLiteral("0012"))), QStringList{"张三"});
        // Twelve patients share the tail 1234, so the limit of 10 holds for the phone search too.
        QCOMPARE(clinic.findByPhoneTail(QStringLiteral("1234"))->size(), 10);
        // A tail that is not exactly four digits gives an empty list and not a failure.
        for (const QString notATail : {"123", "12345", "12a4", "1 --"})
            QVERIFY(clinic.findByPhoneTail(notATail)->isEmpty());
        QCOMPARE(names(*f.service(2).findByPhoneTail(QStringLiteral("1234"))), QStringList{"王二"});
        // Twelve, 张三, clinic 2's 王二 and the three inserted directly make 17. The hostile searches
        // deleted nothing.
        QCOMPARE(f.count("pat"), 17);
    }

    // A new patient and the visit are one; the visit belongs to the row just
    // stored even when an older namesake has the same name, gender and phone tail.
    void newPatientOpensItsOwnVisit()
    {
        CY_SCRATCH_SERVER(s);
        RecordsFixture f(s);
        records::RecordsService clinic = f.service(1, 7);
        // A patient id of 0 asks for a new patient made from the entry. The last value is the
        // doctor of the visit.
        const Result<OpenedVisit> first = clinic.openVisit({0, f.entry(QStringLiteral("张三")), 3});
        QVERIFY2(first, qPrintable(first.error()));
        const Result<OpenedVisit> namesake = clinic.openVisit({0, f.entry(QStringLiteral("张三")), 0});
        QVERIFY2(namesake, qPrintable(namesake.error()));
        QVERIFY(namesake->patId != first->patId);
        // The namesake counts as a separate person, so the visits start again at 1.
        QCOMPARE(namesake->clinicTimes, 1);
        QCOMPARE(f.count("pat"), 2);
        QCOMPARE(f.visitValue(namesake->outpatNum, "patId").toLongLong(), namesake->patId);
        QCOMPARE(f.visitValue(first->outpatNum, "drId").toInt(), 3);
        // The doctor comes from the request even when it is 0. The signed-in user 7 is not put in
        // its place.
        QCOMPARE(f.visitValue(namesake->outpatNum, "drId").toInt(), 0);

        const Result<records::VisitRecord> record = clinic.visitByNumber(namesake->outpatNum);
        QVERIFY(record);
        QCOMPARE(record->patient.name, QStringLiteral("张三"));
        QCOMPARE(record->patient.tel, QStringLiteral("13800001234"));
        QCOMPARE(record->visit.visitId, namesake->visitId);
        // A visit number of another clinic is answered as missing, the same as a number that does
        // not exist.
        QCOMPARE(f.service(2).visitByNumber(namesake->outpatNum).failure().kind, Failure::Kind::Missing);
    }

    // Two openings of one clinic in one second: the second takes the clinic's
    // number followed by its visit id; both are stored, nothing is lost.
    void sameSecondNumbersStayUnique()
    {
        CY_SCRATCH_SERVER(s);
        RecordsFixture f(s);
        records::RecordsService clinic = f.service();
        // The number is the date 250307, an underscore, the clinic padded to five digits and the
        // time 140509. Clinic 12 below therefore gets 00012 in the same place.
        const QString number = QStringLiteral("250307_00001140509");
        QList<OpenedVisit> opened;
        // The fixture's clock is not moved between the openings, so all three ask for the same
        // number.
        for (const QString name : {"甲一", "乙二", "丙三"}) {
            const Result<OpenedVisit> visit = clinic.openVisit({0, f.entry(name)});
            QVERIFY2(visit, qPrintable(visit.error()));
            opened << *visit;
        }
        QCOMPARE(opened[0].outpatNum, number);
        // The visit id differs for each row, so the suffix separates any number of openings within
        // that second. A visit with id 2 would end in -2.
        QCOMPARE(opened[1].outpatNum, number + QStringLiteral("-%1").arg(opened[1].visitId));
        QCOMPARE(opened[2].outpatNum, number + QStringLiteral("-%1").arg(opened[2].visitId));
        // A taken number must not leave a second copy of the patient behind, so three openings
        // give exactly three patients.
        QCOMPARE(f.count("pat"), 3);
        QCOMPARE(f.count("his_reg_a"), 3);
        // Another clinic in the same second has its own number.
        QCOMPARE(f.service(12).openVisit({0, f.entry("丁四")})->outpatNum, QStringLiteral("250307_00012140509"));
    }

    void returningPatientGetsTheNextOrdinal()
    {
        CY_SCRATCH_SERVER(s);
        RecordsFixture f(s);
        records::RecordsService clinic = f.service();
        const qint64 patId = clinic.openVisit({0, f.entry(QStringLiteral("张三"))})->patId;
        // The result is the ordinal of the next visit, not the count so far: after one visit it is
        // 2.
        QCOMPARE(*clinic.GetClinicTimes(patId), 2);
        for (int ordinal = 2; ordinal <= 4; ++ordinal) {
            // Moving the clock gives each visit its own plain number, so this test does not depend
            // on the handling of taken numbers.
            f.now = f.now.addSecs(1);
            // With a patient id set, no entry is needed. The visit is attached to the stored
            // patient.
            const Result<OpenedVisit> visit = clinic.openVisit({patId});
            QVERIFY2(visit, qPrintable(visit.error()));
            QCOMPARE(visit->clinicTimes, ordinal);
        }
        const Result<std::optional<OpenedVisit>> today = clinic.todaysVisit(patId);
        // The outer check is that the query worked, the inner one that a visit was found. Of the
        // four visits of the day the latest is returned.
        QVERIFY(today && *today);
        QCOMPARE((*today)->clinicTimes, 4);

        // Another clinic cannot open a visit for this patient.
        QCOMPARE(f.service(2).openVisit({patId}).failure().kind, Failure::Kind::Missing);
        // The refused opening by clinic 2 left no visit row.
        QCOMPARE(f.count("his_reg_a"), 4);
    }

    // A save changes exactly the open visit of this clinic and patient, and
    // stores typed text as typed.
    void saveWritesTheOpenVisitOnly()
    {
        CY_SCRATCH_SERVER(s);
        RecordsFixture f(s);
        records::RecordsService clinic = f.service();
        const OpenedVisit mine = *clinic.openVisit({0, f.entry(QStringLiteral("张三"))});
        f.now = f.now.addSecs(1);
        const OpenedVisit other = *clinic.openVisit({0, f.entry(QStringLiteral("李四"))});

        Consultation hostile = consultation(QStringLiteral("0,12,3,1|5,40,3,0"), Money::fromFen(1250));
        // The quotes and statement text are compared unchanged after the save, so they must reach
        // the server as a value and not as part of a statement.
        hostile.tcmDisease = QStringLiteral("O'Brien's 证'); DROP TABLE his_reg_a; --");
        const Result<OpenedVisit> saved = clinic.saveConsultation(mine.outpatNum, mine.patId, hostile);
        QVERIFY2(saved, qPrintable(saved.error()));
        QCOMPARE(f.visitValue(mine.outpatNum, "tcmDisease").toString(), hostile.tcmDisease);
        QCOMPARE(f.visitValue(mine.outpatNum, "symIds").toString(), hostile.symIds);
        QCOMPARE(f.visitValue(mine.outpatNum, "prContent").toString(), hostile.prContent);
        QCOMPARE(f.visitValue(mine.outpatNum, "fee").toInt(), 13); // 12.50 rounds half away from zero
        // This visit was opened but not saved, so its findings must still be null.
        QVERIFY(f.visitValue(other.outpatNum, "symIds").isNull());

        // Another patient's number, another clinic, an unknown number: nothing changes.
        const Consultation later = consultation(QStringLiteral("0,99,3,1"));
        // The number exists in this clinic but belongs to another patient. Number, patient and
        // clinic must all match before a save writes.
        QCOMPARE(clinic.saveConsultation(other.outpatNum, mine.patId, later).failure().kind, Failure::Kind::Missing);
        QCOMPARE(f.service(2).saveConsultation(mine.outpatNum, mine.patId, later).failure().kind, Failure::Kind::Missing);
        QCOMPARE(clinic.saveConsultation(QStringLiteral("nothing"), mine.patId, later).failure().kind, Failure::Kind::Missing);
        // These findings are used by the three refused saves alone, so finding them anywhere would
        // show a stray write.
        QCOMPARE(f.count("his_reg_a", "symIds = ?", {later.symIds}), 0);
        // The one entry is from the first save. A refused save must not be logged as done.
        QCOMPARE(f.count("audit_log", "action = ?", {records::audit::Saved}), 1);
    }

    // Without an open visit the save opens one with its content, in one go.
    void saveWithoutVisitOpensOne()
    {
        CY_SCRATCH_SERVER(s);
        RecordsFixture f(s);
        records::RecordsService clinic = f.service(1, 7);
        const qint64 patId = clinic.openVisit({0, f.entry(QStringLiteral("张三"))})->patId;
        f.now = f.now.addSecs(60);
        // The empty visit number is what asks the save to open a visit for the patient.
        const Result<OpenedVisit> saved = clinic.saveConsultation({}, patId, consultation(QStringLiteral("0,12,3,1")));
        QVERIFY2(saved, qPrintable(saved.error()));
        QCOMPARE(saved->clinicTimes, 2);
        QCOMPARE(f.visitValue(saved->outpatNum, "symIds").toString(), QStringLiteral("0,12,3,1"));
        // No doctor is passed to a save, so the new visit gets the signed-in user, 7.
        QCOMPARE(f.visitValue(saved->outpatNum, "drId").toInt(), 7);
        QCOMPARE(f.visitValue(saved->outpatNum, "fee").toInt(), 20);
    }

    // The patent medicines go in with the save, under the visit's order number
    // and the saving doctor; a later save without them takes them back.
    void patentMedicinesAreStoredWithTheSave()
    {
        CY_SCRATCH_SERVER(s);
        RecordsFixture f(s);
        records::RecordsService clinic = f.service(1, 7);
        const OpenedVisit visit = *clinic.openVisit({0, f.entry(QStringLiteral("张三"))});
        Consultation withOrder = consultation(QStringLiteral("0,12,3,1"));
        withOrder.patentMedicines = {{QStringLiteral("201"), QStringLiteral("板蓝根颗粒"), QStringLiteral("1"), QStringLiteral("袋"),
                                      QStringLiteral("口服"), QStringLiteral("每日3次"), QStringLiteral("饭后"), QStringLiteral("2"),
                                      QStringLiteral("盒"), *Money::parse(QStringLiteral("12.50"))}};
        QVERIFY(clinic.saveConsultation(visit.outpatNum, visit.patId, withOrder));
        // The order number is the visit number followed by the character 3. One order row holds
        // the medicines of the visit.
        QCOMPARE(f.count("his_item_lst", "outpatNum = ? AND prNo = ?", {visit.outpatNum, visit.outpatNum + u'3'}), 1);
        QCOMPARE(f.count("his_item", "outpatNum = ? AND drId = 7 AND itemNum = 2", {visit.outpatNum}), 1);
        const Result<StoredPatentOrder> stored = clinic.patentMedicineOrder(visit.outpatNum);
        QVERIFY2(stored, qPrintable(stored.error()));
        // The rows must come back equal in every field, the price of 12.50 included.
        QCOMPARE(stored->rows, withOrder.patentMedicines);

        // This consultation has an empty medicine list. The save must remove the order row and its
        // item rows together, or items would remain without an order.
        QVERIFY(clinic.saveConsultation(visit.outpatNum, visit.patId, consultation(QStringLiteral("0,12,3,1"))));
        QCOMPARE(f.count("his_item_lst"), 0);
        QCOMPARE(f.count("his_item"), 0);
    }

    // Correcting a patient keeps the stored age the age of the registration year,
    // so that the shown age does not grow with every correction.
    void correctionKeepsTheAgeOfRegistration()
    {
        CY_SCRATCH_SERVER(s);
        RecordsFixture f(s);
        f.now = QDateTime(QDate(2020, 5, 1), QTime(9, 0));
        const qint64 patId = f.service().openVisit({0, f.entry(QStringLiteral("张三"), QStringLiteral("13800001234"),
                                                                QStringLiteral("男"), 30)})->patId;
        // Five calendar years after registration the stored age of 30 is shown as 35.
        f.now = QDateTime(QDate(2025, 3, 7), QTime(9, 0));
        records::RecordsService clinic = f.service();
        // Searches afresh on each call, so it sees the latest correction. An empty result gives an
        // empty age and fails the comparison instead of reading past the list.
        const auto shownAge = [&] { return clinic.findByName(QStringLiteral("张"))->value(0).age; };
        QCOMPARE(shownAge(), QStringLiteral("35"));

        // The 35 on the screen is turned back into the registration age of 30. The new phone
        // number is what makes this a change, reported as true.
        QCOMPARE(*clinic.correctPatient(patId, f.entry(QStringLiteral("张三"), QStringLiteral("13800005678"), QStringLiteral("男"), 35)), true);
        // The same entry again differs in nothing from the stored row, so the answer is false and
        // not a failure.
        QCOMPARE(*clinic.correctPatient(patId, f.entry(QStringLiteral("张三"), QStringLiteral("13800005678"), QStringLiteral("男"), 35)), false);
        QCOMPARE(shownAge(), QStringLiteral("35"));
        QCOMPARE(clinic.findByPhoneTail(QStringLiteral("5678"))->size(), 1);
        // The tail used for searching must follow the corrected phone, so the old one no longer
        // finds the patient.
        QVERIFY(clinic.findByPhoneTail(QStringLiteral("1234"))->isEmpty());

        QVERIFY(clinic.correctPatient(patId, f.entry(QStringLiteral("张三"), QStringLiteral("13800005678"), QStringLiteral("男"), 40)));
        QCOMPARE(shownAge(), QStringLiteral("40"));
        // An age of 40 entered in 2025 for a registration in 2020 is stored as 40 - 5 = 35.
        QCOMPARE(f.count("pat", "age = ?", {35}), 1);
        // Younger than the years since registration: registered again today.
        QVERIFY(clinic.correctPatient(patId, f.entry(QStringLiteral("张三"), QStringLiteral("13800005678"), QStringLiteral("男"), 3)));
        // Taking five years from 3 would give -2. With the registration moved to 2025 the age is
        // stored and shown as 3.
        QCOMPARE(shownAge(), QStringLiteral("3"));

        QCOMPARE(f.service(2).correctPatient(patId, f.entry(QStringLiteral("王五"))).failure().kind, Failure::Kind::Missing);
        QCOMPARE(f.count("pat", "name = ?", {"王五"}), 0);
    }

    // Who, when, which row and which fields, for every insert, correction and save.
    void everyChangeIsAudited()
    {
        CY_SCRATCH_SERVER(s);
        RecordsFixture f(s);
        records::RecordsService clinic = f.service(1, 7);
        const OpenedVisit visit = *clinic.openVisit({0, f.entry(QStringLiteral("张三")), 3});
        QVERIFY(clinic.correctPatient(visit.patId, f.entry(QStringLiteral("张三丰"))));
        QVERIFY(clinic.saveConsultation(visit.outpatNum, visit.patId, consultation(QStringLiteral("0,12,3,1"))));
        QVERIFY(clinic.saveConsultation(visit.outpatNum, visit.patId, consultation(QStringLiteral("0,12,3,1|5,40,3,0"))));

        const Result<QList<records::audit::Entry>> log = records::audit::ofPatient(s.gateway(), visit.patId);
        QVERIFY2(log, qPrintable(log.error()));
        // Opening the visit writes two entries, one for the patient and one for the visit. The
        // correction and the two saves add one each.
        QCOMPARE(log->size(), 5);
        const QList<records::audit::Entry> &e = *log;
        QCOMPARE(e[0].table, QStringLiteral("pat"));
        QCOMPARE(e[0].action, QStringLiteral("insert"));
        // The stored tail, tel1, is logged beside the full phone it is derived from.
        QCOMPARE(fieldsOf(e[0]), QStringList({"name", "gender", "age", "tel", "tel1", "address", "wrDate"}));
        QCOMPARE(e[1].table, QStringLiteral("his_reg_a"));
        QCOMPARE(e[1].rowId, visit.visitId);
        QCOMPARE(e[1].outpatNum, visit.outpatNum);
        // The doctor goes from no value to the 3 of the request. The entry's userId is 7, because
        // the log names who made the change and not whose visit it is.
        QCOMPARE(e[1].changes.value(2), (records::audit::FieldChange{"drId", QVariant(), 3}));
        QCOMPARE(e[2].action, QStringLiteral("correct"));
        // The other fields of the correction equal the stored ones, so the name alone is logged,
        // with its old and new value.
        QCOMPARE(e[2].changes, (QList<records::audit::FieldChange>{{"name", "张三", "张三丰"}}));
        QCOMPARE(fieldsOf(e[3]), QStringList({"tcmDisease", "symIds", "prContent", "fee"}));
        // The second save repeats the disease, prescription and fee of the first. The findings are
        // the one field that changed.
        QCOMPARE(fieldsOf(e[4]), QStringList{"symIds"});
        for (const records::audit::Entry &entry : e) {
            QCOMPARE(entry.userId, 7);
            QCOMPARE(entry.shopId, 1);
            // The fixture's clock stands in 2025, so a time taken from it would fall far outside
            // the two minutes allowed.
            QVERIFY(qAbs(entry.at.secsTo(QDateTime::currentDateTime())) < 120); // the server's clock, not the workstation's
        }
        // The visit's insert and its two saves carry its number. The patient's insert and
        // correction do not.
        QCOMPARE(records::audit::ofVisit(s.gateway(), visit.outpatNum)->size(), 3);
    }

    // The servers themselves refuse to change or delete the log.
    void auditLogOnlyGrows()
    {
        CY_SCRATCH_SERVER(s);
        RecordsFixture f(s);
        QVERIFY(f.service().openVisit({0, f.entry(QStringLiteral("张三"))}));
        const int entries = f.count("audit_log");
        QCOMPARE(entries, 2);
        // A connection of its own bypasses the service, so the refusals must come from the
        // database itself.
        auto admin = s.connect();
        QString error;
        QVERIFY(admin->open(&error));
        QSqlQuery query(admin->database());
        QVERIFY(!admin->exec(query, Sql("UPDATE audit_log SET userId = 1"), &error));
        // The text is checked because some other error, such as a misspelt column, would also make
        // the statement fail.
        QVERIFY2(error.contains(QLatin1String("append-only")), qPrintable(error));
        QVERIFY(!admin->exec(query, Sql("DELETE FROM audit_log"), &error));
        // In PostgreSQL a TRUNCATE does not fire DELETE triggers, so it needs its own refusal and
        // its own check.
        if (s.isPostgres())
            QVERIFY(!admin->exec(query, Sql("TRUNCATE audit_log"), &error));
        // The same number of entries still with user 7 shows that neither the update to user 1 nor
        // the deletion took hold.
        QCOMPARE(f.count("audit_log", "userId = ?", {7}), entries);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
