// cytool report, backup and restore on both servers: the report's figures are
// the window's, a backup round trip through the command line, and the
// refusals a user sees.
#include "AdminFixture.h"

#include "admin/Reports.h"
#include "data/DbConnection.h"
#include "support/ProgramRun.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Appends the scratch server's connection options after the subcommand and its own options, so one
// test body drives cytool against PostgreSQL or a SQLite folder without knowing which. The caller
// judges the exit code and output; nothing is checked here.
testsupport::ProgramRun cytool(const testsupport::ScratchServer &s, QStringList args)
{
    const ServerConfig &c = s.config();
    // The last arg() call takes two values at once, which fills %3 and %4 in a single pass, so a
    // database name that itself contains a place marker is not expanded again by the user name.
    args += c.isPostgres()
        ? QStringList{"--pg", QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(c.host).arg(c.port).arg(c.database, c.user)}
        : QStringList{"--sqlite", c.sqliteDir};
    return testsupport::runProgram(QStringLiteral(CYTOOL_PATH), args, 120000);
}

} // namespace

class TestAdminTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows added here are QtTest global data, so each test function runs once per row.
    void initTestCase_data() { testsupport::addServerRows(); }

    void reportHasTheWindowsFigures()
    {
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        const Result<qint64> doctor = s.gateway().insert(
            Sql("INSERT INTO [user] (shopId,name,userid,per) VALUES (1,'甲医生','13900000001','0,100,10|100,1000,20')"), "id");
        QVERIFY(doctor);
        const QDate day(2025, 3, 7);
        QList<Sql> visits;
        // Fees are 30, 75, 120, 165 and 210 at 9:00 to 13:00. Odd visits (75 + 165 = 240) go to
        // the new doctor and even ones (360) to drId 0, so the day has two doctor entries.
        for (int i = 0; i < 5; ++i) {
            visits << Sql("INSERT INTO his_reg_a (outpatNum,shopId,patId,drId,clinicTimes,fee,wrDate) VALUES (?,1,?,?,?,?,?)",
                          {QStringLiteral("V%1").arg(i), i, i % 2 ? *doctor : 0, 1 + i % 2, 30 + 45 * i, QDateTime(day, QTime(9 + i, 0))});
        }
        QVERIFY(s.gateway().writeAll(visits));

        const testsupport::ProgramRun daily = cytool(s, {"report", "daily", "--date", "2025-03-07", "--json"});
        QCOMPARE(daily.exitCode, 0);
        const QJsonObject json = QJsonDocument::fromJson(daily.output).object();
        // The expected figures come from the same report run in this process, so the test holds
        // the tool to the report code instead of to amounts of its own.
        const admin::Report report = *admin::Reports(s.gateway(), 1).daily(day);
        QCOMPARE(json["total"]["visits"].toInt(), report.total.visits);
        // Money counts in hundredths. Dividing by 100.0 and not by 100 keeps them: 1250 fen is
        // 12.5, where whole-number division would give 12.
        QCOMPARE(json["total"]["fee"].toDouble(), report.total.fee.fen() / 100.0);
        const QJsonArray doctors = json["doctors"].toArray();
        QCOMPARE(doctors.size(), 2);
        QCOMPARE(doctors[1]["name"].toString(), QStringLiteral("甲医生"));
        QCOMPARE(doctors[1]["commission"].toDouble(), report.doctors[1].figures.commission.fen() / 100.0);

        const testsupport::ProgramRun yearly = cytool(s, {"report", "yearly", "--year", "2025", "--json"});
        QCOMPARE(yearly.exitCode, 0);
        // The visits all fall in March, yet twelve months are expected: months without visits stay
        // in the list.
        QCOMPARE(QJsonDocument::fromJson(yearly.output)["months"].toArray().size(), 12);
        // A missing date, a day the calendar lacks and an unknown report kind. Only the first list
        // needs its type spelled out, since the element type is deduced from it.
        for (const QStringList &bad : {QStringList{"report", "daily"}, {"report", "daily", "--date", "2025-02-30"}, {"report", "weekly"}}) {
            const testsupport::ProgramRun refused = cytool(s, bad);
            QCOMPARE(refused.exitCode, 2);
            QVERIFY(refused.errors.contains("cytool report:"));
        }
    }

    void backupAndRestore()
    {
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        QTemporaryDir dir;
        const QString file = dir.filePath("server.cybak");
        QCOMPARE(cytool(s, {"backup", "--out", file}).exitCode, 0);
        // Called without cytool(), because checking a backup needs the file alone and no server
        // options.
        const testsupport::ProgramRun checked = testsupport::runProgram(QStringLiteral(CYTOOL_PATH), {"restore", "--check", "--from", file, "--json"});
        QCOMPARE(checked.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(checked.output)["driver"].toString(), s.config().driver);

        // Changed after the backup, so 9 means the server was left alone and 0.5 means the backup
        // came back.
        QVERIFY(s.gateway().write(Sql("UPDATE herb_shop SET price = 9 WHERE shopId = 1 AND Id = 11")));
        QFile truncated(dir.filePath("truncated.cybak"));
        QVERIFY(QFile::copy(file, truncated.fileName()));
        QVERIFY(truncated.resize(truncated.size() - 1));
        const testsupport::ProgramRun refused = cytool(s, {"restore", "--from", truncated.fileName()});
        QCOMPARE(refused.exitCode, 2);
        QCOMPARE(f.value("SELECT price FROM herb_shop WHERE shopId = 1 AND Id = 11").toDouble(), 9.0);

        QCOMPARE(cytool(s, {"restore", "--from", file}).exitCode, 0);
        std::unique_ptr<DbConnection> fresh = s.connect();
        QString error;
        QVERIFY2(fresh->open(&error), qPrintable(error));
        QCOMPARE(fresh->read(Sql("SELECT price FROM herb_shop WHERE shopId = 1 AND Id = 11"))->value(0).toDouble(), 0.5);
    }
};

QTEST_GUILESS_MAIN(TestAdminTool)
#include "tst_admintool.moc"
