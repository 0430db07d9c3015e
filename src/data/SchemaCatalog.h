#pragma once

#include "data/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

class DbConnection;

// The shape of the tables a database holds, read from the server's own catalog
// (sqlite_master and the table pragmas of SQLite; information_schema, pg_indexes
// and pg_constraint of PostgreSQL). Two shapes read from the same kind of server
// compare in full; across kinds only names compare, as types are each server's own.
struct SchemaColumn
{
    QString name;
    QString type;
    bool notNull = false;
    QString defaultValue;

    bool operator==(const SchemaColumn &) const = default;
    QString describe() const;
};

struct SchemaIndex
{
    QString name;
    QString columns;          // as the server lists them, with order and collation
    bool unique = false;
    bool ofConstraint = false; // made by a PRIMARY KEY or UNIQUE constraint, not by CREATE INDEX

    bool operator==(const SchemaIndex &) const = default;
    QString describe() const;
};

struct SchemaTable
{
    QString name; // as a statement on the connection names it: "pat", "ai_tcm.syn"
    QList<SchemaColumn> columns;
    QList<SchemaIndex> indexes;
    QStringList constraints; // primary key, unique, foreign key and check constraints
    // SQLite only: its CREATE TABLE text, the one place where it keeps CHECK
    // clauses, collations and AUTOINCREMENT.
    QString definition;

    // One line for each way this table differs from expected; empty when alike.
    QStringList differences(const SchemaTable &expected) const;
    // The columns and created indexes of expected that this table has not, by name.
    QStringList lacking(const SchemaTable &expected) const;
};

class SchemaCatalog
{
public:
    // The tables of the named catalogs (attached databases on SQLite, schemas on
    // PostgreSQL); a table in the connection's default catalog is named without it.
    static Result<SchemaCatalog> read(DbConnection &connection, const QStringList &catalogs);

    const QList<SchemaTable> &tables() const { return m_tables; }
    // Found without regard to case; nullptr when absent.
    const SchemaTable *table(const QString &name) const;

    QStringList differences(const SchemaCatalog &expected) const;
    QStringList lacking(const SchemaCatalog &expected) const;

private:
    QList<SchemaTable> m_tables; // by name
};
