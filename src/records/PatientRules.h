#pragma once

#include "data/Result.h"

#include <QString>

#include <optional>

// What a patient's record may hold, checked in one place for every screen that
// registers or corrects a patient.
namespace records {

// The limits of the patient table, shared by every screen.
namespace limits {
inline constexpr int NameMin = 2;
inline constexpr int NameMax = 12;
inline constexpr int AddressMax = 30;
inline constexpr int AgeMax = 100;
} // namespace limits

// A patient's fields as typed.
struct PatientFields
{
    QString name;
    QString gender; // "男", "女", or empty when none was chosen
    QString age;    // empty means 0
    QString tel;
    QString address;
};

// The fields as they are stored: trimmed, the age a number, the last four
// digits of the phone as the number the phone search compares.
struct PatientEntry
{
    QString name;
    QString gender;
    int age = 0;
    QString tel;
    int telTail = 0;
    QString address;

    friend bool operator==(const PatientEntry &, const PatientEntry &) = default;
};

// The entry of valid fields, or the message of the first field that may not be
// stored, in the order the user reads the fields.
Result<PatientEntry> checkPatient(const PatientFields &fields);

// The number the phone search compares for a phone or a typed tail: its last four
// characters when they are digits; nullopt otherwise.
std::optional<int> phoneTail(const QString &digits);

} // namespace records
