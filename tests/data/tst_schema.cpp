#include "data/DbConnection.h"
#include "support/ScratchServer.h"
#include "data/Schema.h"

#include <QSqlQuery>
#include <QTest>

class TestSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { testsupport::addServerRows(); }

    void initCreatesEveryTableOnce()
    {
        CY_SCRATCH_SERVER(s);
        auto central = s.connect();
        Schema schema(*central, Schema::Target::Central);
        QCOMPARE(schema.check(), QStringList());
        QString error;
        QCOMPARE(schema.currentVersion(&error), schema.latestVersion());
        QVERIFY(!schema.init(&error));
        QVERIFY(error.contains(QLatin1String("upgrade")));
        QVERIFY2(schema.upgrade(&error), qPrintable(error)); // nothing to do
        QCOMPARE(schema.check(), QStringList());

        auto local = DbConnection::localSqlite(s.paths().localSqliteFile());
        QCOMPARE(Schema(*local, Schema::Target::Local).check(), QStringList());
    }

    void failedMigrationLeavesNothing()
    {
        CY_SCRATCH_SERVER(s, false);
        auto central = DbConnection::central(s.config(), true);
        QString error;
        QVERIFY(central->open(&error));
        QSqlQuery query(central->database());
        // A table in the way makes the first migration fail halfway.
        if (s.isPostgres())
            QVERIFY(central->exec(query, Sql("CREATE SCHEMA tcm"), &error));
        QVERIFY(central->exec(query, Sql("CREATE TABLE pat (x integer)"), &error));

        Schema schema(*central, Schema::Target::Central);
        QVERIFY(!schema.init(&error));
        QVERIFY(error.contains(QLatin1String("migration 1")));
        QCOMPARE(schema.currentVersion(&error), 0);
        QVERIFY(!central->exec(query, Sql("SELECT id FROM shop"), &error));
        QVERIFY(schema.check().contains(QStringLiteral("table shop is missing")));
    }

    void newerDatabaseIsRefused()
    {
        CY_SCRATCH_SERVER(s);
        auto central = s.connect();
        QString error;
        QVERIFY(central->open(&error));
        QSqlQuery query(central->database());
        QVERIFY(central->exec(query, Sql("INSERT INTO schema_version (version) VALUES (?)", {999}), &error));
        Schema schema(*central, Schema::Target::Central);
        QVERIFY(!schema.upgrade(&error));
        QVERIFY(error.contains(QLatin1String("newer")));
        QVERIFY(!schema.check().isEmpty());
    }

    void checkNamesMissingColumns()
    {
        CY_SCRATCH_SERVER(s);
        auto central = s.connect();
        QString error;
        QVERIFY(central->open(&error));
        QSqlQuery query(central->database());
        QVERIFY2(central->exec(query, Sql("ALTER TABLE version DROP COLUMN flag"), &error), qPrintable(error));
        QCOMPARE(Schema(*central, Schema::Target::Central).check(), QStringList{"table version has no column flag"});
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
