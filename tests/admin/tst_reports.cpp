// The daily and yearly reports on both servers, checked against sums this test
// makes from the visits it stores itself.
#include "AdminFixture.h"

#include "admin/Reports.h"
#include "data/DbConnection.h"
#include "data/Schema.h"
#include "records/VisitArchive.h"

#include <QTest>

#include <map>

using admin::Report;
using admin::ReportFigures;

namespace {

// One visit as the test stores it and later adds it up. A doctor of 0 stands for none, and
// clinicTimes 1 marks a new patient. The clinic comes last with a default, so most initialisers
// can leave it out.
struct Visit
{
    qint64 doctor;
    int clinicTimes;
    int fee; // whole yuan
    QDateTime at;
    qint64 shop = 1;
};

// Doctor 0 is no doctor; the test's own reading of the two commission rows:
// 10 % of the fees up to 50 yuan and 20 % of the rest for one doctor, a flat
// 10 % for the other, none for the third.
qint64 commissionFen(int rule, qint64 feeFen)
{
    // Adding 50 before dividing by 100 rounds to the nearest fen. For 300 yuan, or 30000 fen, rule
    // 1 gives (5000 * 10 + 25000 * 20 + 50) / 100 = 5500 fen, that is 55 yuan.
    switch (rule) {
    case 1:
        return (std::min<qint64>(feeFen, 5000) * 10 + std::max<qint64>(feeFen - 5000, 0) * 20 + 50) / 100;
    case 2:
        return (feeFen * 10 + 50) / 100;
    default:
        return 0;
    }
}

// The commission is taken from the summed fees, not visit by visit. Fees of 300 and 45 make 345
// yuan and a commission of 64; taken singly they would give 55 and 4.50, because the lower rate
// would apply twice.
ReportFigures sum(const QList<Visit> &visits, int rule)
{
    ReportFigures f;
    for (const Visit &v : visits) {
        ++f.visits;
        ++(v.clinicTimes == 1 ? f.newPatients : f.returning);
        f.fee += Money::fromYuan(v.fee);
    }
    f.commission = Money::fromFen(commissionFen(rule, f.fee.fen()));
    return f;
}

} // namespace

class TestReports : public QObject
{
    Q_OBJECT

private:
    // Both are filled anew by store(), since the doctors' ids come from the database of the
    // current run.
    QList<Visit> m_visits;
    QList<qint64> m_doctors; // index = commission rule

    bool store(testsupport::ScratchServer &s)
    {
        m_doctors = {0};
        // The commission texts must agree with the cases in commissionFen: the first doctor is
        // rule 1, the second rule 2, and the third, with an empty text, has none. Change one and
        // the other has to follow.
        for (const auto &[name, per] : {std::pair{"甲医生", "0,50,10|50,100000,20"}, {"乙医生", "0,100000,10"}, {"丙医生", ""}}) {
            const Result<qint64> id = s.gateway().insert(
                Sql("INSERT INTO [user] (shopId,name,userid,per) VALUES (1,?,?,?)", {name, QString::fromUtf8(name), per}),
                "id");
            if (!id)
                return false;
            m_doctors << *id;
        }
        m_visits.clear();
        for (int i = 0; i < 90; ++i) {
            // Days stop at 28, so the date exists in February too. As 4 divides 12, a month's
            // generated visits share one doctor: those of March belong to the second.
            const QDate day(2025, 1 + i % 12, 1 + (i * 5) % 28);
            m_visits.append({m_doctors[i % 4], 1 + i % 3, 10 + (i * 37) % 90, QDateTime(day, QTime(8 + i % 10, i % 60))});
        }
        // The edges of 7 March and of the year, and another clinic's visit.
        const QDate day(2025, 3, 7);
        // The day's first moment and its last second count for 7 March. The three visits at 999
        // yuan lie just outside: the next midnight, the year before and another clinic. Counting
        // one wrongly would shift the sums plainly. The next midnight still belongs to March in
        // the yearly report.
        m_visits.append({m_doctors[1], 1, 300, day.startOfDay()});
        m_visits.append({m_doctors[1], 2, 45, QDateTime(day, QTime(23, 59, 59))});
        m_visits.append({m_doctors[2], 2, 60, QDateTime(day, QTime(12, 0))});
        m_visits.append({0, 1, 20, QDateTime(day, QTime(9, 0))});
        m_visits.append({m_doctors[1], 1, 999, day.addDays(1).startOfDay()});
        m_visits.append({m_doctors[1], 1, 999, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))});
        m_visits.append({m_doctors[1], 1, 999, QDateTime(day, QTime(10, 0)), 2});
        QList<Sql> inserts;
        for (int i = 0; i < m_visits.size(); ++i) {
            const Visit &v = m_visits[i];
            inserts << Sql("INSERT INTO his_reg_a (outpatNum,shopId,patId,drId,clinicTimes,fee,wrDate) VALUES (?,?,?,?,?,?,?)",
                           {QStringLiteral("V%1").arg(i), v.shop, i + 1, v.doctor, v.clinicTimes, v.fee, v.at});
        }
        return s.gateway().writeAll(inserts).ok();
    }

    // The test's own figures of the visits in [from, until) of clinic 1, per commission rule.
    std::map<int, ReportFigures> expected(const QDateTime &from, const QDateTime &until) const
    {
        std::map<int, ReportFigures> out;
        // A doctor without visits gets no entry, just as the report is expected to leave him out.
        // The map's order, no doctor first and then the doctors as stored, is also the order
        // expected of the report.
        for (int rule = 0; rule < m_doctors.size(); ++rule) {
            QList<Visit> of;
            for (const Visit &v : m_visits) {
                if (v.shop == 1 && v.doctor == m_doctors[rule] && v.at >= from && v.at < until)
                    of << v;
            }
            if (!of.isEmpty())
                out[rule] = sum(of, rule);
        }
        return out;
    }

    void compareDoctors(const QList<admin::DoctorFigures> &doctors, const std::map<int, ReportFigures> &wanted, ReportFigures *total)
    {
        // Sizes come first: a failed QCOMPARE returns from this helper, so the loop cannot index
        // past the report's list. The figures are added to total, which the caller passes in
        // empty.
        QCOMPARE(doctors.size(), qsizetype(wanted.size()));
        int i = 0;
        for (const auto &[rule, figures] : wanted) {
            QCOMPARE(doctors[i].doctorId, m_doctors[rule]);
            QCOMPARE(doctors[i].figures, figures);
            *total += figures;
            ++i;
        }
    }

