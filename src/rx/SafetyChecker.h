#pragma once

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>

class AliasList;
class HerbPriceCatalogue;
class HerbRules;

// One herb row of a prescription pad as the safety check sees it.
struct RxHerb
{
    QString herbId;
    QString name;
    QString dose; // as typed
    QString unit;
    int order = 1; // the pad: 1 or 2
    int row = 0;   // 0-based row of that pad
};

// What the check knows of the patient: the ids of the entered findings, and
// the gender and age as the patient panel's edits hold them.
struct PatientFacts
{
    QSet<QString> findingIds;
    QString gender;
    QString age;
};

struct SafetyWarning
{
    enum class Kind { Incompatible18, Incompatible19, Taboo, Pregnancy, Dose, Toxicity };
    // Block: confirmed before saving; Warn: shown in the pad; Info: a mark on the herb's row.
    enum class Level { Block, Warn, Info };

    Kind kind;
    Level level;
    QStringList herbs;   // names
    QString text;
    QList<std::pair<int, int>> rows; // (order, row) of the herbs concerned

    static QString kindText(Kind kind);   // 十八反, 十九畏, taboo, pregnancy, dose, toxicity
    static QString levelText(Level level); // block, warn, info
    friend bool operator==(const SafetyWarning &, const SafetyWarning &) = default;
};

// The safety check of the herbs of both pads together, by herb id: incompatible
// pairs, symptom taboos against the entered findings, pregnancy, and each herb's
// maximum daily dose and toxicity. A toxic herb within its maximum gives an
// Info mark only, so that a classic formula at its usual doses warns of nothing.
class SafetyChecker
{
public:
    SafetyChecker(const HerbRules &rules, const HerbPriceCatalogue &catalogue, const AliasList &aliases);

    QList<SafetyWarning> check(const QList<RxHerb> &herbs, const PatientFacts &patient) const;

    // A woman of 15 to 49 by the age edit's leading digits.
    static bool ofChildBearingAge(const PatientFacts &patient);

private:
    void checkPairs(const QList<RxHerb> &herbs, QList<SafetyWarning> &out) const;
    void checkTaboos(const QList<RxHerb> &herbs, const PatientFacts &patient, QList<SafetyWarning> &out) const;
    void checkPregnancy(const QList<RxHerb> &herbs, const PatientFacts &patient, QList<SafetyWarning> &out) const;
    void checkDoses(const QList<RxHerb> &herbs, QList<SafetyWarning> &out) const;

    const HerbRules &m_rules;
    const HerbPriceCatalogue &m_catalogue;
    const AliasList &m_aliases;
};

Q_DECLARE_METATYPE(SafetyWarning)
