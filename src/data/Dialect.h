#pragma once

#include <QString>
#include <QVariant>

// The few SQL differences between the servers the program talks to: identifier
// quoting, row limits, how dates are bound, and the column types of schema
// statements. Statements are written once, with [bracketed] identifiers; a row
// limit is always added here.
class Dialect
{
public:
    enum class Kind { Sqlite, Postgres, Access };

    static Dialect forDriver(const QString &qtDriverName);
    explicit Dialect(Kind kind)
        : m_kind(kind)
    {
    }

    Kind kind() const { return m_kind; }

    // The statement as this server reads it: [name] becomes "name" (lower case,
    // as PostgreSQL folds unquoted names) on PostgreSQL. Quoted literals are left alone.
    QString statement(const QString &sql) const;

    // An INSERT that answers with the new row's idColumn as its one row, where the
    // server can (SQLite and PostgreSQL); elsewhere the insert as it is.
    QString returning(const QString &insert, const QString &idColumn) const;

    // A SELECT that answers at most `rows` rows: "... LIMIT n" on SQLite and
    // PostgreSQL, "SELECT TOP n ..." on Access.
    QString limited(const QString &select, int rows) const;
    // The same with the number of rows bound as the statement's next parameter
    // ("... LIMIT ?"), on the central servers: Access binds no row count.
    QString limitedByParameter(const QString &select) const;

    // A SELECT that locks the rows it reads until the transaction ends, where
    // the server locks rows (PostgreSQL); SQLite's write transaction already
    // holds the whole database.
    QString forUpdate(const QString &select) const;

    // The ORDER BY term of a text column in the order its prefix index keeps,
    // so that a prefix search (LIKE 'abc%') reads its first rows straight from
    // that index: PostgreSQL's pattern order, SQLite's case-blind order.
    QString prefixOrder(const QString &column) const;

    // A value as it is bound: SQLite keeps dates as "yyyy-MM-dd HH:mm:ss" text,
    // so that they compare with what the database writes itself.
    QVariant bindable(const QVariant &value) const;

    // Expands the type words of schema statements: {ID} identity key, {TIMESTAMP},
    // {DATE}, {NOW} (the current local time as a column default), {REAL}, {BLOB}.
    // A statement that begins with {POSTGRES} or {SQLITE} belongs to that server
    // only: the other gets an empty statement.
    QString schemaStatement(const QString &ddl) const;

private:
    Kind m_kind;
};
