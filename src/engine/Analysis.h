#pragma once

#include "data/Result.h"
#include "engine/FormulaGroups.h"
#include "engine/Knowledge.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <array>
#include <optional>

class AliasList;
class SyndromeTable;

// The analysis of a consultation's findings: the patient's code list, the formula groups of
// the primary finding, the best syndromes; and the findings string stored with a visit.
namespace analysis {
Q_NAMESPACE

// The five places of a consultation's findings.
enum class Area { Disease, Symptom, Tongue, Pulse, Diagnosis };
Q_ENUM_NS(Area)
inline constexpr std::array<Area, 5> Areas{Area::Disease, Area::Symptom, Area::Tongue, Area::Pulse, Area::Diagnosis};

// The area of a finding class: "0", "1", "11" symptoms, "5" tongue, "6" pulse,
// "8" diseases, "9" TCM diagnoses and "10" syndromes; nullopt for other classes.
std::optional<Area> areaOfClass(QStringView classId);

// One entered finding, as its frame on the consultation screen holds it.
struct Finding
{
    QString classId;     // "0", "1", "11" symptoms, "5" tongue, "6" pulse, "8" disease, "9"/"10" diagnoses
    QString id;          // decimal id
    QString ids;         // the ids it stands for in scoring ("" or "0": its own id)
    QString gender;      // "1" men, "2" women, "3" both
    QString label;       // the text shown
    bool primary = false;
    QString childTag;    // "1": the finding has follow-up options
};

// The consultation's findings by kind, each in slot order.
struct Findings
{
    QList<Finding> diseases;
    QList<Finding> symptoms;
    QList<Finding> tongue;
    QList<Finding> pulse;
    QList<Finding> diagnoses; // TCM diagnoses and syndromes

    QList<Finding> &slot(Area area);
    const QList<Finding> &slot(Area area) const;
    // The slot of a finding class (areaOfClass); a class of no area counts as a symptom.
    QList<Finding> &slotFor(const QString &classId);
};

// Enters the finding of an id as the consultation screen holds it and files it in the slot of its
// class. typeId "9" or "10" enters a TCM diagnosis or a syndrome; any other typeId a symptom, tongue,
// pulse or disease finding, whose class comes from the alias list. Name, gender, the ids it stands
// for and the follow-up tag are those of the alias with the standard name. Returns the finding as filed, or the
// failure of an id the alias list does not hold (findings are then unchanged).
Result<Finding> enterFinding(Findings &findings, const AliasList &aliases, const QString &id, const QString &typeId,
                             bool primary);

// GetCode: appends the codes of a comma list of ids that the list does not hold yet.
void GetCode(QStringList &codeLst, const QString &id);
// GetCodeList: the finding part of the code list (diseases, then symptoms, tongue, pulse).
QStringList GetCodeList(const Findings &findings);
// getAgeCode: the age-group code of the age edit's text.
QString getAgeCode(const QString &y);
// The gender code and the department list chosen by the gender edit's text.
QString genderCode(const QString &gender);
QString departmentList(const QString &gender);

// GetName: a label trimmed and cut before its first space, or else before its first "，".
QString GetName(const QString &str);
// GetMed: the findings string; primaryId := the id of a primary symptom; Syn := diagnosis names.
QString GetMed(const Findings &findings, QString &primaryId, QString &Syn);
// GetMed_1: the short names of the diagnoses joined by "，".
QString GetMed_1(const Findings &findings);

// One item of a stored findings string, with its standard name, ready to be entered again.
struct StoredFinding
{
    enum Kind { Symptom, Tongue, Pulse, Disease, Diagnosis };
    Kind kind;
    QString classId;
    int id = 0;
    QString gender;
    bool primary = false;
    QString name;
};
// The findings of a stored findings string (GetSymBySymIds without the screen); items of
// unknown classes and items of fewer than four fields are left out.
QList<StoredFinding> GetSymBySymIds(const QString &symIds, const AliasList &aliases);

struct AnalysisResult
{
    bool ran = false;          // false: too few findings and no primary finding
    QStringList codes;         // the patient's code list
    QString SymIds;            // the codes joined by ","
    QList<HerbGroup> groups;   // formula groups in the order shown
    QList<TIll> syndromes;     // the candidates shown, best first, explained when asked
    bool withoutChief = false; // the syndromes come from the rerun without a chief finding
    QString error;             // malformed rule data ended the run

    bool ok() const { return error.isEmpty(); }
};

// Whether the shown syndromes carry the explanation of their scores.
enum class Explanations { Skip, Include };

// Ai: the analysis run. The primary finding goes to the scoring as its code (FmtId of its id).
// groups may be nullptr where no formula groups are read.
AnalysisResult Ai(const Findings &findings, const QString &PrimaryId, const QString &gender, const QString &age,
                  const SyndromeTable &syndromes, HerbGroupSource *groups,
                  Explanations explanations = Explanations::Skip);

} // namespace analysis