private Q_SLOTS:
    void initTestCase_data() { testsupport::addServerRows(); }

    void dailyReport()
    {
        CY_SCRATCH_SERVER(s);
        QVERIFY(store(s));
        const QDate day(2025, 3, 7);
        const Result<Report> report = admin::Reports(s.gateway(), 1).daily(day);
        QVERIFY2(report, qPrintable(report.error()));
        ReportFigures total;
        compareDoctors(report->doctors, expected(day.startOfDay(), day.addDays(1).startOfDay()), &total);
        QCOMPARE(report->total, total);
        // Of the generated visits just number 74 falls on 7 March, so the day has 5: that one and
        // four of the edge visits.
        QCOMPARE(report->total.visits, 4 + int(std::count_if(m_visits.begin(), m_visits.begin() + 90, [&](const Visit &v) { return v.at.date() == day; })));
        QCOMPARE(report->doctors.first().name, QStringLiteral("未指定"));
        QCOMPARE(report->doctors.at(1).name, QStringLiteral("甲医生"));
        QCOMPARE(admin::reportLines(*report).last().label, QStringLiteral("合计"));
        QCOMPARE(admin::reportCells(admin::reportLines(*report).last())[4], report->total.fee.toString());

        // A day without visits is a successful, empty report and not an error.
        const Result<Report> empty = admin::Reports(s.gateway(), 1).daily(QDate(2026, 1, 1));
        QVERIFY(empty && empty->doctors.isEmpty() && empty->total == ReportFigures());
    }

    // A year: each month's figures, commission on each month's fees, the
    // doctors' sums over the months, and the total; the same once the year is archived.
    void yearlyReport()
    {
        CY_SCRATCH_SERVER(s);
        {
            // The block closes the setup connection before the visits are stored. The archive for
            // 2025 has to exist by the time archiveVisits moves them.
            QString error;
            const std::unique_ptr<DbConnection> setup = s.connect();
            QVERIFY2(Schema(*setup, Schema::Target::Central).createArchive(s.config().sqliteDir, 2025, &error), qPrintable(error));
        }
        QVERIFY(store(s));
        const Result<Report> report = admin::Reports(s.gateway(), 1).yearly(2025);
        QVERIFY2(report, qPrintable(report.error()));
        QCOMPARE(report->months.size(), 12);
        ReportFigures total;
        std::map<qint64, ReportFigures> overYear;
        for (const admin::MonthFigures &month : report->months) {
            const QDate first(2025, month.month, 1);
            ReportFigures monthTotal;
            // Commission starts afresh each month. The first doctor has visits in four months, so
            // the lower rate covers 50 yuan four times; worked out once on the year's fees, his
            // commission would be 15 yuan higher.
            compareDoctors(month.doctors, expected(first.startOfDay(), first.addMonths(1).startOfDay()), &monthTotal);
            QCOMPARE(month.total, monthTotal);
            total += monthTotal;
            for (const admin::DoctorFigures &d : month.doctors)
                overYear[d.doctorId] += d.figures;
        }
        QCOMPARE(report->total, total);
        QCOMPARE(report->doctors.size(), qsizetype(overYear.size()));
        for (const admin::DoctorFigures &d : report->doctors)
            QCOMPARE(d.figures, overYear[d.doctorId]);
        // One line per month, one per doctor and the total.
        QCOMPARE(admin::reportLines(*report).size(), 12 + report->doctors.size() + 1);

        // Once the year is archived its report reads the same.
        const Result<int> moved = records::archiveVisits(s.gateway(), 2025, QDate(2026, 6, 1));
        // 2025 has 96 stored visits, the 90 generated and six of the seven edge ones, so a count
        // above 90 shows that edge visits moved too.
        QVERIFY2(moved && *moved > 90, qPrintable(moved.error()));
        const Result<Report> archived = admin::Reports(s.gateway(), 1).yearly(2025);
        QVERIFY2(archived, qPrintable(archived.error()));
        QCOMPARE(archived->total, report->total);
        QCOMPARE(archived->months.size(), 12);
    }
};

QTEST_GUILESS_MAIN(TestReports)
#include "tst_reports.moc"
