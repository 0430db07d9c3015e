/*
 * Creates, upgrades and checks the database's tables from a list of numbered migrations. An
 * upgrade first reads the recorded version of the main catalog and of each yearly archive;
 * migrate() then walks the list once and runs each step in the catalogs that are behind,
 * committing step by step. A check replays the same migrations on a scratch database and compares
 * its names with the real one. Methods that take an error pointer write the reason for a failure
 * through it, so it must not be null.
 */
#include "data/Schema.h"

#include "data/DbConnection.h"
#include "data/SchemaCatalog.h"
#include "data/Transaction.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

const QString VersionTable = QStringLiteral("schema_version");
const QString VisitTable = QStringLiteral("his_reg_a");

bool isArchive(const QString &catalog)
{
    return Schema::archiveYear(catalog).has_value();
}

// A migration statement as this server runs it in catalog (see SchemaMigrations.cpp);
// empty when the server has nothing to do for it.
QString serverStatement(const Dialect &dialect, QString statement, const QString &catalog)
{
    statement = dialect.schemaStatement(statement.replace(QLatin1String("{CATALOG}"), catalog));
    if (dialect.kind() != Dialect::Kind::Sqlite)
        return statement;
    // SQLite has no schemas to create, as its catalogs are attached databases; run() takes the
    // empty text as done.
    if (statement.startsWith(QLatin1String("CREATE SCHEMA ")))
        return {};
    // SQLite wants the catalog on the index name and not on the table: CREATE UNIQUE INDEX ix ON
    // tcm_2019.his_reg_a (day) becomes CREATE UNIQUE INDEX tcm_2019.ix ON his_reg_a (day). A
    // statement without a catalog on its table does not match and stays as it is.
    static const QRegularExpression indexOnCatalogTable(
        QStringLiteral("^CREATE (UNIQUE )?INDEX (IF NOT EXISTS )?(\\w+) ON (\\w+)\\."));
    return statement.replace(indexOnCatalogTable, QStringLiteral("CREATE \\1INDEX \\2\\4.\\3 ON "));
}

// The column names a table answers with, or an empty list when it cannot be read.
QStringList columnsOf(DbConnection &connection, const QString &table)
{
    QSqlQuery query(connection.database());
    QString ignored;
    if (!connection.exec(query, Sql(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table)), &ignored))
        return {};
    QStringList names;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i).toLower());
    return names;
}

} // namespace

Schema::Schema(DbConnection &connection, Target target)
    : Schema(connection, target, migrations(target))
{
}

Schema::Schema(DbConnection &connection, Target target, QList<Migration> migrations)
    : m_connection(connection)
    , m_target(target)
    , m_migrations(std::move(migrations))
{
}

int Schema::latestVersion() const
{
    // The last entry is taken for the newest, so the list has to be in ascending order; migrate()
    // relies on the same order when it stops early.
    return m_migrations.isEmpty() ? 0 : m_migrations.back().version;
}

int Schema::currentVersion(QString *error) const
{
    if (!m_connection.open(error))
        return -1;
    return recordedVersion(VersionTable, error);
}

int Schema::recordedVersion(const QString &versionTable, QString *error) const
{
    // A version table that does not answer counts as version 0. The probe may fail on the server,
    // so it belongs outside a transaction: PostgreSQL refuses further statements in a transaction
    // after an error.
    if (columnsOf(m_connection, versionTable).isEmpty())
        return 0;
    Result<ResultSet> recorded = m_connection.read(Sql(QStringLiteral("SELECT max(version) AS version FROM %1").arg(versionTable)));
    if (!recorded) {
        *error = recorded.error();
        return -1;
    }
    // max() over an empty version table is NULL, which integer() turns into 0.
    return recorded->integer("version");
}

QString Schema::mainCatalog() const
{
    return m_connection.dialect().kind() == Dialect::Kind::Postgres ? QStringLiteral("tcm") : QStringLiteral("main");
}

QStringList Schema::catalogs() const
{
    if (m_target == Target::Local)
        return {mainCatalog()};
    return {mainCatalog(), QStringLiteral("ai_tcm"), QStringLiteral("img")};
}

Sql Schema::catalogsQuery(const Dialect &dialect)
{
    return dialect.kind() == Dialect::Kind::Postgres
        ? Sql(QStringLiteral("SELECT schema_name AS name FROM information_schema.schemata ORDER BY schema_name"))
        : Sql(QStringLiteral("SELECT name FROM pragma_database_list ORDER BY name"));
}

