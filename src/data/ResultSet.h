#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

// The rows of one query, fetched completely when it ran: a value that stays
// valid as long as its holder keeps it. It stands positioned on its first row;
// fields are found by name without regard to case. A default-constructed one
// reads as empty.
class ResultSet
{
public:
    ResultSet() = default;
    static ResultSet fromQuery(QSqlQuery &query);

    bool eof() const { return !m_open || m_row >= m_rows.size(); }
    void next();
    void first();
    int recordCount() const { return m_open ? int(m_rows.size()) : 0; }

    int fieldCount() const { return int(m_names.size()); }
    QString fieldName(int column) const { return m_names.value(column); }

    // The current row's value; an invalid QVariant past the end or for an unknown field.
    QVariant value(const QString &field) const;
    QVariant value(int column) const;
    QString text(const QString &field) const; // "" for NULL
    int integer(const QString &field) const;  // 0 for NULL or non-numbers
    double number(const QString &field) const;
    QDateTime dateTime(const QString &field) const;
    QByteArray bytes(const QString &field) const;

private:
    bool m_open = false; // rows of a query, not a default-constructed set
    QStringList m_names;
    QHash<QString, int> m_columnByName; // lower-cased name -> column
    QList<QVariantList> m_rows;
    qsizetype m_row = 0;
};
