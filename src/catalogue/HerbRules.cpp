/*
 * Loads three local tables into hash lookups by id and translates the grade and pregnancy words to
 * and from enums. load fills a separate object through the same adders that callers can use, and
 * moves it over this one after the third read succeeds, so rules of two loads are never mixed. The
 * readers of words compare against the writers' output, which keeps each word in one place.
 */
#include "catalogue/HerbRules.h"

#include "catalogue/Money.h"
#include "data/TDMServer.h"

bool HerbRules::load(TDMServer &db, int sqlLiteTag)
{
    HerbRules loaded;
    Result<ResultSet> rows = db.queryLocal(Sql(QStringLiteral("SELECT herbId, maxDose, grade, pregnancy FROM herb_safety")), sqlLiteTag);
    if (!rows)
        return false;
    for (; !rows->eof(); rows->next()) {
        Safety s;
        // Text that is empty, malformed or longer than three fraction digits leaves no maximum.
        // "0.15" becomes 150 thousandths of a gram.
        s.maxDose = decimal::parse(rows->text(QStringLiteral("maxDose")), DoseDigits);
        s.grade = gradeOf(rows->text(QStringLiteral("grade")));
        s.pregnancy = pregnancyOf(rows->text(QStringLiteral("pregnancy")));
        loaded.setSafety(rows->text(QStringLiteral("herbId")), s);
    }
    rows = db.queryLocal(Sql(QStringLiteral("SELECT kind, herbId, otherId FROM herb_pair")), sqlLiteTag);
    if (!rows)
        return false;
    for (; !rows->eof(); rows->next())
        loaded.addPair(rows->text(QStringLiteral("kind")), rows->text(QStringLiteral("herbId")), rows->text(QStringLiteral("otherId")));
    rows = db.queryLocal(Sql(QStringLiteral("SELECT symId FROM safety_finding WHERE kind = ?"), {QStringLiteral("妊娠")}), sqlLiteTag);
    if (!rows)
        return false;
    for (; !rows->eof(); rows->next())
        loaded.addPregnancyFinding(rows->text(QStringLiteral("symId")));
    *this = std::move(loaded);
    return true;
}

void HerbRules::addPair(const QString &kind, const QString &herbId, const QString &otherId)
{
    // Stored in both directions, so partners() finds the pair from either herb. Adding the same
    // two herbs again replaces the earlier kind.
    m_partners[herbId].insert(otherId, kind);
    m_partners[otherId].insert(herbId, kind);
}

const HerbRules::Safety *HerbRules::safety(const QString &herbId) const
{
    const auto it = m_safety.constFind(herbId);
    // The pointer leads into the hash, so it holds just until the next setSafety or load. The one
    // from partners() is bound in the same way by addPair and load.
    return it == m_safety.constEnd() ? nullptr : &*it;
}

const QHash<QString, QString> *HerbRules::partners(const QString &herbId) const
{
    const auto it = m_partners.constFind(herbId);
    return it == m_partners.constEnd() ? nullptr : &*it;
}

QString HerbRules::gradeText(Grade grade)
{
    switch (grade) {
    case Grade::Slight: return QStringLiteral("小毒");
    case Grade::Toxic: return QStringLiteral("有毒");
    case Grade::Severe: return QStringLiteral("大毒");
    case Grade::None: break;
    }
    return {};
}

// The match is exact, without trimming. Empty or unknown text gives None, the same value as a herb
// without a grade.
HerbRules::Grade HerbRules::gradeOf(QStringView text)
{
    for (Grade g : {Grade::Slight, Grade::Toxic, Grade::Severe}) {
        if (text == gradeText(g))
            return g;
    }
    return Grade::None;
}

QString HerbRules::pregnancyText(Pregnancy pregnancy)
{
    switch (pregnancy) {
    case Pregnancy::Caution: return QStringLiteral("慎用");
    case Pregnancy::Forbidden: return QStringLiteral("禁用");
    case Pregnancy::None: break;
    }
    return {};
}

// As with gradeOf, a word that matches neither class reads as None and raises no error.
HerbRules::Pregnancy HerbRules::pregnancyOf(QStringView text)
{
    for (Pregnancy p : {Pregnancy::Caution, Pregnancy::Forbidden}) {
        if (text == pregnancyText(p))
            return p;
    }
    return Pregnancy::None;
}
