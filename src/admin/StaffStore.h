#pragma once

#include "admin/Commission.h"
#include "data/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TDMServer;
class TextCipher;

namespace admin {

// A staff account of the clinic as the staff screen shows it.
struct StaffMember
{
    qint64 id = 0; // 0 for a new one
    QString name;
    QString gender;
    QString phone;    // the login name
    QString password; // plain
    QString address;
    int fee = 0;      // registration fee, whole yuan
    QString power;    // the rights string
    Commission commission;
    QString role;
};

// The staff screen's fields as typed.
struct StaffForm
{
    qint64 id = 0;
    QString name;
    QString gender;
    QString phone;
    QString password;
    QString fee;
    QStringList rights; // the captions of the rights held
    QList<QStringList> commission; // the cells of the commission grid
    QString role;
};

// The staff accounts of one clinic. A login name (phone) belongs to one
// account of one clinic: the login looks it up in every clinic.
class StaffStore
{
public:
    StaffStore(TDMServer &db, const TextCipher &cipher, qint64 shopId, QString shopName);

    // The account the form describes, or the first refusal in the order the user
    // is told (commission rows, then the fields); the message is the user's text.
    static Result<StaffMember> check(const StaffForm &form);

    Result<QList<StaffMember>> members() const;
    // Stores a checked account: a new one (id 0) or changes to an existing one of
    // the clinic, whose phone stays. Answers the account's id. A phone another
    // account logs in with is refused with Failure kind UniqueViolation and the
    // user's text ("手机号码重复" in this clinic, "该手机号已注册" in another).
    Result<qint64> save(const StaffMember &member);

private:
    Result<qint64> insert(const StaffMember &member);
    Result<qint64> update(const StaffMember &member);
    Result<std::optional<qint64>> clinicOfPhone(const QString &phone) const;

    TDMServer &m_db;
    const TextCipher &m_cipher;
    qint64 m_shopId;
    QString m_shopName;
};

} // namespace admin
