#pragma once

#include "kb/KbProblem.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The knowledge base as its authors wrote it: names in clear text, rules in
// readable form. KbSources reads it from the kb/ folder; KbCompiler resolves
// the names and turns it into the tables the program reads.
namespace kb {

// The values of a herb's toxicity grade, its pregnancy class and the kinds of safety findings.
inline const QStringList ToxicityGrades = {QStringLiteral("大毒"), QStringLiteral("有毒"), QStringLiteral("小毒")};
inline const QStringList PregnancyClasses = {QStringLiteral("禁用"), QStringLiteral("慎用")};
inline const QStringList SafetyFindingKinds = {QStringLiteral("妊娠")};
inline const QStringList IncompatibilityKinds = {QStringLiteral("十八反"), QStringLiteral("十九畏")};

struct Finding
{
    int id = 0;
    int classId = 1;
    QString name;
    QStringList synonyms;
    bool primary = false;
    QString gender = QStringLiteral("3");
    QStringList mutex; // names
    SourceRef at;
};

struct Herb
{
    int id = 0;
    QString name, category, dose, unit, price, useway, toxicity;
    QStringList taboo; // finding names
    QString formOf;    // the herb this one is a preparation or a form of; empty for a base herb
    QString maxDose, doseSource;
    QString grade;     // 大毒, 有毒, 小毒 or empty
    QString pregnancy; // 禁用, 慎用 or empty
    SourceRef at;

    // Herbs of the grade 大毒, those only applied outside and those the current
    // Pharmacopoeia no longer lists are kept for their rules and names but not
    // sold (flag 0 in the price list).
    bool inUse() const;
};

struct HerbDose
{
    QString herb;
    QString dose;
};

struct Formula
{
    int id = 0;
    QString name, source, useway;
    QList<HerbDose> herbs;
    QStringList cautions;
    SourceRef at;
};

// One rule line of a syndrome. Group lines build the main finding string;
// the others are scoring groups of the cardinal, bonus, penalty and
// differential rules.
struct RuleLine
{
    enum class Kind { Group, Chief, Plus, Minus, Differ };
    struct Unit
    {
        QString finding;
        int weight = 0;
    };
    Kind kind = Kind::Group;
    int orDigit = 1; // groups only
    int score = 0;   // the group's full rate, or the scoring group's score
    int need = 0;
    bool decisive = false; // plus lines only
    QList<Unit> units;
    SourceRef at;
};

// A coded rule string written directly, replacing what the readable lines give.
struct CodedRule
{
    QString column; // SymIdStr, OR, Weight, CardinalSymptom, SymMod, MatchModFlag, DecWeight, Differential
    QString text;
    SourceRef at;
};

struct Syndrome
{
    int id = 0;
    QString name, treat, acu, source;
    QString dep1;
    QStringList dep2;
    QStringList formulas;
    QStringList synonyms; // the names other chapters give the same pattern
    bool open = true;
    QList<RuleLine> rules;
    QList<CodedRule> coded;
    SourceRef at;
};

struct Acupoint
{
    int id = 0;
    QString name, meridian, price;
    SourceRef at;
};

struct Treatment
{
    int id = 0;
    QString className, name, price, useway;
    QStringList points;
    SourceRef at;
};

struct OptionItem
{
    QString title;   // a section heading when finding is empty
    QString finding;
    bool hint = false;
    SourceRef at;
};

struct OptionPage
{
    QString name; // page name, or the finding whose follow-ups these are
    QList<OptionItem> items;
    SourceRef at;
};

struct FormulaGroup
{
    int id = 0;
    QString finding, syndrome, formula, second, acuUseway, author;
    int type = 0;
    QList<QPair<QStringList, int>> rule; // finding names and the least number present
    QStringList acupoints;
    SourceRef at;
};

struct Adjustment
{
    QString syndrome, formula;
    int type = 1;
    QList<QStringList> condition; // groups of alternatives
    QList<HerbDose> add;
    QStringList remove;
    SourceRef at;
};

struct Incompatibility
{
    QString kind, herb;
    QStringList against;
    SourceRef at;
};

// A finding that makes a safety rule apply (the kind 妊娠: the patient is pregnant).
struct SafetyFinding
{
    QString kind, finding;
    SourceRef at;
};

// A tongue picture drawn by the picture generator: the tongue finding it shows,
// the colours of the body and the coating, and what marks the picture.
struct TonguePicture
{
    QString finding;
    QString body;    // "#RRGGBB"
    QString coating; // "#RRGGBB"; empty: no coating
    int coat = 0;    // 0 none, 1 thin, 2 thick, 3 greasy
    QStringList marks;
    SourceRef at;
};

struct TreeLine
{
    int depth = 0;
    QString text;
    SourceRef at;
};

struct ShopItem
{
    int id = 0;
    QString name, spec, unit, bigUnit, price, dosage, useway;
    SourceRef at;
};

struct Department
{
    int id = 0;
    QString name;
};

struct KbModel
{
    QList<Finding> findings;
    QList<Herb> herbs;
    QList<Formula> formulas;
    QList<Syndrome> syndromes;
    QList<Acupoint> acupoints;
    QList<Treatment> treatments;
    QList<OptionPage> optionPages;
    QString optionsFile; // where the option pages are read: a missing page is reported there
    QList<OptionPage> followUps;
    QList<FormulaGroup> formulaGroups;
    QList<Adjustment> adjustments;
    QList<Incompatibility> incompatibilities;
    QList<SafetyFinding> safetyFindings;
    QList<TonguePicture> tonguePictures;
    QList<TreeLine> therapyTree;
    QList<Department> departments;
    QList<ShopItem> patentMedicines;
    QList<ShopItem> consumables;
};

} // namespace kb
