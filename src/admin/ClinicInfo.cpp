/*
 * Reads one clinic's row and its licence picture, each with its own query on the shop id fixed at
 * construction. Nothing is cached, so each call shows what the database holds at that moment.
 */
#include "admin/ClinicInfo.h"

#include "data/TDMServer.h"

namespace admin {

ClinicInfo::ClinicInfo(TDMServer &db, qint64 shopId)
    : m_db(db)
    , m_shopId(shopId)
{
}

Result<Clinic> ClinicInfo::clinic() const
{
    Result<ResultSet> row = m_db.query(Sql(QStringLiteral("SELECT name,tel,contactName,address FROM shop WHERE id = ?"), {m_shopId}));
    if (!row)
        return row.failure();
    // An unknown shop gets the kind Missing, so a caller can tell it from a query that failed.
    if (row->eof())
        return Failure{QStringLiteral("no clinic %1").arg(m_shopId), Failure::Kind::Missing};
    return Clinic{row->text(QStringLiteral("name")), row->text(QStringLiteral("contactName")), row->text(QStringLiteral("tel")),
                  row->text(QStringLiteral("address"))};
}

Result<std::optional<QByteArray>> ClinicInfo::licence() const
{
    Result<ResultSet> row = m_db.query(Sql(QStringLiteral("SELECT img FROM img.img_bs WHERE shopid = ?"), {m_shopId}));
    if (!row)
        return row.failure();
    // A missing row becomes an empty array, whose size 0 falls under the same minimum as a short
    // value.
    const QByteArray picture = row->eof() ? QByteArray() : row->bytes(QStringLiteral("img"));
    if (picture.size() < MinimumPictureSize)
        return std::optional<QByteArray>();
    return std::optional<QByteArray>(picture);
}

} // namespace admin
