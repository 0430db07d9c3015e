#pragma once

#include <QString>

struct LoginState;

// The rights of the staff screen, stored per account as a rights string:
// each right's caption followed by ":1" (held) or ":0", joined by ",".
namespace rights {

inline const QString StaffManagement = QStringLiteral("员工管理");
inline const QString PriceMaintenance = QStringLiteral("价格维护");

bool holds(const QString &rightsString, const QString &right);
// The clinic's sign-up account (type 1) holds every right.
bool holds(const LoginState &login, const QString &right);

} // namespace rights
