/*
 * Runs the login, doctor-list and password queries on the [user] table and converts passwords
 * between their typed and stored forms. The database holds the text exactly as EnCrypt returns it,
 * while the settings file gets the same text rotated by four characters, so the two forms are not
 * interchangeable. Reads keep a failed query apart from one that found nothing, which lets a
 * caller avoid treating a database failure as a wrong password.
 */
#include "session/Accounts.h"

#include "data/TDMServer.h"
#include "data/TextCipher.h"

#include <algorithm>

namespace accounts {

QString phoneNumber(const QString &typed)
{
    QString phone;
    for (const QChar c : typed) {
        // Other characters stay in the result, so a "+" or a letter survives here and makes
        // isDigits return false.
        if (!c.isSpace() && c != u'-' && c != u'－')
            phone += c;
    }
    return phone;
}

bool isDigits(const QString &phone)
{
    // Only ASCII 0 to 9 pass; full-width digits do not. Empty text gives true, because there is no
    // character to reject.
    return std::all_of(phone.begin(), phone.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

Lookup findAccount(TDMServer &db, const TextCipher &cipher, const QString &userName, const QString &password)
{
    Result<ResultSet> rs = db.queryReported(Sql(QStringLiteral("SELECT id,shopId,shopName,name,power,type,[role] FROM [user] "
                                                               "WHERE userid = ? AND pwd = ?"),
                                                {userName, cipher.EnCrypt(password)}));
    Lookup lookup;
    // The status is still its default, Failed, which differs from the NoMatch set below.
    if (!rs)
        return lookup;
    if (rs->eof()) {
        lookup.status = Lookup::NoMatch;
        return lookup;
    }
    lookup.status = Lookup::Found;
    lookup.login.ShopId = rs->text(QStringLiteral("shopId"));
    lookup.login.ShopName = rs->text(QStringLiteral("shopName"));
    lookup.login.UserId = rs->text(QStringLiteral("id"));
    lookup.login.UserName = rs->text(QStringLiteral("name"));
    lookup.login.power = rs->text(QStringLiteral("power"));
    lookup.login.type = rs->integer(QStringLiteral("type"));
    return lookup;
}

std::optional<QList<TDrInfo>> loadDoctors(TDMServer &db, const QString &shopId)
{
    Result<ResultSet> rs = db.queryReported(Sql(QStringLiteral("SELECT id,name,per FROM [user] WHERE shopId = ? ORDER BY id"), {shopId.toLongLong()}));
    if (!rs)
        return std::nullopt;
    QList<TDrInfo> doctors;
    // A clinic without users gives an empty list, not nullopt. The fee is not read, so each entry
    // keeps its default "0".
    for (; !rs->eof(); rs->next()) {
        TDrInfo doctor;
        doctor.drID = rs->text(QStringLiteral("id"));
        doctor.drName = rs->text(QStringLiteral("name"));
        doctor.per = rs->text(QStringLiteral("per"));
        doctors << doctor;
    }
    return doctors;
}

QString storedPassword(const TextCipher &cipher, const QString &password)
{
    const QString hex = cipher.EnCrypt(password);
    // "ABCD1234" is stored as "1234ABCD".
    return hex.mid(4) + hex.left(4);
}

std::optional<QString> rememberedPassword(const TextCipher &cipher, const QString &stored)
{
    // chopped(4) requires at least four characters.
    if (stored.size() < 4)
        return std::nullopt;
    // Undoes the rotation before deciphering: "1234ABCD" gives "ABCD" + "1234".
    return cipher.DeCrypt(stored.right(4) + stored.chopped(4));
}

bool changePassword(TDMServer &db, const TextCipher &cipher, const QString &userId, const QString &newPassword)
{
    // Saved only when the account's own row changed (it may have been removed meanwhile).
    const Result<int> changed = db.write(
        Sql(QStringLiteral("UPDATE [user] SET pwd = ? WHERE id = ?"), {cipher.EnCrypt(newPassword), userId.toLongLong()}));
    return changed && *changed == 1;
}

} // namespace accounts
