#pragma once

#include <QMetaType>
#include <QString>

// Who is logged in, read by every screen: the clinic filters every clinic query,
// the user's id is written as the doctor of visits.
struct LoginState
{
    QString ShopId;   // the clinic's id, as text
    QString ShopName;
    QString UserId;   // the id of the user's [user] row, as text
    QString UserName;
    QString power;    // the rights string of the staff screen
    int type = 0;     // 1 for the clinic's sign-up account, which holds every right

    bool isLoggedIn() const { return !UserId.isEmpty(); }
};

// One user of the clinic in the doctor list.
struct TDrInfo
{
    QString drID;   // the user's id
    QString drName;
    QString fee = QStringLiteral("0");
    QString per;    // the commission string
};
Q_DECLARE_METATYPE(TDrInfo)
