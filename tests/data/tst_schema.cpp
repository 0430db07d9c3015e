/*
 * Exercises creation, upgrade, checking and archiving of the database schema on scratch databases.
 * Central tests run against the servers that initTestCase_data supplies; local ones use SQLite
 * files. The main method is to bring databases to a state by different routes, read their table
 * shapes with SchemaCatalog and demand an empty list of differences. The failure tests provoke an
 * error and then verify that version and shapes are what they were before. Helpers report problems
 * as text, so a failed read counts as a difference and cannot pass as equality.
 */
#include "data/DbConnection.h"
#include "data/Schema.h"
#include "data/SchemaCatalog.h"
#include "data/Transaction.h"
#include "support/ScratchServer.h"

#include <QSqlQuery>
#include <QTest>

#include <algorithm>

namespace {

using Migrations = QList<Schema::Migration>;

// A few rows in every catalog of a version-1 database, so that later migrations
// meet tables that are not empty. Written against version 1, which never changes.
QList<Sql> versionOneRows(Schema::Target target)
{
    // The local file has its own tables and no archives, so its rows are a separate, shorter list.
    if (target == Schema::Target::Local) {
        return {Sql("INSERT INTO aliases (type, id, name2, pinyin, strLen) VALUES (?, ?, ?, ?, ?)", {1, 7, "头痛", "TT", 2}),
                Sql("INSERT INTO ope (Id, name2, [useway]) VALUES (?, ?, ?)", {3, "针刺", "平补平泻"}),
                Sql("INSERT INTO tbltree (tblname, tree) VALUES (?, ?)", {"symptom", "1,2,3"})};
    }
    const QDateTime visit(QDate(2025, 3, 1), QTime(9, 30));
    // The rows belong together: the visit 250301_0001 of shop 1 appears in his_reg_a, his_reg and
    // his_item. The last row goes into tcm_2025, so that archive must have been created before
    // these statements run. Names such as user and OR are bracketed because they are SQL keywords.
    return {Sql("INSERT INTO shop (id, name, tel) VALUES (?, ?, ?)", {1, "示范诊所", "0571-8800"}),
            Sql("INSERT INTO [user] (shopId, userid, name, type) VALUES (?, ?, ?, ?)", {1, "admin", "管理员", 1}),
            Sql("INSERT INTO pat (shopId, name, tel1, wrDate) VALUES (?, ?, ?, ?)", {1, "张三", 8800, QDate(2025, 3, 1)}),
            Sql("INSERT INTO his_reg_a (outpatNum, shopId, patId, wrDate) VALUES (?, ?, ?, ?)", {"250301_0001", 1, 1, visit}),
            Sql("INSERT INTO his_reg (outpatNum, feeState) VALUES (?, ?)", {"250301_0001", 1}),
            Sql("INSERT INTO his_item (shopid, outpatNum, itemName, itemNum, itemPrice) VALUES (?, ?, ?, ?, ?)",
                {1, "250301_0001", "甘草", 6, 0.5}),
            Sql("INSERT INTO herb_shop (shopId, Id, name, price) VALUES (?, ?, ?, ?)", {1, 101, "甘草", 0.5}),
            Sql("INSERT INTO version (version) VALUES (?)", {"1.0.0"}),
            Sql("INSERT INTO ai_tcm.syn (ID, Name, [OR]) VALUES (?, ?, ?)", {1, "太阳中风", "1"}),
            Sql("INSERT INTO ai_tcm.syn_pre (synid, preid, prename) VALUES (?, ?, ?)", {1, 1, "桂枝汤"}),
            Sql("INSERT INTO img.img_bs (shopid, img) VALUES (?, ?)", {1, QByteArray("\x89PNG", 4)}),
            Sql("INSERT INTO tcm_2025.his_reg_a (outpatNum, shopId, patId, wrDate) VALUES (?, ?, ?, ?)",
                {"250102_0001", 1, 1, visit.addMonths(-2)})};
}

// A migration of the kind the program adds later: a column with a default on a
// filled table, an index on a table outside tcm, a new table, and the visit table
// in tcm and in the archives.
Schema::Migration laterMigration(Schema::Target target, int version)
{
    // No visit statements here: the third list is for the visit table, which only the central
    // database has.
    if (target == Schema::Target::Local)
        return {version, {"ALTER TABLE aliases ADD COLUMN rank integer NOT NULL DEFAULT 0", "CREATE INDEX aliases_rank ON aliases(rank)"}, {}};
    // The new NOT NULL columns carry a default because the tables already hold rows, which need a
    // value. Words in braces such as {ID} and {BLOB} stand for what differs between the servers,
    // and {CATALOG} for the catalog whose visit table is being changed.
    return {version,
            {"ALTER TABLE pat ADD COLUMN kind integer NOT NULL DEFAULT 0",
             "CREATE INDEX syn_pre_pre ON ai_tcm.syn_pre(preid)",
             "CREATE TABLE img.img_tongue (id {ID}, shopid integer NOT NULL, taken {TIMESTAMP} NOT NULL DEFAULT {NOW}, img {BLOB})"},
            {"ALTER TABLE {CATALOG}.his_reg_a ADD COLUMN visitKind integer NOT NULL DEFAULT 0",
             "CREATE INDEX his_reg_a_kind ON {CATALOG}.his_reg_a(shopId,visitKind)"}};
}

// How the tables of actual differ from those of expected, or why they cannot be read.
QStringList differences(DbConnection &actual, DbConnection &expected, const QStringList &catalogs)
{
    const Result<SchemaCatalog> actualShape = SchemaCatalog::read(actual, catalogs);
    const Result<SchemaCatalog> expectedShape = SchemaCatalog::read(expected, catalogs);
    // A read that fails yields a list with one entry, so a caller that expects an empty list fails
    // and shows the reason.
    if (!actualShape || !expectedShape)
        return {actualShape.error() + expectedShape.error()};
    return actualShape->differences(*expectedShape);
}

// How the visit table of a yearly archive differs from the one in tcm.
QStringList archiveDifferences(DbConnection &central, const QString &archive)
{
    const QString mainCatalog = Schema(central, Schema::Target::Central).catalogs().constFirst();
    const Result<SchemaCatalog> main = SchemaCatalog::read(central, {mainCatalog});
    const Result<SchemaCatalog> archived = SchemaCatalog::read(central, {archive});
    if (!main || !archived)
        return {main.error() + archived.error()};
    // The visit table of tcm is found under its bare name, that of an archive under its qualified
    // name, such as tcm_2025.his_reg_a.
    const SchemaTable *visits = main->table("his_reg_a");
    const SchemaTable *archivedVisits = archived->table(archive + ".his_reg_a");
    if (!visits || !archivedVisits)
        return {"a visit table is missing"};
    return archivedVisits->differences(*visits);
}

// Stops at the first statement that fails and puts its text before the error. No transaction is
// opened here, so this function does not undo the statements written earlier.
bool writeAll(DbConnection &connection, const QList<Sql> &statements, QString *error)
{
    for (const Sql &statement : statements) {
        if (Result<int> written = connection.write(statement); !written) {
            *error = statement.text + QStringLiteral(": ") + written.error();
            return false;
        }
    }
    return true;
}

} // namespace

