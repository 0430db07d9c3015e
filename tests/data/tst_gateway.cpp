#include "data/DbConnection.h"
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
    void initTestCase_data() { testsupport::addServerRows(); }

    void resultSetsLiveUntilTheNextCallOnTheirSlot()
    {
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        QVERIFY(dm.ExecLstSql({Sql("INSERT INTO shop (name) VALUES (?)", {"甲"}),
                               Sql("INSERT INTO shop (name) VALUES (?)", {"乙"})}, true));

        ResultSet *first = dm.GetDB(Sql("SELECT name FROM shop ORDER BY id"), true);
        QVERIFY(first);
        QCOMPARE(first->recordCount(), 2);
        QCOMPARE(first->text("NAME"), QStringLiteral("甲"));

        // GetDB1 reads beside an open GetDB result.
        ResultSet *second = dm.GetDB1(Sql("SELECT count(*) AS n FROM shop"));
        QVERIFY(second);
        QCOMPARE(second->integer("n"), 2);
        first->next();
        QCOMPARE(first->text("name"), QStringLiteral("乙"));

        // The next GetDB ends both.
        ResultSet *third = dm.GetDB(Sql("SELECT name FROM shop WHERE name = ?", {"甲"}), true);
        QVERIFY(third);
        QVERIFY(!second->isOpen());
        QVERIFY(second->eof());
        QCOMPARE(third->recordCount(), 1);

        // A knowledge read does not touch the clinic results.
        QVERIFY(dm.GetDBAPI(Sql("SELECT count(*) AS n FROM ai_tcm.syn")));
        QCOMPARE(third->text("name"), QStringLiteral("甲"));

        // An empty answer is a result, not a failure.
        ResultSet *empty = dm.GetDB(Sql("SELECT name FROM shop WHERE id < 0"), true);
        QVERIFY(empty);
        QVERIFY(empty->eof());
        QVERIFY(s.errors().reports.isEmpty());
    }

    void valuesAreStoredVerbatim_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("apostrophe") << "O'Brien's";
        QTest::newRow("quotes") << "\"引号\" and ''two''";
        QTest::newRow("statement text") << "x'); DROP TABLE shop; --";
        QTest::newRow("brackets") << "[user] [OR]";
        QTest::newRow("chinese") << "黄芩，川芎";
    }
    void valuesAreStoredVerbatim()
    {
        QFETCH(QString, value);
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        QVERIFY(dm.ExecSql(Sql("INSERT INTO [user] (shopId, userid, name, pwd) VALUES (?, ?, ?, ?)", {1, "13800000000", value, value}), true));
        ResultSet *rs = dm.GetDB(Sql("SELECT name, pwd FROM [user] WHERE name = ?", {value}), true);
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 1);
        QCOMPARE(rs->text("name"), value);
        QCOMPARE(rs->text("pwd"), value);
        QVERIFY(dm.GetDB(Sql("SELECT count(*) AS n FROM shop"), true));
    }

    void statementListIsAllOrNothing()
    {
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        const QList<Sql> failing{
            Sql("INSERT INTO shop (name) VALUES (?)", {"一"}),
            Sql("INSERT INTO version (version, flag) VALUES (?, ?)", {"V1", 2}),
            Sql("INSERT INTO no_such_table (x) VALUES (?)", {1}),
        };
        QVERIFY(!dm.ExecLstSql(failing, true));
        QVERIFY(!dm.lastError().isEmpty());
        QVERIFY(s.errors().reports.isEmpty()); // writes leave reporting to the caller

        ResultSet *rs = dm.GetDB(Sql("SELECT (SELECT count(*) FROM shop) AS shops, (SELECT count(*) FROM version) AS versions"), true);
        QVERIFY(rs);
        QCOMPARE(rs->integer("shops"), 0);
        QCOMPARE(rs->integer("versions"), 0);

        QVERIFY(dm.ExecLstSql({}, true));
        QVERIFY(dm.ExecLstSql({Sql(""), Sql("INSERT INTO shop (name) VALUES (?)", {"二"}), Sql("  ")}, true));
        rs = dm.GetDB(Sql("SELECT name FROM shop"), true);
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 1);

        // The outpatient number is unique across workstations.
        const QList<Sql> visit{Sql("INSERT INTO his_reg_a (outpatNum, shopId, patId) VALUES (?, ?, ?)", {"261214_00001120000", 1, 1})};
        QVERIFY(dm.ExecLstSql(visit, true));
        QVERIFY(!dm.ExecLstSql(visit, true));
    }

    // What the records screens rely on: the id of a new row, the number of rows
    // a write changed, reads that see the transaction's own writes, and a
    // transaction that leaves nothing behind unless it commits.
    void storeCallsReportIdsCountsAndRollBack()
    {
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        Result<qint64> first = dm.insert(Sql("INSERT INTO pat (shopId, name) VALUES (?, ?)", {1, "甲"}), "PatId");
        QVERIFY2(first, qPrintable(first.error()));
        Result<qint64> second = dm.insert(Sql("INSERT INTO pat (shopId, name) VALUES (?, ?)", {1, "乙"}), "PatId");
        QVERIFY(second);
        QVERIFY(*second > *first);
        Result<ResultSet> named = dm.query(Sql("SELECT name FROM pat WHERE PatId = ?", {*second}));
        QVERIFY(named);
        QCOMPARE(named->text("name"), QStringLiteral("乙"));

        Result<int> changed = dm.write(Sql("UPDATE pat SET age = ? WHERE shopId = ?", {40, 1}));
        QVERIFY(changed);
        QCOMPARE(*changed, 2);
        QCOMPARE(*dm.write(Sql("UPDATE pat SET age = ? WHERE PatId = ?", {41, -1})), 0);
        QVERIFY(!dm.write(Sql("UPDATE no_such_table SET x = 1")));
        QVERIFY(s.errors().reports.isEmpty()); // store calls leave the message to their caller

        // A failing step rolls back what the same transaction wrote and read back.
        int seenInside = -1;
        Result<void> failed = dm.inTransaction<void>([&](Transaction &work) -> Result<void> {
            if (!work.write(Sql("INSERT INTO shop (name) VALUES (?)", {"中途"})))
                return Failure{"insert"};
            seenInside = work.read(Sql("SELECT count(*) AS n FROM shop"))->integer("n");
            Result<int> updated = work.write(Sql("UPDATE pat SET age = ? WHERE PatId = ?", {50, -1}));
            if (!updated || *updated != 1)
                return Failure{"没有修改任何记录"};
            return {};
        });
        QCOMPARE(failed.error(), QStringLiteral("没有修改任何记录"));
        QCOMPARE(seenInside, 1);
        QCOMPARE(dm.query(Sql("SELECT count(*) AS n FROM shop"))->integer("n"), 0);

        Result<qint64> committed = dm.inTransaction<qint64>([](Transaction &work) -> Result<qint64> {
            Result<qint64> shop = work.insert(Sql("INSERT INTO shop (name) VALUES (?)", {"新诊所"}), "id");
            if (!shop)
                return shop;
            if (!work.write(Sql("INSERT INTO [user] (shopId, userid) VALUES (?, ?)", {*shop, "13900000000"})))
                return Failure{"user"};
            return shop;
        });
        QVERIFY2(committed, qPrintable(committed.error()));
        Result<ResultSet> user = dm.query(Sql("SELECT shopId FROM [user] WHERE userid = ?", {"13900000000"}));
        QVERIFY(user);
        QCOMPARE(user->integer("shopId"), int(*committed));
    }

    void serverStampsVisitsAndDatesCompare()
    {
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        ResultSet *inserted = dm.GetDB(Sql("INSERT INTO his_reg_a (outpatNum, shopId, patId) VALUES (?, ?, ?) RETURNING id",
                                           {"n1", 7, 3}), true);
        QVERIFY(inserted);
        QVERIFY(inserted->integer("id") > 0);

        const QDate today = QDate::currentDate();
        ResultSet *rs = dm.GetDB(Sql("SELECT outpatNum, wrDate FROM his_reg_a WHERE shopId = ? AND wrDate >= ? AND wrDate < ?",
                                     {7, today, today.addDays(1)}), true);
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 1);
        const QDateTime stamped = rs->dateTime("wrDate");
        QVERIFY(stamped.isValid());
        QVERIFY(qAbs(stamped.secsTo(QDateTime::currentDateTime())) < 120);

        QVERIFY(dm.ExecSql(Sql("INSERT INTO pat (shopId, name, wrDate, tel1) VALUES (?, ?, ?, ?)", {7, "张三", today, 1234}), true));
        rs = dm.GetDB(Sql("SELECT name FROM pat WHERE shopId = ? AND wrDate >= ? AND tel1 = ?", {7, today, 1234}), true);
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 1);
    }

    void formulaGroupSlotCarriesItsPrimaryFinding()
    {
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        QVERIFY(dm.ExecSql(Sql("INSERT INTO ai_tcm.pre_herb_grp (id, symId, type, symLen) VALUES (?, ?, ?, ?)", {1, 42, 8, 3}), true));
        ResultSet *rs = dm.getDBAPIPreHerbGrp(Sql("SELECT id FROM ai_tcm.pre_herb_grp WHERE symId = ? ORDER BY symLen DESC", {42}), 42);
        QVERIFY(rs);
        QCOMPARE(rs, dm.qryPreHerbGrp());
        QCOMPARE(rs->tag(), 42);
        rs->next();
        QVERIFY(rs->eof());
        rs->first();
        QCOMPARE(rs->integer("id"), 1);

        QVERIFY(!dm.getDBAPIPreHerbGrp(Sql("SELECT id FROM ai_tcm.no_such_table"), 43));
        QCOMPARE(dm.qryPreHerbGrp()->tag(), 0);
        QVERIFY(!dm.qryPreHerbGrp()->isOpen());
    }

    void failedReadsAreReported()
    {
        CY_SCRATCH_SERVER(s);
        TDMServer &dm = s.gateway();
        using Style = ErrorSink::Style;
        QVERIFY(!dm.GetDB(Sql("SELECT x FROM nowhere"), true));
        QVERIFY(!dm.GetDB1(Sql("SELECT x FROM nowhere")));
        QVERIFY(!dm.GetDBAPI(Sql("SELECT x FROM ai_tcm.nowhere")));
        QVERIFY(!dm.GetDB_Loc(Sql("SELECT x FROM nowhere"), 1));
        const auto &r = s.errors().reports;
        QCOMPARE(r.size(), 4);
        QCOMPARE(r[0], qMakePair(TDMServer::NetworkErrorText, Style::MessageBox));
        QCOMPARE(r[1], qMakePair(TDMServer::NetworkErrorText, Style::StandardDialog));
        QCOMPARE(r[2], qMakePair(TDMServer::NetworkErrorText, Style::StandardDialog));
        // Local reads show the database's own text.
        QVERIFY2(r[3].first.contains(QLatin1String("nowhere")), qPrintable(r[3].first));
        QCOMPARE(r[3].second, Style::StandardDialog);

        // The Access form of the knowledge is chosen by any tag but 1; here it is absent:
        // said once, by its name, in words the user can act on.
        QVERIFY(!dm.GetDB_Loc(Sql("SELECT id FROM aliases"), 2));
        QVERIFY(!dm.GetDB_Loc(Sql("SELECT id FROM aliases"), 2));
        QCOMPARE(r.size(), 5);
        QCOMPARE(r.last().first, QStringLiteral("缺少数据文件 loc.mdb，请重新安装程序或与服务商联系"));
        // The SQLite form answers.
        QVERIFY(dm.GetDB_Loc(Sql("SELECT id FROM aliases"), 1));

        // Without cy.db, the opening and every later read make one message.
        QTemporaryDir empty;
        GatewayConfig config = s.gatewayConfig();
        config.localSqliteFile = empty.filePath(QStringLiteral("cy.db"));
        testsupport::RecordingErrorSink errors;
        TDMServer withoutKnowledge(config, errors);
        QVERIFY(!withoutKnowledge.GetDB_Loc(Sql("SELECT id FROM aliases"), 1));
        QVERIFY(!withoutKnowledge.GetDB_Loc(Sql("SELECT id FROM syn"), 1));
        QCOMPARE(errors.messages(), QStringList{QStringLiteral("缺少数据文件 cy.db，请重新安装程序或与服务商联系")});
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
        QVERIFY(!dm.GetDB(Sql("SELECT id FROM shop"), true));
        QVERIFY(!dm.ExecSql(Sql("INSERT INTO shop (name) VALUES (?)", {"x"}), true));
        QVERIFY(!dm.ExecLstSql({Sql("INSERT INTO shop (name) VALUES (?)", {"x"})}, true));
        QCOMPARE(errors.messages(), QStringList{TDMServer::NetworkErrorText});
    }

    void droppedConnectionIsReopened()
    {
        CY_SCRATCH_SERVER(s);
        if (!s.isPostgres())
            QSKIP("an embedded server cannot drop its connection");
        TDMServer &dm = s.gateway();
        QVERIFY(dm.GetDB(Sql("SELECT 1 AS one"), true));
        auto admin = s.connect();
        QString error;
        QVERIFY(admin->open(&error));
        QSqlQuery kill(admin->database());
        QVERIFY2(admin->exec(kill, Sql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()",
                                        {s.config().database}), &error), qPrintable(error));

        ResultSet *rs = dm.GetDB(Sql("SELECT 2 AS two"), true);
        QVERIFY(rs);
        QCOMPARE(rs->integer("two"), 2);
        QVERIFY(kill.exec());
        QVERIFY(dm.ExecLstSql({Sql("INSERT INTO shop (name) VALUES (?)", {"after drop"})}, true));
        QVERIFY(s.errors().reports.isEmpty());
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
        QVERIFY(dm.ExecSql(Sql("INSERT INTO tcm_2025.his_reg_a (outpatNum, shopId, patId, wrDate) VALUES (?, ?, ?, ?)",
                               {"250301_00001090000", 1, 5, QDateTime(QDate(2025, 3, 1), QTime(9, 0))}), true));
        ResultSet *rs = dm.GetDB(Sql("SELECT outpatNum, wrDate FROM tcm_2025.his_reg_a WHERE patId = ?", {5}), true);
        QVERIFY(rs);
        QCOMPARE(rs->text("outpatNum"), QStringLiteral("250301_00001090000"));
        QCOMPARE(rs->dateTime("wrDate"), QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
    }
};

QTEST_GUILESS_MAIN(TestGateway)
#include "tst_gateway.moc"
