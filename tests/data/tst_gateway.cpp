/*
 * Runs the gateway against real scratch databases and pins down what its callers build on: reads
 * are independent values, writes are all or nothing, and failures are either returned quietly or
 * shown to the user, depending on the call. Each test opens its own scratch server, takes the
 * gateway from it, writes rows and reads them back. The server's error sink records messages
 * instead of showing them, so tests can count them. Several checks count rows from zero and so
 * need tables without leftovers.
 */
#include "data/DbConnection.h"
#include "data/Dialect.h"
#include "data/Schema.h"
#include "support/ScratchServer.h"

#include <QDate>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using testsupport::ScratchServer;

class TestGateway : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A table filled here is global to the class: Qt runs each test function once for every server
    // row, multiplied by the function's own rows where it has some.
    void initTestCase_data() { testsupport::addServerRows(); }

    void readsAreValues()
    {
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        QVERIFY(dm.writeAll({Sql("INSERT INTO shop (name) VALUES (?)", {"甲"}), Sql("INSERT INTO shop (name) VALUES (?)", {"乙"})}));

        Result<ResultSet> first = dm.query(Sql("SELECT name FROM shop ORDER BY id"));
        QVERIFY(first);
        QCOMPARE(first->recordCount(), 2);
        // The result already stands on its first row, and column names are matched without regard
        // to case.
        QCOMPARE(first->text("NAME"), QStringLiteral("甲"));

        // Later reads of every kind leave a kept result as it was.
        Result<ResultSet> second = dm.query(Sql("SELECT count(*) AS n FROM shop"));
        QVERIFY(dm.queryReported(Sql("SELECT name FROM shop WHERE name = ?", {"乙"})));
        QVERIFY(dm.queryKnowledge(Sql("SELECT count(*) AS n FROM ai_tcm.syn")));
        QVERIFY(dm.queryLocal(Sql("SELECT count(*) AS n FROM aliases"), 1));
        // Moves the first result on only after four other reads; it must still find its second
        // row, so it cannot share a cursor with them.
        first->next();
        QCOMPARE(first->text("name"), QStringLiteral("乙"));
        QCOMPARE(second->integer("n"), 2);

        // An empty answer is a result, not a failure.
        Result<ResultSet> empty = dm.queryReported(Sql("SELECT name FROM shop WHERE id < 0"));
        QVERIFY(empty);
        // Callers tell "no rows" from "failed" by this: the result converts to true, yet is at its
        // end at once.
        QVERIFY(empty->eof());
        QVERIFY(s.errors().reports.isEmpty());
    }

    // The dialect's row limits, as each server runs them.
    void rowLimitsAnswerTheFirstRows()
    {
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        QVERIFY(dm.writeAll({Sql("INSERT INTO shop (name) VALUES ('甲'), ('乙'), ('丙')")}));
        const Dialect &dialect = dm.centralDialect();
        // Descending order puts the row inserted last in front, so a limit applied before sorting
        // would give a different name.
        const QString select = QStringLiteral("SELECT name FROM shop ORDER BY id DESC");
        Result<ResultSet> two = dm.query(Sql(dialect.limited(select, 2)));
        QVERIFY2(two, qPrintable(two.error()));
        QCOMPARE(two->recordCount(), 2);
        QCOMPARE(two->text("name"), QStringLiteral("丙"));
        // The same limit with its number bound: the 1 fills the placeholder that
        // limitedByParameter appended.
        Result<ResultSet> bound = dm.query(Sql(dialect.limitedByParameter(select), {1}));
        QVERIFY2(bound, qPrintable(bound.error()));
        QCOMPARE(bound->recordCount(), 1);
        QCOMPARE(bound->text("name"), QStringLiteral("丙"));

        // The local knowledge file is read with its own dialect.
        const int tag = 1;
        // A limit of zero tests that the file accepts the statement without depending on what the
        // knowledge holds: the read succeeds and is at its end.
        Result<ResultSet> local = dm.queryLocal(Sql(dm.localDialect(tag).limited(QStringLiteral("SELECT id FROM aliases"), 0)), tag);
        QVERIFY2(local, qPrintable(local.error()));
        QVERIFY(local->eof());
    }

    void valuesAreStoredVerbatim_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("apostrophe") << "O'Brien's";
        QTest::newRow("quotes") << "\"引号\" and ''two''";
        // Spliced into the statement, this value would end it and drop a table. Bound as a
        // parameter it stays plain text, and the last check of the test reads shop to prove the
        // table is still there.
        QTest::newRow("statement text") << "x'); DROP TABLE shop; --";
        // Brackets quote names in statements, as in [user] below; inside a value they must be left
        // alone.
        QTest::newRow("brackets") << "[user] [OR]";
        QTest::newRow("chinese") << "黄芩，川芎";
    }
    void valuesAreStoredVerbatim()
    {
        QFETCH(QString, value);
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        // user is a reserved word in PostgreSQL, so the table name needs the brackets, and the
        // statement has to work on each server row.
        QVERIFY(dm.write(Sql("INSERT INTO [user] (shopId, userid, name, pwd) VALUES (?, ?, ?, ?)", {1, "13800000000", value, value})));
        // The value is bound in the condition as well, so it must match itself exactly as stored.
        Result<ResultSet> rs = dm.query(Sql("SELECT name, pwd FROM [user] WHERE name = ?", {value}));
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 1);
        QCOMPARE(rs->text("name"), value);
        QCOMPARE(rs->text("pwd"), value);
        QVERIFY(dm.query(Sql("SELECT count(*) AS n FROM shop")));
    }

    void statementListIsAllOrNothing()
    {
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        // The first two statements are valid and the third names a missing table, so both earlier
        // inserts have to be undone.
        const QList<Sql> failing{
            Sql("INSERT INTO shop (name) VALUES (?)", {"一"}),
            Sql("INSERT INTO version (version, flag) VALUES (?, ?)", {"V1", 2}),
            Sql("INSERT INTO no_such_table (x) VALUES (?)", {1}),
        };
        const Result<void> failed = dm.writeAll(failing);
        QVERIFY(!failed);
        QVERIFY(!failed.error().isEmpty());
        QVERIFY(s.errors().reports.isEmpty()); // writes leave reporting to the caller

        // Two subqueries bring both counts back in one row, each zero after the rollback.
        Result<ResultSet> rs = dm.query(Sql("SELECT (SELECT count(*) FROM shop) AS shops, (SELECT count(*) FROM version) AS versions"));
        QVERIFY(rs);
        QCOMPARE(rs->integer("shops"), 0);
        QCOMPARE(rs->integer("versions"), 0);

        // An empty list is a success, so callers need not test for it first.
        QVERIFY(dm.writeAll({}));
        // Blank statements are passed over: of three entries one runs, and one row is found below.
        QVERIFY(dm.writeAll({Sql(""), Sql("INSERT INTO shop (name) VALUES (?)", {"二"}), Sql("  ")}));
        rs = dm.query(Sql("SELECT name FROM shop"));
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 1);

        // The outpatient number is unique across workstations.
        const QList<Sql> visit{Sql("INSERT INTO his_reg_a (outpatNum, shopId, patId) VALUES (?, ?, ?)", {"261214_00001120000", 1, 1})};
        QVERIFY(dm.writeAll(visit));
        // The failure kind, not the message text, tells a caller that the number is already taken.
        QCOMPARE(dm.writeAll(visit).failure().kind, Failure::Kind::UniqueViolation);
    }

    // What the records screens rely on: the id of a new row, the number of rows
    // a write changed, reads that see the transaction's own writes, and a
    // transaction that leaves nothing behind unless it commits.
    void storeCallsReportIdsCountsAndRollBack()
    {
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        // The caller names the id column, since tables differ: PatId here, id for shop further
        // down.
        Result<qint64> first = dm.insert(Sql("INSERT INTO pat (shopId, name) VALUES (?, ?)", {1, "甲"}), "PatId");
        QVERIFY2(first, qPrintable(first.error()));
        Result<qint64> second = dm.insert(Sql("INSERT INTO pat (shopId, name) VALUES (?, ?)", {1, "乙"}), "PatId");
        QVERIFY(second);
        // Later rows get higher ids, which other tests use when they sort by id to get the order
        // of insertion.
        QVERIFY(*second > *first);
        Result<ResultSet> named = dm.query(Sql("SELECT name FROM pat WHERE PatId = ?", {*second}));
        QVERIFY(named);
        QCOMPARE(named->text("name"), QStringLiteral("乙"));

        Result<int> changed = dm.write(Sql("UPDATE pat SET age = ? WHERE shopId = ?", {40, 1}));
        QVERIFY(changed);
        // Both patients belong to shop 1, so the update reports two rows.
        QCOMPARE(*changed, 2);
        // No patient has the id -1. Changing nothing is a success with count 0, so a caller who
        // needs a hit must look at the number.
        QCOMPARE(*dm.write(Sql("UPDATE pat SET age = ? WHERE PatId = ?", {41, -1})), 0);
        QVERIFY(!dm.write(Sql("UPDATE no_such_table SET x = 1")));
        QVERIFY(s.errors().reports.isEmpty()); // store calls leave the message to their caller

        // A failing step rolls back what the same transaction wrote and read back.
        int seenInside = -1;
        // The body decides the outcome by what it returns: a Failure rolls back, a value commits.
        // Reads and writes have to go through work to belong to the transaction.
        Result<void> failed = dm.inTransaction<void>([&](Transaction &work) -> Result<void> {
            if (!work.write(Sql("INSERT INTO shop (name) VALUES (?)", {"中途"})))
                return Failure{"insert"};
            // Kept for comparison: the transaction sees its own row and counts 1, while the same
            // count after the rollback gives 0.
            seenInside = work.read(Sql("SELECT count(*) AS n FROM shop"))->integer("n");
            Result<int> updated = work.write(Sql("UPDATE pat SET age = ? WHERE PatId = ?", {50, -1}));
            // The update itself succeeds with 0 rows, so the body has to turn that into a failure,
            // or the insert would be committed.
            if (!updated || *updated != 1)
                return Failure{"没有修改任何记录"};
            return {};
        });
        // The body's own message reaches the caller unchanged.
        QCOMPARE(failed.error(), QStringLiteral("没有修改任何记录"));
        QCOMPARE(seenInside, 1);
        QCOMPARE(dm.query(Sql("SELECT count(*) AS n FROM shop"))->integer("n"), 0);

        Result<qint64> committed = dm.inTransaction<qint64>([](Transaction &work) -> Result<qint64> {
            Result<qint64> shop = work.insert(Sql("INSERT INTO shop (name) VALUES (?)", {"新诊所"}), "id");
            if (!shop)
                return shop;
            // The new shop's id is already usable before the commit, so dependent rows can be
            // written in the same transaction.
            if (!work.write(Sql("INSERT INTO [user] (shopId, userid) VALUES (?, ?)", {*shop, "13900000000"})))
                return Failure{"user"};
            return shop;
        });
        QVERIFY2(committed, qPrintable(committed.error()));
        Result<ResultSet> user = dm.query(Sql("SELECT shopId FROM [user] WHERE userid = ?", {"13900000000"}));
        QVERIFY(user);
        // integer() gives an int while ids are 64 bits wide, hence the conversion.
        QCOMPARE(user->integer("shopId"), int(*committed));
    }

    void serverStampsVisitsAndDatesCompare()
    {
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        // wrDate is left out on purpose, so that the time stamp read below has to come from the
        // server.
        const Result<qint64> inserted = dm.insert(Sql("INSERT INTO his_reg_a (outpatNum, shopId, patId) VALUES (?, ?, ?)", {"n1", 7, 3}), "id");
        QVERIFY(inserted);
        QVERIFY(*inserted > 0);

        const QDate today = QDate::currentDate();
        // The range includes its start and excludes its end, so any time of today matches, whether
        // 00:00 or 23:59, without spelling out a last second.
        Result<ResultSet> rs = dm.query(Sql("SELECT outpatNum, wrDate FROM his_reg_a WHERE shopId = ? AND wrDate >= ? AND wrDate < ?",
                                            {7, today, today.addDays(1)}));
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 1);
        const QDateTime stamped = rs->dateTime("wrDate");
        QVERIFY(stamped.isValid());
        // Two minutes either way allow for a slow run and clocks that differ slightly, but would
        // expose a time zone shift of a whole hour.
        QVERIFY(qAbs(stamped.secsTo(QDateTime::currentDateTime())) < 120);

        QVERIFY(dm.write(Sql("INSERT INTO pat (shopId, name, wrDate, tel1) VALUES (?, ?, ?, ?)", {7, "张三", today, 1234})));
        // Here a plain date was stored, so the lower bound must include midnight itself.
        rs = dm.query(Sql("SELECT name FROM pat WHERE shopId = ? AND wrDate >= ? AND tel1 = ?", {7, today, 1234}));
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 1);
    }

    void failedReadsAreReported()
    {
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        using Style = ErrorSink::Style;
        // The plain query returns its failure and shows nothing; the text still names the missing
        // table for the caller to use.
        const Result<ResultSet> quiet = dm.query(Sql("SELECT x FROM nowhere"));
        QVERIFY(!quiet);
        QVERIFY(quiet.error().contains(QLatin1String("nowhere")));
        QVERIFY(s.errors().reports.isEmpty()); // store reads leave the message to their caller
        // The next three reads fail through different calls and each adds one report, in this
        // order, which the indexes below rely on.
        QVERIFY(!dm.queryReported(Sql("SELECT x FROM nowhere")));
        QVERIFY(!dm.queryKnowledge(Sql("SELECT x FROM ai_tcm.nowhere")));
        QVERIFY(!dm.queryLocal(Sql("SELECT x FROM nowhere"), 1));
        // A reference to the sink's own list, so the size check after the missing Access file sees
        // later reports too.
        const auto &r = s.errors().reports;
        QCOMPARE(r.size(), 3);
        QCOMPARE(r[0], qMakePair(TDMServer::NetworkErrorText, Style::MessageBox));
        QCOMPARE(r[1], qMakePair(TDMServer::NetworkErrorText, Style::StandardDialog));
        // Local reads show the database's own text.
        QVERIFY2(r[2].first.contains(QLatin1String("nowhere")), qPrintable(r[2].first));
        QCOMPARE(r[2].second, Style::StandardDialog);

        // The Access form of the knowledge is chosen by any tag but 1; here it is absent:
        // said once, by its name, in words the user can act on.
        QVERIFY(!dm.queryLocal(Sql("SELECT id FROM aliases"), 2));
        // The second attempt still fails but adds no report: three so far and one for the missing
        // file make four.
        QVERIFY(!dm.queryLocal(Sql("SELECT id FROM aliases"), 2));
        QCOMPARE(r.size(), 4);
        QCOMPARE(r.last().first, QStringLiteral("缺少数据文件 loc.mdb，请重新安装程序或与服务商联系"));
        // The SQLite form answers.
        QVERIFY(dm.queryLocal(Sql("SELECT id FROM aliases"), 1));

        // Without cy.db, the opening and every later read make one message.
        QTemporaryDir empty;
        GatewayConfig config = s.gatewayConfig();
        // Points into a fresh, empty directory, so the file is certain to be absent.
        config.localSqliteFile = empty.filePath(QStringLiteral("cy.db"));
        testsupport::RecordingErrorSink errors;
        TDMServer withoutKnowledge(config, errors);
        QVERIFY(!withoutKnowledge.queryLocal(Sql("SELECT id FROM aliases"), 1));
        QVERIFY(!withoutKnowledge.queryLocal(Sql("SELECT id FROM syn"), 1));
        QCOMPARE(errors.messages(), QStringList{QStringLiteral("缺少数据文件 cy.db，请重新安装程序或与服务商联系")});
        // SQLite creates a missing file when it opens one for writing. An empty cy.db left behind
        // would hide that the data is missing at the next start.
        QVERIFY(!QFileInfo::exists(config.localSqliteFile));
    }

    void unreachableServerFailsCleanly()
    {
        CY_SCRATCH_SERVER(s);
        GatewayConfig config = s.gatewayConfig();
        if (s.isPostgres())
            config.central.port = 1; // nothing listens there
        else
            config.central.sqliteDir += QStringLiteral("/missing");
        testsupport::RecordingErrorSink errors;
        TDMServer dm(config, errors);
        QVERIFY(!dm.queryReported(Sql("SELECT id FROM shop")));
        QVERIFY(!dm.query(Sql("SELECT id FROM shop")));
        QVERIFY(!dm.write(Sql("INSERT INTO shop (name) VALUES (?)", {"x"})));
        QVERIFY(!dm.writeAll({Sql("INSERT INTO shop (name) VALUES (?)", {"x"})}));
        // Four calls fail but one message appears: only queryReported speaks to the user, and the
        // others return their failure to the caller.
        QCOMPARE(errors.messages(), QStringList{TDMServer::NetworkErrorText});
    }

    void droppedConnectionIsReopened()
    {
        CY_SCRATCH_SERVER(s);
        if (!s.isPostgres())
            QSKIP("an embedded server cannot drop its connection");
        TDMServer &dm = s.gateway();
        QVERIFY(dm.query(Sql("SELECT 1 AS one")));
        // A connection beside the gateway's, needed to cut the gateway off from outside without
        // its noticing.
        auto admin = s.connect();
        QString error;
        QVERIFY(admin->open(&error));
        QSqlQuery kill(admin->database());
        // Ends the sessions of this scratch database except the one running the statement; without
        // the pid condition it would end itself as well.
        QVERIFY2(admin->exec(kill, Sql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()",
                                        {s.config().database}), &error), qPrintable(error));

        // The gateway still holds the dead connection when this starts, so it has to notice the
        // loss, reconnect and run the read again, with no message shown.
        Result<ResultSet> rs = dm.query(Sql("SELECT 2 AS two"));
        QVERIFY(rs);
        QCOMPARE(rs->integer("two"), 2);
        // Runs the prepared statement again with the same bound name, cutting the reopened
        // connection so that the write path is tried as well.
        QVERIFY(kill.exec());
        QVERIFY(dm.writeAll({Sql("INSERT INTO shop (name) VALUES (?)", {"after drop"})}));
        QVERIFY(s.errors().reports.isEmpty());
    }

    // A write is run again after a lost connection only when the server rolled it
    // back; a commit that went with its connection is reported, never repeated.
    void lostWritesAreRepeatedOnlyBeforeTheirCommit_data()
    {
        // The start of the statement after which the connection goes away; the rows cover the
        // beginning, middle and end of a write's transaction.
        QTest::addColumn<QString>("lostAfter");
        QTest::addColumn<bool>("reportedDone");
        QTest::newRow("begin") << "BEGIN" << true;
        QTest::newRow("statement") << "INSERT" << true;
        // The server has committed, but its answer is lost. The gateway cannot know which
        // happened, so it reports the write as unconfirmed.
        QTest::newRow("commit") << "COMMIT" << false;
    }
    void lostWritesAreRepeatedOnlyBeforeTheirCommit()
    {
        QFETCH(QString, lostAfter);
        QFETCH(bool, reportedDone);
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        int lost = 0;
        dm.setCentralFaultPlan([&](const QString &statement) {
            // The counter lets the fault strike once. Otherwise a repeated attempt would lose its
            // connection too and never succeed.
            if (lost == 0 && statement.startsWith(lostAfter)) {
                ++lost;
                return DbConnection::Fault::LoseConnectionAfter;
            }
            return DbConnection::Fault::None;
        });
        const Result<int> written = dm.write(Sql("INSERT INTO shop (name) VALUES (?)", {"一次"}));
        // Removed before the checks, so that the reads below run undisturbed.
        dm.setCentralFaultPlan({});
        QCOMPARE(lost, 1);
        QCOMPARE(written.ok(), reportedDone);
        if (!reportedDone)
            QCOMPARE(written.failure().kind, Failure::Kind::Unconfirmed);
        // One row in each case: after BEGIN or INSERT the repeat wrote it, after COMMIT the first
        // attempt did. Repeating a lost commit would give two.
        QCOMPARE(dm.query(Sql("SELECT count(*) AS n FROM shop"))->integer("n"), 1);
        QVERIFY(dm.query(Sql("SELECT 1 AS one"))); // the connection is back
    }

    // A failed statement inside a transaction is not a lost connection: nothing runs again.
    void failedStatementsAreNotRepeated()
    {
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        // Counts calls of the body, because the row count alone could not show a second run that
        // was also rolled back.
        int runs = 0;
        const Result<void> failed = dm.inTransaction<void>([&](Transaction &work) -> Result<void> {
            ++runs;
            if (Result<int> w = work.write(Sql("INSERT INTO shop (name) VALUES (?)", {"甲"})); !w)
                return w.failure();
            // Hands the failure of the inner list on as the body's result, which also undoes the
            // insert before it.
            return work.writeAll({Sql("INSERT INTO no_such_table (x) VALUES (1)")});
        });
        QVERIFY(!failed);
        QCOMPARE(failed.failure().kind, Failure::Kind::Error);
        QCOMPARE(runs, 1);
        QCOMPARE(dm.query(Sql("SELECT count(*) AS n FROM shop"))->integer("n"), 0);
    }

    void uniqueViolationsAreToldApart()
    {
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        // The same statement value is written twice, so the second attempt repeats the number
        // exactly.
        const Sql visit("INSERT INTO his_reg_a (outpatNum, shopId, patId) VALUES (?, ?, ?)", {"250307_00001140509", 1, 1});
        QVERIFY(dm.write(visit));
        const Result<int> again = dm.write(visit);
        QCOMPARE(again.failure().kind, Failure::Kind::UniqueViolation);
        // Leaves out outpatNum and patId. This breaks a constraint as well, but not a unique one,
        // so it must come back as an ordinary error.
        const Result<int> notNull = dm.write(Sql("INSERT INTO his_reg_a (shopId) VALUES (?)", {1}));
        QCOMPARE(notNull.failure().kind, Failure::Kind::Error);
    }

    void yearlyArchivesAreReadLikeTheCurrentYear()
    {
        CY_SCRATCH_SERVER(s);
        {
            auto central = s.connect();
            QString error;
            QVERIFY2(Schema(*central, Schema::Target::Central).createArchive(s.config().sqliteDir, 2025, &error), qPrintable(error));
        }
        TDMServer &dm = s.gateway();
        // The archive is addressed by its year in front of the table name. The date is given
        // explicitly, as the current time would be wrong for a row from March 2025.
        QVERIFY(dm.write(Sql("INSERT INTO tcm_2025.his_reg_a (outpatNum, shopId, patId, wrDate) VALUES (?, ?, ?, ?)",
                             {"250301_00001090000", 1, 5, QDateTime(QDate(2025, 3, 1), QTime(9, 0))})));
        Result<ResultSet> rs = dm.query(Sql("SELECT outpatNum, wrDate FROM tcm_2025.his_reg_a WHERE patId = ?", {5}));
        QVERIFY(rs);
        QCOMPARE(rs->text("outpatNum"), QStringLiteral("250301_00001090000"));
        // The stored time must come back exactly, without a shift between the archive and local
        // time.
        QCOMPARE(rs->dateTime("wrDate"), QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
    }
};

// A QCoreApplication is enough here: messages go to a recording sink, so no window is needed.
QTEST_GUILESS_MAIN(TestGateway)
#include "tst_gateway.moc"
