/*
 * Builds a scored candidate from a syndrome's copied fields and the caller's weight, count and
 * flag; fields not set here, such as the explanation, keep their defaults.
 */
#include "engine/Knowledge.h"

TIll TIll::fromDisease(const TDisease &d, int symWeight, int symCount, int matchModFlag)
{
    TIll ill;
    ill.Id = d.Id;
    ill.Name = d.Name;
    ill.Medid1 = d.MedId1;
    ill.HerId1 = d.HerId1;
    ill.SymWeight = symWeight;
    ill.SymCount = symCount;
    ill.ICD10 = d.ICD10;
    ill.InfectionFlag = d.InfectionFlag;
    ill.MatchModFlag = matchModFlag;
    ill.SurgeryTag = d.SurgeryTag;
    ill.ConditionIdStr = d.ConditionIdStr;
    // Fixed at 1, whatever the syndrome's own FromType holds.
    ill.FromType = 1;
    ill.Tre = d.Tre;
    ill.Pre = d.Pre;
    ill.AcuId = d.AcuId;
    ill.notRecommendFood = d.notRecommendFood;
    ill.recommendFood = d.recommendFood;
    ill.reference = d.reference;
    return ill;
}
