#pragma once

#include <QString>
#include <QStringList>

struct LoginState;

// The rights of the staff screen, stored per account as a rights string:
// each right's caption followed by ":1" (held) or ":0", joined by ",".
namespace rights {

inline const QString StaffManagement = QStringLiteral("员工管理");
inline const QString PriceMaintenance = QStringLiteral("价格维护");
inline const QString DailyReport = QStringLiteral("日报表");
inline const QString YearlyReport = QStringLiteral("年报表");

// Every right of the staff screen, in the order of the rights string.
QStringList all();

bool holds(const QString &rightsString, const QString &right);
// The rights string of an account holding `held`: every right in order, each
// followed by ":1" or ":0".
QString format(const QStringList &held);
// The clinic's sign-up account (type 1) holds every right.
bool holds(const LoginState &login, const QString &right);

} // namespace rights
