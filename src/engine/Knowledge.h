#pragma once

#include "engine/ScoreExplanation.h"

#include <QString>

// The in-memory knowledge: syndromes with their coded rules, searchable names,
// scored candidates and print items. Field names are those the rest of the
// program and the stored tables use.

// One syndrome and the coded rules by which findings score it (a row of `syn`).
struct TDisease
{
    int Id = 0;
    int DiseaseId = 0;
    QString Name;
    QString ORValue;
    QString Weight;
    QString SymIdStr;
    QString DifferentialDiagnosis;
    QString CardinalSymptom;
    QString Dep1;
    QString Dep2;
    int MedId1 = 0;
    int HerId1 = 0;
    QString ICD10;
    QString CNDRG;
    QString Syn;
    QString Tre;
    QString Pre;
    QString SymModIdStr;
    QString HintContent;
    QString InfectionFlag;
    QString NegativeSymIdStr;
    QString DecWeightSymIdStr;
    QString MatchModFlagStr;
    int SurgeryTag = 0;
    QString ConditionIdStr;
    QString TestResultSymIdStr;
    QString TestResultSource;
    QString MatchTestResultFlag;
    int FromType = 0;
    int MatchSymIdFlag = 0;
    QString ModPreIdStr;
    int AcuId = 0;
    QString notRecommendFood;
    QString recommendFood;
    QString reference;
};

// One searchable name (a row of `aliases`); the price catalogue uses the same
// class for its items and fills the price fields.
struct TAliease
{
    QString id = QStringLiteral("0");
    QString types = QStringLiteral("0");
    QString classId = QStringLiteral("0");
    QString pinyin;
    QString name;
    double price = 0;
    QString mutex;
    QString gender;
    QString bigUnit;
    QString units;
    QString useway;
    QString taboo;
    QString sbf;
    QString ids;
    QString tag;
    QString stdTag;
    QString PrimaryTag = QStringLiteral("0");
    QString toxicity;
    QString dosage;
    QString childTag = QStringLiteral("0");
    QString disPrice;
    QString disDt1;
    QString disDt2;
    QString className;
    QString extag;
};

// A scored syndrome candidate.
struct TIll
{
    int Id = -1;
    QString Name;
    int Medid1 = 0;
    int HerId1 = 0;
    int SymWeight = 0;
    int SymCount = 0;
    QString ICD10;
    QString HintContent;
    double Age = 0;
    QString Allergy;
    int ChiefComplainFlag = 0;
    QString InfectionFlag;
    int MatchModFlag = 0;
    int SurgeryTag = 0;
    QString ConditionIdStr;
    int FromType = 1;
    QString Tre;
    QString Pre;
    QString ModPreId = QStringLiteral("0");
    int AcuId = 0;
    QString notRecommendFood;
    QString recommendFood;
    QString reference;
    ScoreExplanation explanation; // why it scored so; only when the scoring was asked to explain

    // A candidate carrying the copied fields of its syndrome.
    static TIll fromDisease(const TDisease &d, int symWeight, int symCount, int matchModFlag);
};

// A food or formula line of a print.
struct TPerFood
{
    QString FoodHer;
    QString PreName;
    QString Useway;
    QString Dosage;
    QString fee = QStringLiteral("0");
    QString JF;
    QString recommend;
    QString notRecommend;
};
