// Databases out there hold what a released migration made, and init makes a
// new database from the same list: a released migration is never edited,
// removed or renumbered. Each one has its fingerprint here; a merge or an edit
// that changes one fails this test.
#include "data/Dialect.h"
#include "data/Schema.h"

#include <QCryptographicHash>
#include <QTest>

namespace {

// Checks the schema migrations against a table of stored SHA-256 digests, in both directions. One
// test goes through the table and looks each row up in Schema::migrations, so a migration that has
// vanished or changed fails. The other goes through Schema::migrations and looks each entry up in
// the table, so an unlisted one fails and its row is printed ready to paste. Both hash through
// fingerprint(), so its order, separators and dialects are fixed as firmly as the migrations:
// changing them would invalidate the stored digests.
struct Fingerprint
{
    Schema::Target target;
    int version;
    // 64 lower-case hex digits, as toHex() writes them. The comparison is byte for byte, so
    // upper-case digits would not match.
    const char *sha256;
};

// One row per released migration. A new migration adds its row (the failure
// of everyMigrationHasAFingerprint prints it) when it is released.
constexpr Fingerprint Released[] = {
    {Schema::Target::Central, 1, "c080a74dd2718c05f169dd14fffe386dfd44ba64772cf7dcf29e319b92ee6cf8"},
    {Schema::Target::Central, 2, "36c397ada2d20d1e7e6612bdf025c47556a96d883a44399b77b1d70ab580c156"},
    {Schema::Target::Central, 3, "9fcc058ad99d62204eb5a166117fe1ebc22c12cf2f88ef71d238e3de290c5c56"},
    {Schema::Target::Central, 4, "383e9cd5b128542952424f7f33a969aaef10c931d95e1d6b188bc8af770eedf0"},
    {Schema::Target::Local, 1, "f1365c783914e618f255b6504e773704d7733c9dbab33a8dfdf05062c994d4df"},
    {Schema::Target::Local, 2, "62c8262c8f8679a3fd67d95cb5036ddea65b21b284d22c353b7e41b4c0bc9fcf"},
};

QString targetName(Schema::Target target)
{
    return target == Schema::Target::Central ? QStringLiteral("central") : QStringLiteral("local");
}

// The SHA-256 of the migration's statements as both servers run them.
QByteArray fingerprint(const Schema::Migration &migration)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // SQLite text first, then PostgreSQL text, into one digest. The statements are hashed after
    // translation, so a change in Dialect that alters their text fails the test just as an edit of
    // the migration does.
    for (const Dialect dialect : {Dialect(Dialect::Kind::Sqlite), Dialect(Dialect::Kind::Postgres)}) {
        for (const QStringList &statements : {migration.statements, migration.visitStatements}) {
            for (const QString &statement : statements)
                hash.addData(dialect.statement(dialect.schemaStatement(statement)).toUtf8() + '\n');
            // Marks the end of each list, even an empty one, so that moving a statement between
            // lists shows. Statements A and B hash as A, B, --, -- but A with visit statement B
            // hashes as A, --, B, --.
            hash.addData("--\n");
        }
    }
    return hash.result().toHex();
}

// The result points into the caller's list and is valid only as long as that list is. It is null
// when no migration has the version.
const Schema::Migration *findMigration(const QList<Schema::Migration> &migrations, int version)
{
    const auto found = std::find_if(migrations.begin(), migrations.end(), [&](const Schema::Migration &m) { return m.version == version; });
    return found == migrations.end() ? nullptr : &*found;
}

} // namespace

class TestMigrationFingerprints : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void releasedMigrationsAreUnchanged_data()
    {
        QTest::addColumn<Schema::Target>("target");
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("expected");
        for (const Fingerprint &row : Released)
            QTest::addRow("%s %d", qPrintable(targetName(row.target)), row.version) << row.target << row.version << QByteArray(row.sha256);
    }

    void releasedMigrationsAreUnchanged()
    {
        QFETCH(Schema::Target, target);
        QFETCH(int, version);
        QFETCH(QByteArray, expected);
        // Kept in a variable because released points into it; a temporary passed to findMigration
        // would be gone before the hash is taken.
        const QList<Schema::Migration> migrations = Schema::migrations(target);
        const Schema::Migration *released = findMigration(migrations, version);
        // QVERIFY2 leaves the function when it fails, so the dereference below never meets a null
        // pointer.
        QVERIFY2(released,
                 qPrintable(QStringLiteral("the released %1 migration %2 is gone: a released migration is never removed or renumbered")
                                .arg(targetName(target))
                                .arg(version)));
        const QByteArray actual = fingerprint(*released);
        QVERIFY2(actual == expected,
                 qPrintable(QStringLiteral("the released %1 migration %2 has changed (fingerprint %3): databases out there hold what "
                                           "it made, so restore its text and write the change as a new migration")
                                .arg(targetName(target))
                                .arg(version)
                                .arg(QString::fromLatin1(actual))));
    }

    void everyMigrationHasAFingerprint_data()
    {
        QTest::addColumn<Schema::Target>("target");
        QTest::newRow("central") << Schema::Target::Central;
        QTest::newRow("local") << Schema::Target::Local;
    }

    void everyMigrationHasAFingerprint()
    {
        QFETCH(Schema::Target, target);
        QStringList missing;
        for (const Schema::Migration &migration : Schema::migrations(target)) {
            // Target and version must both match, since each target counts its versions from 1.
            const bool listed = std::any_of(std::begin(Released), std::end(Released), [&](const Fingerprint &row) {
                return row.target == target && row.version == migration.version;
            });
            // Collected rather than failed at once, so that one run prints the rows of all
            // unlisted migrations of this target.
            if (!listed)
                missing << QStringLiteral("    {Schema::Target::%1, %2, \"%3\"},")
                               .arg(target == Schema::Target::Central ? "Central" : "Local")
                               .arg(migration.version)
                               .arg(QString::fromLatin1(fingerprint(migration)));
        }
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("migrations without a fingerprint: add their rows to Released in this test, "
                                           "and from then on never edit them:\n")
                            + missing.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestMigrationFingerprints)
#include "tst_migrationfingerprints.moc"
