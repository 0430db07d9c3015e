#include "consult/FindingAreas.h"

namespace consult {

std::optional<Area> areaOfClass(QStringView classId)
{
    if (classId == u"0" || classId == u"1" || classId == u"11")
        return Area::Symptom;
    if (classId == u"5")
        return Area::Tongue;
    if (classId == u"6")
        return Area::Pulse;
    if (classId == u"8")
        return Area::Disease;
    if (classId == u"9" || classId == u"10")
        return Area::Diagnosis;
    return std::nullopt;
}

int capacity(Area area)
{
    switch (area) {
    case Area::Symptom: return 30;
    case Area::Tongue: return 20;
    case Area::Pulse: return 10;
    case Area::Disease: return 6;
    case Area::Diagnosis: return 5;
    }
    return 0;
}

QString fullMessage(Area area)
{
    switch (area) {
    case Area::Symptom: return QStringLiteral("症状数量不能超过30个");
    case Area::Tongue: return QStringLiteral("舌苔及舌质数量不能超过20个");
    case Area::Pulse: return QStringLiteral("脉象数量不能超过10个");
    case Area::Disease: return QStringLiteral("疾病数量不能超过6个");
    case Area::Diagnosis: return QStringLiteral("中医诊断或证候数量不能超过5个");
    }
    return {};
}

} // namespace consult