std::optional<int> Schema::archiveYear(const QString &catalog)
{
    // Anchored at both ends with exactly four digits: tcm_2019 gives 2019, while tcm and tcm_19
    // give none.
    static const QRegularExpression name(QStringLiteral("^tcm_(\\d{4})$"));
    const QRegularExpressionMatch match = name.match(catalog);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

Result<QStringList> Schema::archives() const
{
    if (m_target != Target::Central)
        return QStringList();
    QString error;
    if (!m_connection.open(&error))
        return Failure{error};
    // The query sorts by name and the years have four digits each, so text order is also the order
    // of the years.
    Result<ResultSet> names = m_connection.read(catalogsQuery(m_connection.dialect()));
    if (!names)
        return Failure{names.error()};
    QStringList found;
    for (ResultSet &row = *names; !row.eof(); row.next()) {
        if (isArchive(row.text("name")))
            found.append(row.text("name"));
    }
    return found;
}

bool Schema::init(QString *error)
{
    const int current = currentVersion(error);
    // A negative version means the read failed and error is already set; only 0 goes on to the
    // upgrade.
    if (current != 0) {
        if (current > 0)
            *error = QStringLiteral("the database already holds schema version %1; use upgrade").arg(current);
        return false;
    }
    return upgrade(error);
}

bool Schema::upgrade(QString *error)
{
    const int current = currentVersion(error);
    if (current < 0)
        return false;
    if (current > latestVersion()) {
        *error = QStringLiteral("the database has schema version %1, newer than this program's %2")
                     .arg(current).arg(latestVersion());
        return false;
    }
    // The versions are all read and checked before the first migration runs, so an archive that is
    // too new stops the upgrade while nothing has been changed.
    QList<CatalogVersion> catalogs{{mainCatalog(), current, false}};
    const Result<QStringList> archived = archives();
    if (!archived) {
        *error = archived.error();
        return false;
    }
    for (const QString &archive : *archived) {
        const int version = recordedVersion(archive + QLatin1Char('.') + VersionTable, error);
        if (version < 0)
            return false;
        if (version > latestVersion()) {
            *error = QStringLiteral("the archive %1 has schema version %2, newer than this program's %3")
                         .arg(archive).arg(version).arg(latestVersion());
            return false;
        }
        catalogs.append({archive, version, true});
    }
    return migrate(catalogs, latestVersion(), error);
}

// With tcm at 3, an archive at 1 and upTo 4, steps 2 and 3 run in the archive alone and step 4 in
// both. Each step is one transaction for all catalogs behind it, so after a failure the earlier
// steps stay committed and a later upgrade resumes from the recorded versions.
bool Schema::migrate(QList<CatalogVersion> catalogs, int upTo, QString *error)
{
    for (const Migration &migration : std::as_const(m_migrations)) {
        if (migration.version > upTo)
            break;
        const auto behind = [&](const CatalogVersion &c) { return c.version < migration.version; };
        if (std::none_of(catalogs.begin(), catalogs.end(), behind))
            continue;
        Result<Transaction> work = Transaction::begin(m_connection);
        if (!work) {
            *error = work.error();
            return false;
        }
        for (const CatalogVersion &target : std::as_const(catalogs)) {
            if (behind(target) && !apply(migration, target, error)) {
                *error = QStringLiteral("migration %1 failed%2: %3")
                             .arg(migration.version)
                             .arg(target.archive ? QStringLiteral(" in ") + target.catalog : QString(), *error);
                return false;
            }
        }
        if (Result<void> committed = work->commit(); !committed) {
            *error = QStringLiteral("migration %1 failed: %2").arg(migration.version).arg(committed.error());
            return false;
        }
        // The versions held here move only after the commit. max() keeps a catalog that is already
        // ahead: one at 5 stays at 5 when step 4 has run elsewhere.
        for (CatalogVersion &target : catalogs)
            target.version = std::max(target.version, migration.version);
    }
    return true;
}

bool Schema::apply(const Migration &migration, const CatalogVersion &target, QString *error)
{
    QStringList statements;
    QString versionTable = VersionTable;
    if (target.archive) {
        // An archive records its own version: its file may be away from the embedded
        // server's folder while tcm moves on, and catches up when it is back.
        versionTable = target.catalog + QLatin1Char('.') + VersionTable;
        // Version 0 means the archive's first step, and the insert below needs the table. For the
        // main catalog nothing here creates it, so the statements of its first migration must.
        if (target.version == 0)
            statements.append(QStringLiteral("CREATE TABLE IF NOT EXISTS {CATALOG}.%1 (version integer NOT NULL)").arg(VersionTable));
    } else {
        statements = migration.statements;
    }
    statements += migration.visitStatements;
    for (const QString &statement : std::as_const(statements)) {
        if (!run(statement, target.catalog, error))
            return false;
    }
    // The number is recorded even when a step has no visit statements; otherwise an archive would
    // still count as behind on it. Each step adds a row, and recordedVersion() reads the largest.
    Result<int> recorded = m_connection.write(
        Sql(QStringLiteral("INSERT INTO %1 (version) VALUES (?)").arg(versionTable), {migration.version}));
    if (!recorded)
        *error = recorded.error();
    return recorded.ok();
}

bool Schema::run(const QString &statement, const QString &catalog, QString *error)
{
    const QString text = serverStatement(m_connection.dialect(), statement, catalog);
    if (text.isEmpty())
        return true;
    Result<int> done = m_connection.write(Sql(text));
    if (!done)
        *error = done.error();
    return done.ok();
}

QStringList Schema::check() const
{
    QString error;
    const int current = currentVersion(&error);
    if (current < 0)
        return {error};
    QStringList problems;
    if (current != latestVersion())
        problems.append(QStringLiteral("schema version %1, expected %2").arg(current).arg(latestVersion()));
    const Result<SchemaCatalog> expected = expectedShape();
    if (!expected)
        return problems << QStringLiteral("cannot work out the expected tables: ") + expected.error();
    const Result<SchemaCatalog> actual = SchemaCatalog::read(m_connection, catalogs());
    if (!actual)
        return problems << actual.error();
    return problems + actual->lacking(*expected) + archiveProblems(current, *expected);
}

Result<SchemaCatalog> Schema::expectedShape() const
{
    // Made on an in-memory SQLite database: table, column and index names are alike on both servers.
    const auto scratch = DbConnection::localSqlite(QStringLiteral(":memory:"), false);
    Schema fresh(*scratch, m_target, m_migrations);
    QString error;
    if (!scratch->open(&error))
        return Failure{error};
    // SQLite always has main, so only the catalogs after it are attached, each as its own empty
    // in-memory database.
    for (const QString &catalog : fresh.catalogs().mid(1)) {
        if (Result<int> attached = scratch->write(Sql(QStringLiteral("ATTACH DATABASE ':memory:' AS ") + catalog)); !attached)
            return Failure{attached.error()};
    }
    if (!fresh.init(&error))
        return Failure{error};
    return SchemaCatalog::read(*scratch, fresh.catalogs());
}

// expectedVersion is the version tcm has now, so archives in step with an outdated tcm add no
// version problem of their own.
QStringList Schema::archiveProblems(int expectedVersion, const SchemaCatalog &expected) const
{
    const Result<QStringList> archived = archives();
    if (!archived)
        return {archived.error()};
    // The scratch database holds this table in its default catalog, so it is found without a
    // prefix, while the archive's copy carries one, as in tcm_2019.his_reg_a. The pointer is null
    // when the migrations make no such table; the columns are then not compared.
    const SchemaTable *visits = expected.table(VisitTable);
    QStringList problems;
    for (const QString &archive : *archived) {
        QString error;
        const int version = recordedVersion(archive + QLatin1Char('.') + VersionTable, &error);
        if (version < 0)
            problems.append(error);
        else if (version != expectedVersion)
            problems.append(QStringLiteral("archive %1 has schema version %2, expected %3").arg(archive).arg(version).arg(expectedVersion));
        const Result<SchemaCatalog> shape = SchemaCatalog::read(m_connection, {archive});
        if (!shape)
            problems.append(shape.error());
        else if (const SchemaTable *archivedVisits = shape->table(archive + QLatin1Char('.') + VisitTable); !archivedVisits)
            problems.append(QStringLiteral("table %1.%2 is missing").arg(archive, VisitTable));
        else if (visits)
            problems += archivedVisits->lacking(*visits);
    }
    return problems;
}

bool Schema::createArchive(const QString &sqliteDir, int year, QString *error)
{
    if (m_target != Target::Central) {
        *error = QStringLiteral("yearly archives belong to the central server");
        return false;
    }
    // archiveYear() recognises four digits only: 999 would make tcm_999, which archives() would
    // not list.
    if (year < 1900 || year > 9999) {
        *error = QStringLiteral("not a year: %1").arg(year);
        return false;
    }
    const int current = currentVersion(error);
    if (current <= 0) {
        if (current == 0)
            *error = QStringLiteral("the central server has no tables yet; use init");
        return false;
    }
    const Result<QStringList> present = archives();
    if (!present) {
        *error = present.error();
        return false;
    }
    const QString catalog = QStringLiteral("tcm_%1").arg(year);
    if (!present->contains(catalog)) {
        const bool postgres = m_connection.dialect().kind() == Dialect::Kind::Postgres;
        // A catalog name cannot be a bound parameter, so it is joined into the text, built from
        // the checked number alone; the file path is bound. For 2021 the embedded server attaches
        // tcm_2021.db in sqliteDir, which SQLite creates if it is not there.
        const Sql create = postgres ? Sql(QStringLiteral("CREATE SCHEMA ") + catalog)
                                    : Sql(QStringLiteral("ATTACH DATABASE ? AS ") + catalog,
                                          {QDir(sqliteDir).filePath(catalog + QStringLiteral(".db"))});
        if (Result<int> made = m_connection.write(create); !made) {
            *error = made.error();
            return false;
        }
    }
    // An attached file may already hold tables, and its recorded version decides which steps are
    // left. In the same way a repeated call after a failed migrate() picks up after the last
    // committed step.
    const int archived = recordedVersion(catalog + QLatin1Char('.') + VersionTable, error);
    if (archived < 0)
        return false;
    // The visit table as tcm has it, made by the same migrations.
    return migrate({{catalog, archived, true}}, current, error);
}
