#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <optional>

// The five areas of the consultation screen where entered findings are kept.
namespace consult {
Q_NAMESPACE

enum class Area { Disease, Symptom, Tongue, Pulse, Diagnosis };
Q_ENUM_NS(Area)

inline constexpr std::array<Area, 5> Areas{Area::Disease, Area::Symptom, Area::Tongue, Area::Pulse, Area::Diagnosis};

// The area of a finding class: "0", "1", "11" symptoms, "5" tongue, "6" pulse,
// "8" diseases, "9" TCM diagnoses and "10" syndromes; nullopt for other classes.
std::optional<Area> areaOfClass(QStringView classId);
// How many findings the area holds at most, and the message when it is full.
int capacity(Area area);
QString fullMessage(Area area);

} // namespace consult
