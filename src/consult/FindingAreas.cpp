/*
 * Two switches over the same areas that must agree: the number in each message repeats the limit
 * capacity() returns, so change both together.
 */
#include "consult/FindingAreas.h"

namespace consult {

int capacity(Area area)
{
    switch (area) {
    case Area::Symptom: return 30;
    case Area::Tongue: return 20;
    case Area::Pulse: return 10;
    case Area::Disease: return 6;
    case Area::Diagnosis: return 5;
    }
    // A value outside the switch holds nothing, so FindingsModel::isFull() reports it as full.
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
