#pragma once

#include "session/LoginState.h"

#include <QList>
#include <QString>

#include <optional>

class TDMServer;
class TextCipher;

// The clinic accounts of the central server as the shell uses them: login,
// the doctor list and the remembered password of the settings file.
namespace accounts {

struct Lookup
{
    enum Status { Found, NoMatch, Failed };
    Status status = Failed;
    LoginState login;
};

// A phone number as people type it, with spaces and dashes between the digits
// ("138 0000-1234"), reduced to what was meant: the text without them.
QString phoneNumber(const QString &typed);
// True when `phone` is all digits.
bool isDigits(const QString &phone);

// The account whose login name is `userName` and whose password is `password`,
// both as typed (the password is compared in enciphered form).
Lookup findAccount(TDMServer &db, const TextCipher &cipher, const QString &userName, const QString &password);

// The clinic's users; nullopt when the read failed (already reported).
std::optional<QList<TDrInfo>> loadDoctors(TDMServer &db, const QString &shopId);

// The remembered password is stored enciphered with its first four characters
// moved to the end.
QString storedPassword(const TextCipher &cipher, const QString &password);
// The password back from its stored form; nullopt for a value that does not decipher.
std::optional<QString> rememberedPassword(const TextCipher &cipher, const QString &stored);

// Changes the password of one account. False when the update failed or found no such account.
bool changePassword(TDMServer &db, const TextCipher &cipher, const QString &userId, const QString &newPassword);

} // namespace accounts