// Lets Schema::Target be stored in a QVariant, as test data columns require. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Schema::Target)

// Fails with the differences themselves, which QCOMPARE would reduce to a count.
#define VERIFY_NONE(differences)                                                \
    do {                                                                        \
        const QStringList found = (differences);                                \
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));   \
    } while (false)

class TestSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // These are global data rows: Qt Test runs each test function once for each of them, combined
    // with the function's own rows.
    void initTestCase_data() { testsupport::addServerRows(); }

    void initCreatesEveryTableOnce()
    {
        // Without a second argument the scratch database comes with the current schema, as the
        // checks below confirm. Tests that need to run init themselves pass false.
        CY_SCRATCH_SERVER(s);
        auto central = s.connect();
        Schema schema(*central, Schema::Target::Central);
        QCOMPARE(schema.check(), QStringList());
        QString error;
        QCOMPARE(schema.currentVersion(&error), schema.latestVersion());
        // init must refuse a database that already has a schema and point to upgrade, which in
        // turn succeeds when there is nothing to apply.
        QVERIFY(!schema.init(&error));
        QVERIFY(error.contains(QLatin1String("upgrade")));
        QVERIFY2(schema.upgrade(&error), qPrintable(error)); // nothing to do
        QCOMPARE(schema.check(), QStringList());

        auto local = DbConnection::localSqlite(s.paths().localSqliteFile());
        QCOMPARE(Schema(*local, Schema::Target::Local).check(), QStringList());
    }

    // A database made at version 1 and filled, then upgraded, is table for table what
    // init makes today, and so are its yearly archives. Init applies the same
    // migrations to empty tables, so what this catches is a migration that acts
    // otherwise on a database in use: on rows, on archives, on attached catalogs.
    void upgradeFromVersionOneMatchesInit_data()
    {
        QTest::addColumn<Schema::Target>("target");
        QTest::addColumn<bool>("withLaterMigration");
        QTest::newRow("central") << Schema::Target::Central << false;
        QTest::newRow("central, later migration") << Schema::Target::Central << true;
        QTest::newRow("local") << Schema::Target::Local << false;
        QTest::newRow("local, later migration") << Schema::Target::Local << true;
    }

    void upgradeFromVersionOneMatchesInit()
    {
        QFETCH(Schema::Target, target);
        QFETCH(bool, withLaterMigration);
        CY_SCRATCH_SERVER(upgradedServer, false);
        // The local target uses no server at all, so on PostgreSQL rows it would only repeat the
        // SQLite run.
        if (target == Schema::Target::Local && upgradedServer.isPostgres())
            QSKIP("the local knowledge file is SQLite only");
        // A second, separate database from the same server row, so that the upgraded and the fresh
        // schema are compared on the same kind of server.
        testsupport::ScratchServer freshServer(server, false);
        QVERIFY2(freshServer.isValid(), qPrintable(freshServer.error()));
        const bool central = target == Schema::Target::Central;
        // Declared before the connections so that it is destroyed after them: the files are closed
        // before their directory is removed.
        QTemporaryDir localDir;
        auto upgraded = central ? upgradedServer.connect() : DbConnection::localSqlite(localDir.filePath("v1.db"), false);
        auto fresh = central ? freshServer.connect() : DbConnection::localSqlite(localDir.filePath("fresh.db"), false);
        const QString archiveDir = upgradedServer.config().sqliteDir;

        // The extra migration takes the next free number. With central migrations 1 to 4 it
        // becomes 5, and the upgrade then runs from 1 to 5.
        Migrations migrations = Schema::migrations(target);
        if (withLaterMigration)
            migrations.append(laterMigration(target, migrations.back().version + 1));
        QString error;
        // Given only the first migration, this Schema takes version 1 for the latest, so init
        // stops there.
        Schema versionOne(*upgraded, target, {migrations.first()});
        QVERIFY2(versionOne.init(&error), qPrintable(error));
        // The archive is made at version 1 as well, so that the upgrade finds an old archive to
        // bring along. It also has to exist before the rows are written, since one of them goes
        // into it.
        if (central)
            QVERIFY2(versionOne.createArchive(archiveDir, 2025, &error), qPrintable(error));
        QVERIFY2(writeAll(*upgraded, versionOneRows(target), &error), qPrintable(error));

        // Same connection, now with the full list: the filled version-1 database is upgraded,
        // while the fresh one gets the same list through init.
        Schema upgrading(*upgraded, target, migrations);
        QVERIFY2(upgrading.upgrade(&error), qPrintable(error));
        QVERIFY2(Schema(*fresh, target, migrations).init(&error), qPrintable(error));
        QCOMPARE(upgrading.currentVersion(&error), upgrading.latestVersion());
        // catalogs() does not include the yearly archives, so this compares the fixed catalogs
        // only; the archives are compared with tcm further down.
        VERIFY_NONE(differences(*upgraded, *fresh, upgrading.catalogs()));
        if (!central)
            return;

        // The archive upgraded with tcm, and one made now, hold the visit table as tcm does.
        VERIFY_NONE(archiveDifferences(*upgraded, "tcm_2025"));
        // This archive is created after the upgrade, so it must start with the current visit table
        // and not with that of version 1.
        QVERIFY2(upgrading.createArchive(archiveDir, 2026, &error), qPrintable(error));
        VERIFY_NONE(archiveDifferences(*upgraded, "tcm_2026"));
        VERIFY_NONE(upgrading.check());
    }

    // What the comparison above relies on: a change of any kind shows in the shapes read.
    void catalogShowsEveryKindOfChange_data()
    {
        QTest::addColumn<QStringList>("original");
        QTest::addColumn<QStringList>("changed");
        QTest::addColumn<QString>("reported");
        // The parent table is present in both variants, so that the foreign key row has something
        // to refer to and adds no other difference.
        const QString parent = QStringLiteral("CREATE TABLE probe_parent (id integer PRIMARY KEY)");
        const QString probe = QStringLiteral("CREATE TABLE probe (a integer NOT NULL DEFAULT 0, b integer)");
        const QString index = QStringLiteral("CREATE INDEX probe_a ON probe (a)");
        // Each row replaces either the table or its index and leaves the other alone, so a
        // reported difference can come only from that one change. The last argument is a part of
        // the message, not all of it.
        auto row = [&](const char *name, const QString &changedProbe, const QString &changedIndex, const char *reported) {
            QTest::newRow(name) << QStringList{parent, probe, index} << QStringList{parent, changedProbe, changedIndex}
                                << QString::fromUtf8(reported);
        };
        // The changed shape is compared against the original, so an added column is reported as
        // one that is not expected.
        row("column", "CREATE TABLE probe (a integer NOT NULL DEFAULT 0, b integer, c text)", index, "column c is not expected");
        row("type", "CREATE TABLE probe (a integer NOT NULL DEFAULT 0, b text)", index, "column b: ");
        row("nullability", "CREATE TABLE probe (a integer NOT NULL DEFAULT 0, b integer NOT NULL)", index, "column b: ");
        row("default", "CREATE TABLE probe (a integer NOT NULL DEFAULT 1, b integer)", index, "column a: ");
        row("index columns", probe, "CREATE INDEX probe_a ON probe (a, b)", "index probe_a: ");
        row("index uniqueness", probe, "CREATE UNIQUE INDEX probe_a ON probe (a)", "index probe_a: ");
        row("primary key", "CREATE TABLE probe (a integer NOT NULL DEFAULT 0 PRIMARY KEY, b integer)", index, "PRIMARY KEY (a)");
        row("unique constraint", "CREATE TABLE probe (a integer NOT NULL DEFAULT 0, b integer, UNIQUE (b))", index, "UNIQUE (b)");
        row("check constraint", "CREATE TABLE probe (a integer NOT NULL DEFAULT 0, b integer CHECK (b > 0))", index, "CHECK");
        row("foreign key", "CREATE TABLE probe (a integer NOT NULL DEFAULT 0, b integer REFERENCES probe_parent (id))", index,
            "FOREIGN KEY (b)");
    }

    void catalogShowsEveryKindOfChange()
    {
        QFETCH(QStringList, original);
        QFETCH(QStringList, changed);
        QFETCH(QString, reported);
        CY_SCRATCH_SERVER(s);
        auto central = s.connect();
        const QStringList catalogs = Schema(*central, Schema::Target::Central).catalogs();
        // Each variant inside a transaction that is rolled back, so that both start alike.
        auto shapeWith = [&](const QStringList &statements) -> Result<SchemaCatalog> {
            // Never committed: the transaction is rolled back when work goes out of scope on
            // return. The shape is read before that, on the same connection, and so sees the
            // uncommitted tables. Both variants can therefore use the same table and index names.
            Result<Transaction> work = Transaction::begin(*central);
            if (!work)
                return Failure{work.error()};
            if (Result<void> written = work->writeAll({statements.begin(), statements.end()}); !written)
                return Failure{written.error()};
            return SchemaCatalog::read(*central, catalogs);
        };
        const Result<SchemaCatalog> before = shapeWith(original);
        QVERIFY2(before, qPrintable(before.error()));
        const Result<SchemaCatalog> after = shapeWith(changed);
        QVERIFY2(after, qPrintable(after.error()));
        QVERIFY(before->table("probe") && after->table("probe"));
        // A shape compared with itself must show nothing; otherwise a difference found below would
        // prove little.
        VERIFY_NONE(before->differences(*before));
        const QStringList found = after->differences(*before);
        // One matching message is enough, as a change may be reported in more than one line.
        QVERIFY2(!found.filter(reported).isEmpty(), qPrintable(found.join('\n')));
    }

    void failedFirstMigrationLeavesNothing()
    {
        CY_SCRATCH_SERVER(s, false);
        auto central = DbConnection::central(s.config(), true);
        QString error;
        QVERIFY(central->open(&error));
        QSqlQuery query(central->database());
        // A table in the way makes the first migration fail halfway.
        if (s.isPostgres())
            QVERIFY(central->exec(query, Sql("CREATE SCHEMA tcm"), &error));
        // The name is unqualified, so the table takes the place of pat in tcm. On PostgreSQL that
        // schema does not exist before init, which is why it is created first.
        QVERIFY(central->exec(query, Sql("CREATE TABLE pat (x integer)"), &error));

        Schema schema(*central, Schema::Target::Central);
        QVERIFY(!schema.init(&error));
        QVERIFY(error.contains(QLatin1String("migration 1")));
        // Version 0 means that no migration has been applied. The failed query for shop and the
        // report from check() show that the tables of the failed migration are gone too.
        QCOMPARE(schema.currentVersion(&error), 0);
        QVERIFY(!central->exec(query, Sql("SELECT id FROM shop"), &error));
        QVERIFY(schema.check().contains(QStringLiteral("table shop is missing")));
    }

    // A later migration that fails, in tcm or only in an archive, leaves every
    // catalog as it was, at the version it had.
    void failedLaterMigrationKeepsThePreviousVersion_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("visitStatements");
        QTest::addColumn<QString>("reported");
        // The first statement succeeds and the second fails, so the column already added to pat
        // has to be taken back. The %1 is filled in later with the number of the failing
        // migration.
        QTest::newRow("in tcm") << QStringList{"ALTER TABLE pat ADD COLUMN probe integer", "ALTER TABLE no_such_table ADD COLUMN probe integer"}
                                << QStringList() << QStringLiteral("migration %1 failed: ");
        // The archive holds two visits of one clinic, tcm none: only there is the index refused.
        QTest::newRow("in an archive") << QStringList{"ALTER TABLE pat ADD COLUMN probe integer"}
                                       << QStringList{"ALTER TABLE {CATALOG}.his_reg_a ADD COLUMN probe integer",
                                                      "CREATE UNIQUE INDEX his_reg_a_probe ON {CATALOG}.his_reg_a(shopId)"}
                                       << QStringLiteral("migration %1 failed in tcm_2025: ");
    }

    void failedLaterMigrationKeepsThePreviousVersion()
    {
        QFETCH(QStringList, statements);
        QFETCH(QStringList, visitStatements);
        QFETCH(QString, reported);
        CY_SCRATCH_SERVER(s);
        auto central = s.connect();
        QString error;
        QVERIFY2(Schema(*central, Schema::Target::Central).createArchive(s.config().sqliteDir, 2025, &error), qPrintable(error));
        // Both visits have shopId 1, which a unique index on shopId cannot accept. The visit table
        // of tcm stays empty, so the same index can be built there.
        QVERIFY2(writeAll(*central, {Sql("INSERT INTO tcm_2025.his_reg_a (outpatNum, shopId) VALUES (?, ?)", {"250102_0001", 1}),
                                     Sql("INSERT INTO tcm_2025.his_reg_a (outpatNum, shopId) VALUES (?, ?)", {"250102_0002", 1})},
                          &error),
                 qPrintable(error));
        // The archive is added by hand so that a half-applied change in it would show in the
        // comparison as well.
        const QStringList catalogs = Schema(*central, Schema::Target::Central).catalogs() + QStringList{"tcm_2025"};
        const Result<SchemaCatalog> before = SchemaCatalog::read(*central, catalogs);
        QVERIFY2(before, qPrintable(before.error()));

        Migrations migrations = Schema::migrations(Schema::Target::Central);
        const int previous = migrations.back().version;
        // The failing migration comes right after the released ones. With 4 as the latest it is
        // number 5, and the error must begin with "migration 5 failed".
        migrations.append({previous + 1, statements, visitStatements});
        Schema schema(*central, Schema::Target::Central, migrations);
        QVERIFY(!schema.upgrade(&error));
        QVERIFY2(error.startsWith(reported.arg(previous + 1)), qPrintable(error));

        QCOMPARE(schema.currentVersion(&error), previous);
        const Result<SchemaCatalog> after = SchemaCatalog::read(*central, catalogs);
        QVERIFY2(after, qPrintable(after.error()));
        VERIFY_NONE(after->differences(*before));
        // Checked with a Schema that has the released list only; the one above also counts the
        // failed migration and would expect its version.
        VERIFY_NONE(Schema(*central, Schema::Target::Central).check());
    }

    void newerDatabaseIsRefused()
    {
        CY_SCRATCH_SERVER(s);
        auto central = s.connect();
        QString error;
        QVERIFY(central->open(&error));
        QSqlQuery query(central->database());
        // Any number above the latest known version would do; it stands for a database upgraded by
        // a later program.
        QVERIFY(central->exec(query, Sql("INSERT INTO schema_version (version) VALUES (?)", {999}), &error));
        Schema schema(*central, Schema::Target::Central);
        QVERIFY(!schema.upgrade(&error));
        QVERIFY(error.contains(QLatin1String("newer")));
        // check() must report the newer version too, although no table or column is missing.
        QVERIFY(!schema.check().isEmpty());
    }

    void checkNamesWhatIsMissing_data()
    {
        // Each damage is a single statement, and problems is the complete list expected from
        // check(), so a second message would fail the row as well.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("column") << "ALTER TABLE version DROP COLUMN flag" << QStringList{"table version has no column flag"};
        QTest::newRow("index") << "DROP INDEX pat_shop_name" << QStringList{"table pat has no index pat_shop_name"};
        QTest::newRow("table of another catalog") << "DROP TABLE ai_tcm.pre" << QStringList{"table ai_tcm.pre is missing"};
        QTest::newRow("archive column") << "ALTER TABLE tcm_2025.his_reg_a DROP COLUMN returnPhone"
                                        << QStringList{"table tcm_2025.his_reg_a has no column returnPhone"};
        // An archive without a version row counts as version 0. The {latest} mark is replaced at
        // run time, so the row stays valid when a migration is added.
        QTest::newRow("archive version") << "DELETE FROM tcm_2025.schema_version"
                                         << QStringList{"archive tcm_2025 has schema version 0, expected {latest}"};
    }

    void checkNamesWhatIsMissing()
    {
        QFETCH(QString, damage);
        QFETCH(QStringList, problems);
        CY_SCRATCH_SERVER(s);
        auto central = s.connect();
        QString error;
        Schema schema(*central, Schema::Target::Central);
        // Made for every row, though only some damage an archive. In the others it must add no
        // problem of its own to the list.
        QVERIFY2(schema.createArchive(s.config().sqliteDir, 2025, &error), qPrintable(error));
        QVERIFY2(writeAll(*central, {Sql(damage)}, &error), qPrintable(error));
        // Changes the fetched copy, not the stored test data. With 4 as the latest version, the
        // text ends in "expected 4".
        for (QString &problem : problems)
            problem.replace("{latest}", QString::number(schema.latestVersion()));
        QCOMPARE(schema.check(), problems);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
