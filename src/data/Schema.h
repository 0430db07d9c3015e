#pragma once

#include "data/Result.h"
#include "data/Sql.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DbConnection;
class Dialect;
class SchemaCatalog;

// The versioned schemas the program reads and writes: the central server (clinic
// records in tcm, the knowledge catalog ai_tcm, pictures in img and the yearly
// archives tcm_YYYY) and the local knowledge file cy.db. Both dialects come from one
// list of migrations per schema (SchemaMigrations.cpp); each migration runs in one
// transaction and records its number in schema_version. A yearly archive records
// its own number, as it follows the migrations of the visit table.
class Schema
{
public:
    enum class Target { Central, Local };

    // One step of a schema's history, written once for both servers.
    struct Migration
    {
        int version = 0;
        QStringList statements;
        // Central only: run in tcm and in every yearly archive, the catalogs that hold
        // the visit table his_reg_a; {CATALOG} stands for the one they run in.
        QStringList visitStatements;
    };

    // The program's migrations, oldest first.
    static QList<Migration> migrations(Target target);

    Schema(DbConnection &connection, Target target);
    // With other migrations than the program's, to try how upgrades behave.
    Schema(DbConnection &connection, Target target, QList<Migration> migrations);

    int latestVersion() const;
    // 0 for a database without our tables; -1 when it cannot be read.
    int currentVersion(QString *error) const;
    // Creates every table of an empty database.
    bool init(QString *error);
    // Applies the migrations the database and its yearly archives do not have yet.
    bool upgrade(QString *error);
    // What is missing or out of date; empty when the database is as this program expects.
    QStringList check() const;

    // The catalogs the schema spans on this connection, its main one first: main
    // (SQLite) or tcm (PostgreSQL), then ai_tcm and img on the central server.
    QStringList catalogs() const;
    // The yearly archives the central server holds (tcm_YYYY), oldest first.
    Result<QStringList> archives() const;

    // The statement that lists the catalogs of a central server (one column "name");
    // the yearly archives among them are the names archiveYear() reads.
    static Sql catalogsQuery(const Dialect &dialect);
    // The year of a yearly archive's catalog name (tcm_YYYY); none for other names.
    static std::optional<int> archiveYear(const QString &catalog);

    // Creates the catalog of a yearly archive (tcm_YYYY) on the central server, with
    // the visit table as tcm holds it at its current version; an archive already
    // there is brought to that version. sqliteDir is the embedded server's folder.
    bool createArchive(const QString &sqliteDir, int year, QString *error);

private:
    struct CatalogVersion
    {
        QString catalog;
        int version;
        bool archive;
    };

    QString mainCatalog() const;
    int recordedVersion(const QString &versionTable, QString *error) const;
    // Brings each catalog to version upTo, one transaction per migration.
    bool migrate(QList<CatalogVersion> catalogs, int upTo, QString *error);
    bool apply(const Migration &migration, const CatalogVersion &target, QString *error);
    bool run(const QString &statement, const QString &catalog, QString *error);
    // What the migrations make of an empty database.
    Result<SchemaCatalog> expectedShape() const;
    QStringList archiveProblems(int expectedVersion, const SchemaCatalog &expected) const;

    DbConnection &m_connection;
    Target m_target;
    QList<Migration> m_migrations;
};
