/*
 * Copies all rows of an executed query into memory and serves them through a cursor that starts on
 * the first row. Named lookups go through a lower-cased index to a column number, and the typed
 * readers build on that lookup, so an unknown field or a cursor past the end gives each of them
 * its empty value.
 */
#include "data/ResultSet.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QSqlRecord>

Q_LOGGING_CATEGORY(lcResultSet, "cy.data.resultset", QtWarningMsg)

ResultSet ResultSet::fromQuery(QSqlQuery &query)
{
    ResultSet set;
    set.m_open = true;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        set.m_names.append(record.fieldName(i));
        // Of two columns whose names differ only by case, the later one wins here; the earlier
        // stays reachable by its number.
        set.m_columnByName.insert(record.fieldName(i).toLower(), i);
    }
    while (query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row.append(query.value(i));
        set.m_rows.append(std::move(row));
    }
    return set;
}

void ResultSet::next()
{
    if (m_row < m_rows.size())
        ++m_row;
}

void ResultSet::first()
{
    m_row = 0;
}

QVariant ResultSet::value(int column) const
{
    if (eof() || column < 0 || column >= m_names.size())
        return {};
    return m_rows[m_row][column];
}

QVariant ResultSet::value(const QString &field) const
{
    const auto it = m_columnByName.constFind(field.toLower());
    // A default-constructed set has no fields, so a miss there is expected and stays silent.
    if (it == m_columnByName.cend()) {
        if (m_open)
            qCWarning(lcResultSet) << "no field" << field << "in" << m_names;
        return {};
    }
    return value(*it);
}

QString ResultSet::text(const QString &field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

int ResultSet::integer(const QString &field) const
{
    const QVariant v = value(field);
    bool ok = false;
    const int i = v.toInt(&ok);
    if (ok)
        return i;
    // Text such as "12.50" is no integer to toInt(); it goes through double and is cut to 12.
    const double d = v.toDouble(&ok);
    return ok ? int(d) : 0;
}

double ResultSet::number(const QString &field) const
{
    return value(field).toDouble();
}

QDateTime ResultSet::dateTime(const QString &field) const
{
    const QVariant v = value(field);
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString text = v.toString();
    // fromString() needs the whole text to match, so a bare date fits only the last format and
    // becomes midnight.
    for (const char *format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    return {};
}

QByteArray ResultSet::bytes(const QString &field) const
{
    return value(field).toByteArray();
}
