#pragma once

#include <QString>
#include <QStringList>

class DbConnection;

// The versioned schemas the program reads and writes: the central server (clinic
// records in tcm, the knowledge catalog ai_tcm, pictures in img) and the local
// knowledge file cy.db. Both dialects come from one list of migrations; each
// migration runs in one transaction and records its number in schema_version.
class Schema
{
public:
    enum class Target { Central, Local };

    Schema(DbConnection &connection, Target target);

    int latestVersion() const;
    // 0 for a database without our tables; -1 when it cannot be read.
    int currentVersion(QString *error) const;
    // Creates every table of an empty database.
    bool init(QString *error);
    // Applies the migrations the database does not have yet.
    bool upgrade(QString *error);
    // What is missing or out of date; empty when the database is as this program expects.
    QStringList check() const;

    // Creates the catalog of a yearly archive (tcm_YYYY) with its visit table.
    static bool createArchive(DbConnection &central, const QString &sqliteDir, int year, QString *error);

private:
    DbConnection &m_connection;
    Target m_target;
};
