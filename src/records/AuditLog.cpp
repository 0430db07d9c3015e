/*
 * Writes entries to the audit log and reads them back, with the changed fields of an entry held as
 * JSON text in one column. A caller compares the old and new values with changes(), puts the
 * result into an entry and hands it to append() together with its open transaction. Both queries
 * share one column list and one reader, which turns the JSON back into field changes.
 */
#include "records/AuditLog.h"

#include "data/TDMServer.h"
#include "data/Transaction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace records::audit {

namespace {

// The reader fetches these by name, so a column added to Entry has to be added here and in
// entries().
const QString Columns = QStringLiteral("id, shopId, userId, wrDate, tableName, rowId, action, patId, outpatNum, changes");

// One field becomes one object, for example [{"field":"age","before":41,"after":42}].
QString encode(const QList<FieldChange> &changes)
{
    QJsonArray list;
    for (const FieldChange &change : changes) {
        list.append(QJsonObject{{QStringLiteral("field"), change.field},
                                {QStringLiteral("before"), QJsonValue::fromVariant(change.before)},
                                {QStringLiteral("after"), QJsonValue::fromVariant(change.after)}});
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// A stored value as the program wrote it: no value for null, whole numbers as integers.
QVariant valueOf(const QJsonValue &json)
{
    if (json.isNull() || json.isUndefined())
        return {};
    // toInteger() gives 0 for a number with a fraction, so 2.5 fails the comparison and stays a
    // double, while 42 passes and comes back as an integer.
    if (json.isDouble() && json.toDouble() == double(json.toInteger()))
        return json.toInteger();
    return json.toVariant();
}

QList<FieldChange> decode(const QString &text)
{
    QList<FieldChange> changes;
    // Text that is not a JSON array parses to an empty array, so such an entry is still listed,
    // with no changes.
    for (const QJsonValue &item : QJsonDocument::fromJson(text.toUtf8()).array()) {
        const QJsonObject change = item.toObject();
        changes.append({change.value(QStringLiteral("field")).toString(), valueOf(change.value(QStringLiteral("before"))),
                        valueOf(change.value(QStringLiteral("after")))});
    }
    return changes;
}

Result<QList<Entry>> entries(TDMServer &db, const Sql &sql)
{
    Result<ResultSet> rows = db.query(sql);
    if (!rows)
        return rows.failure();
    QList<Entry> out;
    for (ResultSet &row = *rows; !row.eof(); row.next()) {
        out.append({row.value(QStringLiteral("id")).toLongLong(), row.value(QStringLiteral("shopId")).toLongLong(),
                    row.value(QStringLiteral("userId")).toLongLong(), row.dateTime(QStringLiteral("wrDate")),
                    row.text(QStringLiteral("tableName")), row.value(QStringLiteral("rowId")).toLongLong(),
                    row.text(QStringLiteral("action")), row.value(QStringLiteral("patId")).toLongLong(),
                    row.text(QStringLiteral("outpatNum")), decode(row.text(QStringLiteral("changes")))});
    }
    return out;
}

} // namespace

// Only the fields of `after` are looked at: a field found in `before` alone is not reported. With
// an empty `before`, as for a new row, each field is listed, even one whose value is null.
QList<FieldChange> changes(const QList<std::pair<QString, QVariant>> &before,
                           const QList<std::pair<QString, QVariant>> &after)
{
    QList<FieldChange> out;
    // Named references, not a structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
    for (const std::pair<QString, QVariant> &change : after) {
        const QString &field = change.first;
        const QVariant &value = change.second;
        const auto old = std::find_if(before.begin(), before.end(), [&](const auto &b) { return b.first == field; });
        // A field without an old value gets an invalid variant. The text comparison makes the
        // number 3 equal to "3", and the separate null test keeps a change from null to an empty
        // string, which both read as "".
        const QVariant previous = old == before.end() ? QVariant() : old->second;
        // Stored values come back as the server's types; compare what they say.
        if (old == before.end() || previous.toString() != value.toString() || previous.isNull() != value.isNull())
            out.append({field, previous, value});
    }
    return out;
}

Result<void> append(const Transaction &work, const Entry &entry)
{
    // The entry's id and time are not sent. An empty outpatNum is written as a null of string
    // type, so entries that belong to no visit hold no visit number.
    Result<int> written = work.write(Sql(
        QStringLiteral("INSERT INTO audit_log (shopId, userId, tableName, rowId, action, patId, outpatNum, changes) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {entry.shopId, entry.userId, entry.table, entry.rowId, entry.action, entry.patId,
         entry.outpatNum.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(entry.outpatNum), encode(entry.changes)}));
    if (!written)
        return written.failure();
    return {};
}

Result<QList<Entry>> ofPatient(TDMServer &db, qint64 patId)
{
    // Only the fixed column list is put into the text of the statement; the patient is bound as a
    // parameter. Ordering by id gives the order in which the entries were added.
    return entries(db, Sql(QStringLiteral("SELECT %1 FROM audit_log WHERE patId = ? ORDER BY id").arg(Columns), {patId}));
}

Result<QList<Entry>> ofVisit(TDMServer &db, const QString &outpatNum)
{
    return entries(db, Sql(QStringLiteral("SELECT %1 FROM audit_log WHERE outpatNum = ? ORDER BY id").arg(Columns), {outpatNum}));
}

} // namespace records::audit
