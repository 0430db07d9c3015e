#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

class TDMServer;

// The safety knowledge of herbs, by herb id: each herb's maximum daily dose,
// toxicity grade and pregnancy class, the pairs of the eighteen incompatibilities
// (十八反) and the nineteen counteractions (十九畏), and the findings that mean
// the patient is pregnant. The knowledge base lists every form of a herb, so a
// pair is found by id alone.
class HerbRules
{
public:
    enum class Grade { None, Slight, Toxic, Severe };        // —, 小毒, 有毒, 大毒
    enum class Pregnancy { None, Caution, Forbidden };      // —, 慎用, 禁用
    static constexpr int DoseDigits = 3;                    // doses and maxima in thousandths of a gram

    struct Safety
    {
        std::optional<qint64> maxDose; // thousandths of a gram; none for herbs only applied outside
        Grade grade = Grade::None;
        Pregnancy pregnancy = Pregnancy::None;
    };

    // Reads herb_safety, herb_pair and safety_finding of the local knowledge
    // database and replaces the rules; false (already reported by the gateway)
    // leaves them as they were.
    bool load(TDMServer &db, int sqlLiteTag);

    void setSafety(const QString &herbId, Safety safety) { m_safety.insert(herbId, safety); }
    void addPair(const QString &kind, const QString &herbId, const QString &otherId);
    void addPregnancyFinding(const QString &findingId) { m_pregnancyFindings.insert(findingId); }

    // The safety data of a herb; nullptr when the knowledge has none.
    const Safety *safety(const QString &herbId) const;
    // The herbs a herb is incompatible with, each with its kind (十八反 or 十九畏); nullptr when none.
    const QHash<QString, QString> *partners(const QString &herbId) const;
    bool isPregnancyFinding(const QString &findingId) const { return m_pregnancyFindings.contains(findingId); }
    bool isEmpty() const { return m_safety.isEmpty(); }

    static QString gradeText(Grade grade);
    static Grade gradeOf(QStringView text);
    static QString pregnancyText(Pregnancy pregnancy);
    static Pregnancy pregnancyOf(QStringView text);

private:
    QHash<QString, Safety> m_safety;
    QHash<QString, QHash<QString, QString>> m_partners;
    QSet<QString> m_pregnancyFindings;
};
