// The visit list and the medical records on both servers: what the search
// text asks for, the listed visits and the total of every matching visit, the
// doctor rule of taking a visit over, the patient's visits in the current table
// and the yearly archives, and return-visit results stored where the visit is.
#include "RecordsFixture.h"

#include "data/DbConnection.h"
#include "data/Schema.h"
#include "records/MedicalRecords.h"
#include "records/VisitArchive.h"
#include "records/VisitList.h"
#include "support/FaultPlans.h"

#include <QTest>

using records::MedicalRecordStore;
using records::RecordYear;
using records::VisitFilter;
using records::VisitListStore;

namespace {

// A visit of a stored patient at a chosen time, written as another workstation would have.
bool addVisit(testsupport::ScratchServer &s, const QString &number, qint64 patId, const QDateTime &at,
              qint64 drId = 0, int fee = 0, qint64 shopId = 1, const QString &table = QStringLiteral("his_reg_a"))
{
    // The table name is put in with arg because SQL placeholders bind only values; everything else
    // is bound. There are seven columns but six placeholders: clinicTimes is a literal 0, which
    // the listing test needs to see shown as a first visit. The bound values follow the column
    // order, so shopId comes second although it is a late parameter of this function.
    return s.gateway().write(Sql(QStringLiteral("INSERT INTO %1 (outpatNum, shopId, patId, drId, clinicTimes, fee, wrDate) "
                                                "VALUES (?, ?, ?, ?, 0, ?, ?)").arg(table),
                                 {number, shopId, patId, drId, fee, at}))
        .ok();
}

// Creates the archive of a year; answers what went wrong, empty when nothing did.
QString createArchive(testsupport::ScratchServer &s, int year)
{
    QString error;
    // The archive is made over a connection of its own, which closes on return. The tests then
    // reach its tables through the gateway as tcm_<year>.his_reg_a.
    const std::unique_ptr<DbConnection> setup = s.connect();
    if (Schema(*setup, Schema::Target::Central).createArchive(s.config().sqliteDir, year, &error))
        return {};
    // An empty answer means success to the callers, so a failure that left no error text still has
    // to answer with something.
    return error.isEmpty() ? QStringLiteral("no archive of %1").arg(year) : error;
}

// A patient of a clinic, stored without a visit.
qint64 addPatient(RecordsFixture &f, testsupport::ScratchServer &s, const QString &name, const QString &tel, qint64 shopId = 1)
{
    // The service stores a patient only along with a visit here, so one is opened for its patient
    // id and its row deleted again. Age, address and the other details come from the fixture's
    // entry, not from the caller.
    const records::OpenedVisit visit = *f.service(shopId).openVisit({0, f.entry(name, tel)});
    // Without this delete the opening visit would turn up in the listings, totals and row counts
    // that the tests compare exactly.
    if (!s.gateway().write(Sql(QStringLiteral("DELETE FROM his_reg_a WHERE id = ?"), {visit.visitId})))
        return 0;
    return visit.patId;
}

// Keeps the order of the listing, so a comparison with the result checks the sorting as well as
// which visits were found.
QStringList numbers(const QList<records::ListedVisit> &visits)
{
    QStringList out;
    for (const records::ListedVisit &v : visits)
        out << v.outpatNum;
    return out;
}

// The same for the visits of one patient's medical records, where the order also shows that the
// pages join up.
QStringList numbers(const QList<records::RecordVisit> &visits)
{
    QStringList out;
    for (const records::RecordVisit &v : visits)
        out << v.outpatNum;
    return out;
}

} // namespace

