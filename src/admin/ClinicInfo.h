#pragma once

#include "data/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

class TDMServer;

namespace admin {

// The clinic's own record.
struct Clinic
{
    QString name;
    QString contactName;
    QString tel;
    QString address;
};

// The clinic's record and the picture of its business licence.
class ClinicInfo
{
public:
    // A stored licence value shorter than this holds no picture.
    static constexpr int MinimumPictureSize = 101;

    ClinicInfo(TDMServer &db, qint64 shopId);

    Result<Clinic> clinic() const;
    // The stored picture; nullopt when there is none, or the stored value is too short to be one.
    Result<std::optional<QByteArray>> licence() const;

private:
    TDMServer &m_db;
    qint64 m_shopId;
};

} // namespace admin
