#pragma once

#include <QString>

#include <optional>

class TDMServer;
class TextCipher;

// A new clinic on the central server: the clinic row, its first account (the
// contact person, who logs in with the clinic's phone number and holds every
// right) and the clinic's first price lists, copied from the template clinic 1.
namespace signup {

struct Form
{
    QString name;
    QString address;
    QString contact;
    QString tel;
    QString password;
};

struct Problem
{
    QString message;
    bool standardDialog = false; // shown in the platform's dialog, not the program's box
};

// The first problem of the form, in the order the user is told about them.
std::optional<Problem> check(const Form &form);

// PhoneTaken: an account of some clinic already logs in with the phone number.
enum class Result { Registered, AlreadyRegistered, PhoneTaken, ReadFailed, Failed };

// Stores everything in one transaction: a failure leaves nothing behind, so the
// same clinic can try again.
Result store(TDMServer &db, const TextCipher &cipher, const Form &form);

} // namespace signup