// Tests that touch the database declare a scratch server and a fixture of their own. Their
// expected counts, such as one row left in his_reg_a after archiving, hold only while the tables
// contain nothing but what that test wrote.
class TestVisitList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows added here are global test data: Qt Test runs every test function once for each of
    // them, and a function with its own data once for each pairing of a global row with a local
    // one.
    void initTestCase_data() { testsupport::addServerRows(); }

    void searchText_data()
    {
        // The text goes in; kind, tail and prefix are what the filter must hold. Fields that a
        // kind does not use are expected at 0 or empty, so a refused text leaves nothing behind
        // that could still be searched for.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("tail");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("blank") << "  " << int(VisitFilter::Kind::Day) << 0 << "";
        QTest::newRow("one digit") << "1" << int(VisitFilter::Kind::Nothing) << 0 << "";
        QTest::newRow("digit and statement text") << "1 --" << int(VisitFilter::Kind::Nothing) << 0 << "";
        // The length alone does not make a phone tail: this has four characters and starts with a
        // digit, but is neither a tail nor taken as a name.
        QTest::newRow("four characters, not digits") << "12ab" << int(VisitFilter::Kind::Nothing) << 0 << "";
        QTest::newRow("five digits") << "12345" << int(VisitFilter::Kind::Nothing) << 0 << "";
        QTest::newRow("four digits") << "1234" << int(VisitFilter::Kind::PhoneTail) << 1234 << "";
        // The tail is kept as a number, so 0042 becomes 42 and its leading zeros are gone.
        // Whatever it is compared with has to be a number too.
        QTest::newRow("leading zero") << "0042" << int(VisitFilter::Kind::PhoneTail) << 42 << "";
        QTest::newRow("name") << "张" << int(VisitFilter::Kind::NamePrefix) << 0 << "张";
        // A text that does not begin with a digit is a name prefix, taken whole and unchanged.
        // Statement text is not filtered out here; it must be harmless as a value in the query.
        QTest::newRow("quote") << "' OR 1=1 --" << int(VisitFilter::Kind::NamePrefix) << 0 << "' OR 1=1 --";
    }

    // A text that begins with a digit asks for a phone tail only as exactly four digits.
    void searchText()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(int, tail);
        QFETCH(QString, prefix);
        // The date belongs to the blank search, which asks for one day. It is not compared here;
        // the listing tests below show its effect.
        const VisitFilter filter = VisitFilter::fromText(text, QDate(2025, 3, 7));
        // The kind is compared as an int, matching its data column, so a failure prints both
        // numbers.
        QCOMPARE(int(filter.kind), kind);
        QCOMPARE(filter.phoneTail, tail);
        QCOMPARE(filter.namePrefix, prefix);
    }

    // Searches list the clinic's visits across days, newest first; nothing of
    // another clinic, whatever the text.
    void searchesListTheClinicsVisitsOnly()
    {
        CY_SCRATCH_SERVER(s);
        RecordsFixture f(s);
        const qint64 zhang = addPatient(f, s, QStringLiteral("张三"), QStringLiteral("13800001234"));
        const qint64 li = addPatient(f, s, QStringLiteral("李四"), QStringLiteral("13900005678"));
        // This patient of clinic 2 shares the phone tail 1234 and the first character of the name
        // with 张三. Both searches would find the patient if either of them forgot the clinic.
        const qint64 elsewhere = addPatient(f, s, QStringLiteral("张五"), QStringLiteral("13700001234"), 2);
        const QDateTime day = f.now;
        // Fees tell the visits apart in the totals: the phone search must give 50 + 20 = 70 and
        // the blank one 20 + 7 = 27, while the 1000 of clinic 2 would stand out in either. Visit b
        // lies an hour back and must still be of the same day, so the fixture's clock has to stand
        // at least an hour past midnight.
        QVERIFY(addVisit(s, "a", zhang, day.addDays(-30), 0, 50));
        QVERIFY(addVisit(s, "b", zhang, day.addSecs(-3600), 0, 20));
        QVERIFY(addVisit(s, "c", li, day.addSecs(-60), 0, 7));
        QVERIFY(addVisit(s, "x", elsewhere, day, 0, 1000, 2));
        // The store asks the lambda for the time, and the lambda reads f.now by reference, so the
        // store follows the fixture's clock and not the machine's.
        const VisitListStore clinic(s.gateway(), f.cipher, 1, [&] { return f.now; });

        // Dereferences the result at once, so this helper is only for searches that must succeed.
        // A search that finds nothing is still a success, with an empty listing.
        const auto listed = [&](const QString &text) { return *clinic.list(VisitFilter::fromText(text, day.date())); };
        QCOMPARE(numbers(listed("1234").visits), QStringList({"b", "a"}));
        QCOMPARE(listed("1234").total, qint64(70));
        QCOMPARE(numbers(listed("张").visits), QStringList({"b", "a"}));
        // A blank text lists the day only: a, from 30 days ago, drops out, and c of 李四 comes in.
        QCOMPARE(numbers(listed("").visits), QStringList({"c", "b"}));
        QCOMPARE(listed("").total, qint64(27));
        // The first three begin with a digit without being a phone tail, so they ask for nothing.
        // The last two are name prefixes: a percent sign must not act as a wildcard that matches
        // every name, and the quote must not end the string it is compared in.
        for (const QString text : {"1", "1 --", "12ab", "%", "张' OR '1'='1"}) {
            const records::VisitListing nothing = listed(text);
            QVERIFY2(nothing.visits.isEmpty(), qPrintable(text));
            QCOMPARE(nothing.total, qint64(0));
        }

        // Checks that a listed row carries the patient's details in readable form. Address and age
        // were never passed in this test; they are the fixture's entry.
        const records::ListedVisit b = listed("1234").visits.first();
        QCOMPARE(b.patient.name, QStringLiteral("张三"));
        QCOMPARE(b.patient.tel, QStringLiteral("13800001234"));
        QCOMPARE(b.patient.address, QStringLiteral("城关镇1号"));
        QCOMPARE(b.patient.age, QStringLiteral("40"));
        QCOMPARE(b.clinicTimes, 1); // a stored 0 shows as the first visit
        // The time shown is the wrDate that was written, an hour before the fixture's clock.
        QCOMPARE(b.opened, day.addSecs(-3600));
    }

    // The total covers every visit of the day, not only the rows shown; a day
    // without visits totals 0.
    void totalCoversEveryVisitOfTheDay()
    {
        CY_SCRATCH_SERVER(s);
        RecordsFixture f(s);
        const qint64 patId = addPatient(f, s, QStringLiteral("张三"), QStringLiteral("13800001234"));
        // Counting from a fixed 08:00 keeps every visit within one day wherever the fixture's
        // clock stands: the last one, 104 minutes later, is at 09:44.
        const QDateTime morning(f.now.date(), QTime(8, 0));
        // The numbers are padded to three digits, v000 to v104, and the times rise with them, so
        // v104 is the newest. At 3 each the fees sum to 105 * 3 = 315.
        for (int i = 0; i < 105; ++i)
            QVERIFY(addVisit(s, QStringLiteral("v%1").arg(i, 3, 10, QLatin1Char('0')), patId, morning.addSecs(i * 60), 0, 3));
        // Guards the upper end of the day: if later days slipped in, the total would be 1315 and
        // this visit would come first.
        QVERIFY(addVisit(s, "tomorrow", patId, morning.addDays(1), 0, 1000));
        const VisitListStore clinic(s.gateway(), f.cipher, 1, [&] { return f.now; });

        const records::VisitListing day = *clinic.list(VisitFilter::fromText({}, f.now.date()));
        // The rows stop at ShownVisits, while matching and total below still count all 105. A
        // total added up from the rows shown would fall short.
        QCOMPARE(day.visits.size(), VisitListStore::ShownVisits);
        QCOMPARE(day.matching, 105);
        QCOMPARE(day.total, qint64(315));
        QCOMPARE(day.visits.first().outpatNum, QStringLiteral("v104"));

        // The day before has no rows at all. The listing must still succeed, with a total of 0 and
        // not a failure or an undefined value.
        const records::VisitListing empty = *clinic.list(VisitFilter::fromText({}, f.now.date().addDays(-1)));
        QVERIFY(empty.visits.isEmpty());
        QCOMPARE(empty.total, qint64(0));
    }

    // Only the visit's own doctor takes a visit of today over; an earlier
    // day's visit is taken without an open visit.
    void takingOverFollowsTheDoctorRule()
    {
        CY_SCRATCH_SERVER(s);
        RecordsFixture f(s);
        const qint64 patId = addPatient(f, s, QStringLiteral("张三"), QStringLiteral("13800001234"));
        // All four visits have the same patient and clinic, so only the doctor and the day decide.
        // Doctor 0 stands for nobody yet. The first three must fall on today, so the clock has to
        // be at least three minutes past midnight.
        QVERIFY(addVisit(s, "mine", patId, f.now.addSecs(-60), 7));
        QVERIFY(addVisit(s, "nobodys", patId, f.now.addSecs(-120), 0));
        QVERIFY(addVisit(s, "others", patId, f.now.addSecs(-180), 99));
        QVERIFY(addVisit(s, "others earlier", patId, f.now.addDays(-1), 99));
        // The service acts for clinic 1 and doctor 7, which makes the first visit the doctor's own
        // and those of doctor 99 someone else's.
        const records::RecordsService doctor = f.service(1, 7);

        QVERIFY(doctor.takeOver("mine")->open);
        // A visit without a doctor can be taken over by whoever asks, just like one's own.
        QVERIFY(doctor.takeOver("nobodys")->open);
        // Refused is its own kind of failure, apart from Missing, and its text is worded for the
        // user.
        const Result<records::TakenVisit> refused = doctor.takeOver("others");
        QCOMPARE(refused.failure().kind, Failure::Kind::Refused);
        QCOMPARE(refused.error(), QStringLiteral("这是其他医生的就诊，不能接诊"));
        // The same foreign doctor as in the refused case, but a day earlier: the call succeeds and
        // hands over the record, while open stays empty.
        const Result<records::TakenVisit> earlier = doctor.takeOver("others earlier");
        QVERIFY(earlier);
        QVERIFY(!earlier->open);
        QCOMPARE(earlier->record.patient.name, QStringLiteral("张三"));
        // Doctor 7 matches here, yet the visit belongs to clinic 1. For clinic 2 it does not
        // exist, so the answer is Missing and not Refused.
        QCOMPARE(f.service(2, 7).takeOver("mine").failure().kind, Failure::Kind::Missing);
    }

    void yearText_data()
    {
        // An empty table stands for a text that names no year. A table name cannot be bound as a
        // value and has to be written into the statement, so the parsing must let nothing else
        // through.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("table");
        QTest::newRow("this year") << "今年" << "his_reg_a";
        QTest::newRow("archive") << "2025" << "tcm_2025.his_reg_a";
        QTest::newRow("statement text") << "2025.his_reg_a; DROP TABLE pat" << "";
        QTest::newRow("three digits") << "202" << "";
        QTest::newRow("letters") << "abcd" << "";
        // These are full-width digits, which QChar::isDigit accepts as well. Only the ASCII digits
        // 0 to 9 may pass.
        QTest::newRow("wide digits") << "２０２５" << "";
    }

    // Only "今年" and four digits name a table.
    void yearText()
    {
        QFETCH(QString, text);
        QFETCH(QString, table);
        const std::optional<RecordYear> year = RecordYear::fromText(text);
        // A refused text compares as a null QString, which equals the empty string in the data.
        QCOMPARE(year ? year->visitTable() : QString(), table);
        // An accepted year must give back the text it was read from, so it can be shown and parsed
        // again.
        if (year)
            QCOMPARE(year->text(), text);
    }

    // The records of a patient in the current table and in an archive, a page at
    // a time; a year without an archive has no visits; a return-visit result is
    // stored where the visit is, apostrophes and all.
    void recordsAndReturnVisitsAcrossArchives()
    {
        CY_SCRATCH_SERVER(s);
        RecordsFixture f(s);
        // The archive has to exist before visits can be written to its table below.
        const QString archived = createArchive(s, 2024);
        QVERIFY2(archived.isEmpty(), qPrintable(archived));
        const qint64 patId = addPatient(f, s, QStringLiteral("张三"), QStringLiteral("13800001234"));
        const qint64 other = addPatient(f, s, QStringLiteral("李四"), QStringLiteral("13900005678"));
        const QDateTime start(QDate(2025, 1, 2), QTime(9, 0));
        // Visits n00 to n15 lie a day apart, from 2 to 17 January 2025. With pages of 14, newest
        // first, page one holds n15 to n02 and page two the remaining n01 and n00.
        for (int i = 0; i < 16; ++i)
            QVERIFY(addVisit(s, QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), patId, start.addDays(i)));
        QVERIFY(addVisit(s, "other", other, start));
        QVERIFY(addVisit(s, "old", patId, QDateTime(QDate(2024, 6, 1), QTime(10, 0)), 0, 0, 1, "tcm_2024.his_reg_a"));
        // The same patient and year but clinic 2, to show that the archive is filtered by clinic
        // too, both when reading and when storing a result.
        QVERIFY(addVisit(s, "old elsewhere", patId, QDateTime(QDate(2024, 6, 2), QTime(10, 0)), 0, 0, 2, "tcm_2024.his_reg_a"));
        const MedicalRecordStore records(s.gateway(), f.cipher, 1);

        const QList<RecordYear> years = *records.years();
        // The current table comes first, followed by the archives that exist.
        QCOMPARE(years, QList<RecordYear>({RecordYear::current(), RecordYear::archive(2024)}));
        const QList<records::RecordVisit> first = *records.visits(patId, RecordYear::current(), 0, 14);
        QCOMPARE(first.size(), 14);
        QCOMPARE(first.first().outpatNum, QStringLiteral("n15"));
        // The third argument is the number of visits to skip and the fourth the page size, so
        // skipping 14 leaves two.
        QCOMPARE(numbers(*records.visits(patId, RecordYear::current(), 14, 14)), QStringList({"n01", "n00"}));
        QCOMPARE(numbers(*records.visits(patId, RecordYear::archive(2024), 0, 14)), QStringList{"old"});
        // Reading a year that has no archive is a success without visits. Writing to it, further
        // down, has to fail.
        const Result<QList<records::RecordVisit>> missing = records.visits(patId, RecordYear::archive(2019), 0, 14);
        QVERIFY2(missing, qPrintable(missing.error()));
        QVERIFY(missing->isEmpty());

        // The apostrophe would end a quoted string and turn the rest into a statement. It has to
        // come back unchanged, character for character.
        const QString result = QStringLiteral("好转'); DELETE FROM pat; --");
        QVERIFY(records.saveReturnVisit(RecordYear::archive(2024), "old", result, 7));
        QCOMPARE(records.visits(patId, RecordYear::archive(2024), 0, 14)->first().returnPhone, result);
        QCOMPARE(records.record(RecordYear::archive(2024), "old")->returnPhone, result);
        // The result went to the archive alone: no row of the current table received one.
        QCOMPARE(f.count("his_reg_a", "returnPhone IS NOT NULL"), 0);
        // Storing a result also leaves exactly one entry in the audit log, under the visit's
        // number.
        QCOMPARE(f.count("audit_log", "action = ? AND outpatNum = ?", {"return", "old"}), 1);
        QVERIFY(records.saveReturnVisit(RecordYear::current(), "n03", QStringLiteral("痊愈"), 7));
        QCOMPARE(f.visitValue("n03", "returnPhone").toString(), QStringLiteral("痊愈"));

        // A visit that is not in that table, or not of this clinic, is not reported stored.
        QCOMPARE(records.saveReturnVisit(RecordYear::current(), "old", result, 7).failure().kind, Failure::Kind::Missing);
        // The visit is in this archive and has the right patient, but it is another clinic's, so
        // it counts as not there.
        QCOMPARE(records.saveReturnVisit(RecordYear::archive(2024), "old elsewhere", result, 7).failure().kind,
                 Failure::Kind::Missing);
        // With no table to write to, the call must not answer that the result was stored.
        QVERIFY(!records.saveReturnVisit(RecordYear::archive(2019), "old", result, 7));
        // The refusals above, and the reading of a year without an archive, are ordinary answers
        // and must not reach the error reports.
        QCOMPARE(s.errors().reports.size(), 0);
    }

    // A closed year's visits move into its archive at once, ids and all; the
    // current year stays.
    void archivingMovesAClosedYear()
    {
        CY_SCRATCH_SERVER(s);
        RecordsFixture f(s);
        const QString archived = createArchive(s, 2024);
        QVERIFY2(archived.isEmpty(), qPrintable(archived));
        const qint64 patId = addPatient(f, s, QStringLiteral("张三"), QStringLiteral("13800001234"));
        // The three visits sit on the edges of 2024: its first instant, its last second, and the
        // first instant of 2025, which must stay behind. The second one is clinic 2's and moves as
        // well, since archiving takes a year and no clinic.
        QVERIFY(addVisit(s, "first day", patId, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 7, 30));
        QVERIFY(addVisit(s, "last day", patId, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), 0, 0, 2));
        QVERIFY(addVisit(s, "new year", patId, QDateTime(QDate(2025, 1, 1), QTime(0, 0))));
        // Read before the move, to compare with the archived row, which must keep its id.
        const qint64 firstId = f.visitValue("first day", "id").toLongLong();

        // The date passed in decides which years are over. By the fixture's clock 2025 is still
        // running, so nothing of it may be moved.
        QCOMPARE(records::archiveVisits(s.gateway(), 2025, f.now.date()).failure().message,
                 QStringLiteral("2025 is not a closed year"));
        // The answer is the number of visits moved, here those of both clinics.
        QCOMPARE(*records::archiveVisits(s.gateway(), 2024, f.now.date()), 2);
        QCOMPARE(f.count("his_reg_a"), 1);
        QCOMPARE(f.count("tcm_2024.his_reg_a"), 2);
        QCOMPARE(f.count("tcm_2024.his_reg_a", "id = ? AND fee = 30 AND drId = 7", {firstId}), 1);
        const MedicalRecordStore records(s.gateway(), f.cipher, 1);
        // The store reads for clinic 1, so of the two archived visits it shows only one.
        QCOMPARE(numbers(*records.visits(patId, RecordYear::archive(2024), 0, 14)), QStringList{"first day"});
        QCOMPARE(numbers(*records.visits(patId, RecordYear::current(), 0, 14)), QStringList{"new year"});
        // Archiving the same year again finds nothing left and answers 0, so repeating it does no
        // harm.
        QCOMPARE(*records::archiveVisits(s.gateway(), 2024, f.now.date()), 0);
    }

    void writesUnderFaults_data()
    {
        // The text picks the write to run in the chain of conditions below; "archive" is the
        // branch left when neither return visit matches.
        QTest::addColumn<QString>("write");
        QTest::newRow("return visit") << "return";
        QTest::newRow("return visit in an archive") << "archived return";
        QTest::newRow("archiving a year") << "archive";
    }

    // Every statement of a return visit or of archiving made to fail in turn:
    // not reported done, and the visits and the audit log stay as they were.
    void writesUnderFaults()
    {
        QFETCH(QString, write);
        CY_SCRATCH_SERVER(s);
        RecordsFixture f(s);
        const QString archived = createArchive(s, 2024);
        QVERIFY2(archived.isEmpty(), qPrintable(archived));
        const qint64 patId = addPatient(f, s, QStringLiteral("张三"), QStringLiteral("13800001234"));
        // One set of rows serves all three writes: "now" takes the current result, "old" the
        // archived one, and "last year" is the visit of the current table that archiving moves.
        QVERIFY(addVisit(s, "now", patId, f.now));
        QVERIFY(addVisit(s, "last year", patId, QDateTime(QDate(2024, 6, 1), QTime(10, 0))));
        QVERIFY(addVisit(s, "old", patId, QDateTime(QDate(2024, 3, 1), QTime(10, 0)), 0, 0, 1, "tcm_2024.his_reg_a"));
        const MedicalRecordStore records(s.gateway(), f.cipher, 1);
        // Puts both visit tables and the audit log into one text, ordered by id so that equal
        // contents give equal text. A result stored without its audit entry, or a visit copied but
        // not deleted, would change it.
        const auto stored = [&] {
            const QString visits = QStringLiteral("SELECT id, outpatNum, returnPhone FROM %1 ORDER BY id");
            return testsupport::rowsText(s.gateway().query(Sql(visits.arg("his_reg_a"))))
                + testsupport::rowsText(s.gateway().query(Sql(visits.arg("tcm_2024.his_reg_a"))))
                + testsupport::rowsText(s.gateway().query(Sql("SELECT id, action, outpatNum FROM audit_log ORDER BY id")));
        };
        const QString before = stored();
        int failed = 0;
        // The first callback runs the write under a fault plan and answers whether it was reported
        // done. The second answers whether the tables are unchanged.
        const QString fault = testsupport::failEachStatement(
            [&](const DbConnection::FaultPlan &plan) {
                // The write ends with its commit: refreshing the planner's statistics
                // after archiving is not part of it.
                bool committed = false;
                // Wraps the plan it is given so that it sees only the statements up to the commit.
                s.gateway().setCentralFaultPlan([&](const QString &statement) {
                    if (committed)
                        return DbConnection::Fault::None;
                    // The flag is set before the plan is asked, so COMMIT itself can still be made
                    // to fail, and only the statements after it pass untouched.
                    committed = statement == QLatin1String("COMMIT");
                    return plan(statement);
                });
                const bool done = write == "return"            ? records.saveReturnVisit(RecordYear::current(), "now", "好转", 7).ok()
                    : write == "archived return" ? records.saveReturnVisit(RecordYear::archive(2024), "old", "好转", 7).ok()
                                                 : records::archiveVisits(s.gateway(), 2024, f.now.date()).ok();
                // The plan has to go before this callback returns: it refers to local variables,
                // and the snapshot that follows reads through the same gateway and must not be hit
                // by a fault.
                s.gateway().setCentralFaultPlan({});
                return done;
            },
            [&] { return stored() == before; }, testsupport::NthStatement::Counting::Statements, &failed);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(failed >= 4); // BEGIN, two statements, COMMIT
        // At the end a write has gone through. Without this, a write that never changed anything
        // would pass every check above.
        QVERIFY(stored() != before);
    }
};

QTEST_MAIN(TestVisitList)
#include "tst_visitlist.moc"
