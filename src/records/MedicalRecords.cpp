/*
 * Reads a clinic's visits from the current table or from the archive of a year, and records the
 * result of a return visit. A RecordYear picks the table, and the store's methods first ask
 * holds() whether that table exists, because an archive that was never made cannot be queried. The
 * clinic given at construction limits each visit query. The one write here runs in a transaction
 * together with its audit entry.
 */
#include "records/MedicalRecords.h"

#include "data/Dialect.h"
#include "data/Schema.h"
#include "data/TDMServer.h"
#include "data/TextCipher.h"
#include "records/AuditLog.h"

#include <QRegularExpression>

namespace records {

const QString RecordYear::CurrentText = QStringLiteral("今年");

// Accepts what text() produces, so a year survives the trip through a list of choices. Anything
// but the current text or exactly four digits gives no value.
std::optional<RecordYear> RecordYear::fromText(const QString &text)
{
    if (text == CurrentText)
        return current();
    // Four digits fit an int, so the conversion below cannot fail.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(text).hasMatch())
        return std::nullopt;
    return archive(text.toInt());
}

QString RecordYear::text() const
{
    return isCurrent() ? CurrentText : QString::number(m_year);
}

QString RecordYear::visitTable() const
{
    // A table name cannot be bound as a parameter, so it is built from the integer year: 2021
    // gives "tcm_2021.his_reg_a".
    return isCurrent() ? QStringLiteral("his_reg_a") : QStringLiteral("tcm_%1.his_reg_a").arg(m_year);
}

MedicalRecordStore::MedicalRecordStore(TDMServer &db, const TextCipher &cipher, qint64 shopId)
    : m_db(db)
    , m_cipher(cipher)
    , m_shopId(shopId)
{
}

Result<QList<RecordYear>> MedicalRecordStore::years() const
{
    return recordYears(m_db);
}

Result<QList<RecordYear>> recordYears(TDMServer &db)
{
    Result<ResultSet> catalogs = db.query(Schema::catalogsQuery(db.centralDialect()));
    if (!catalogs)
        return catalogs.failure();
    QList<int> archived;
    for (ResultSet &row = *catalogs; !row.eof(); row.next()) {
        // A catalog whose name is not that of an archive gives no year and is skipped.
        if (const std::optional<int> year = Schema::archiveYear(row.text(QStringLiteral("name"))))
            archived << *year;
    }
    // Newest first, after the current year: archives of 2021 and 2023 come out as current, 2023,
    // 2021.
    std::sort(archived.begin(), archived.end(), std::greater<>());
    QList<RecordYear> years{RecordYear::current()};
    for (int year : archived)
        years << RecordYear::archive(year);
    return years;
}

// The current table is always there; an archive only once it was made.
Result<bool> MedicalRecordStore::holds(const RecordYear &year) const
{
    // This answer needs no query, so work on current visits does not pay for listing the catalogs.
    if (year.isCurrent())
        return true;
    Result<QList<RecordYear>> present = years();
    if (!present)
        return present.failure();
    return present->contains(year);
}

Result<QList<RecordVisit>> MedicalRecordStore::visits(qint64 patId, const RecordYear &year, int offset, int limit) const
{
    Result<bool> there = holds(year);
    if (!there)
        return there.failure();
    // For a list, a missing archive simply means no visits. record() and saveReturnVisit() treat
    // it as a failure instead, since they were asked for one particular visit.
    if (!*there)
        return QList<RecordVisit>();
    // The id settles the order of visits with the same time, so that a visit is not repeated or
    // lost between one page of results and the next.
    const QString select = QStringLiteral("SELECT id, outpatNum, clinicTimes, wrDate, tcmDisease, returnPhone FROM %1 "
                                          "WHERE patId = ? AND shopId = ? ORDER BY wrDate DESC, id DESC")
                               .arg(year.visitTable());
    // The limit is bound before the offset, following the order of their placeholders. A limit of
    // 10 with an offset of 20 gives the 21st to the 30th visit.
    Result<ResultSet> rows = m_db.query(Sql(m_db.centralDialect().limitedByParameter(select) + QStringLiteral(" OFFSET ?"),
                                            {patId, m_shopId, limit, offset}));
    if (!rows)
        return rows.failure();
    QList<RecordVisit> found;
    for (ResultSet &row = *rows; !row.eof(); row.next()) {
        // A stored count below 1 is raised to 1.
        found.append({row.value(QStringLiteral("id")).toLongLong(), row.text(QStringLiteral("outpatNum")),
                      std::max(1, row.integer(QStringLiteral("clinicTimes"))), row.dateTime(QStringLiteral("wrDate")),
                      row.text(QStringLiteral("tcmDisease")), row.text(QStringLiteral("returnPhone"))});
    }
    return found;
}

Result<StoredRecord> MedicalRecordStore::record(const RecordYear &year, const QString &outpatNum) const
{
    Result<bool> there = holds(year);
    if (!there)
        return there.failure();
    if (!*there)
        return Failure{QStringLiteral("no archive of %1").arg(year.year()), Failure::Kind::Missing};
    // The patient comes from the current pat table even when the visit is archived. Both rows must
    // belong to this clinic, so a visit of another clinic is reported as missing.
    Result<ResultSet> row = m_db.query(Sql(
        QStringLiteral("SELECT p.name, p.tel, v.wrDate, v.symIds, v.prContent, v.returnPhone FROM %1 v "
                       "JOIN pat p ON p.PatId = v.patId WHERE v.outpatNum = ? AND v.shopId = ? AND p.shopId = ?")
            .arg(year.visitTable()),
        {outpatNum, m_shopId, m_shopId}));
    if (!row)
        return row.failure();
    if (row->eof())
        return Failure{QStringLiteral("no visit %1 in this clinic").arg(outpatNum), Failure::Kind::Missing};
    // A phone number that cannot be deciphered becomes empty, and the rest of the record is still
    // returned.
    return StoredRecord{row->text(QStringLiteral("name")),
                        m_cipher.DeCrypt(row->text(QStringLiteral("tel"))).value_or(QString()),
                        row->dateTime(QStringLiteral("wrDate")),
                        row->text(QStringLiteral("symIds")),
                        row->text(QStringLiteral("prContent")),
                        row->text(QStringLiteral("returnPhone"))};
}

Result<void> MedicalRecordStore::saveReturnVisit(const RecordYear &year, const QString &outpatNum,
                                                 const QString &result, qint64 userId) const
{
    // The archive is checked before the transaction opens, so a missing one costs no transaction.
    Result<bool> there = holds(year);
    if (!there)
        return there.failure();
    if (!*there)
        return Failure{QStringLiteral("no archive of %1").arg(year.year()), Failure::Kind::Missing};
    const QString table = year.visitTable();
    return m_db.inTransaction<void>([&](Transaction &work) -> Result<void> {
        // The old text has to be read before the update overwrites it, because the audit entry
        // needs it. Reading it through forUpdate in the same transaction ties it to the row about
        // to be changed.
        Result<ResultSet> row = work.read(Sql(work.dialect().forUpdate(
            QStringLiteral("SELECT id, patId, returnPhone FROM %1 WHERE outpatNum = ? AND shopId = ?").arg(table)),
                                              {outpatNum, m_shopId}));
        if (!row)
            return row.failure();
        if (row->eof())
            return Failure{QStringLiteral("no visit %1 in this clinic").arg(outpatNum), Failure::Kind::Missing};
        const qint64 visitId = row->value(QStringLiteral("id")).toLongLong();
        const QVariant before = row->value(QStringLiteral("returnPhone"));
        Result<int> changed = work.write(Sql(QStringLiteral("UPDATE %1 SET returnPhone = ? WHERE id = ?").arg(table),
                                             {result, visitId}));
        if (!changed)
            return changed.failure();
        // The row was just found by its id, so any count but one is an error, and the work ends
        // before an audit entry is added.
        if (*changed != 1)
            return Failure{QStringLiteral("the return visit of %1 changed %2 rows").arg(outpatNum).arg(*changed)};
        // The id of 0 and the empty time are placeholders that append() does not send. The table
        // name keeps its archive prefix, which tells an archived row from a current one with the
        // same id. Saving the same text again still adds an entry, with an empty list of changes.
        audit::Entry entry{0, m_shopId, userId, {}, table, visitId, audit::ReturnVisit,
                           row->value(QStringLiteral("patId")).toLongLong(), outpatNum,
                           audit::changes({{QStringLiteral("returnPhone"), before}},
                                          {{QStringLiteral("returnPhone"), result}})};
        // A failure to write the entry becomes the result of the whole transaction, so the caller
        // is not told of success without an audit entry.
        return audit::append(work, entry);
    });
}

} // namespace records
