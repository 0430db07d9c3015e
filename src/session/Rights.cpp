/*
 * Builds and reads the stored rights string and decides whether a login holds a right. An account
 * of type 1 passes without its string being looked at.
 */
#include "session/Rights.h"

#include "data/DelimitedText.h"
#include "session/LoginState.h"

namespace rights {

QStringList all()
{
    return {QStringLiteral("诊疗/理疗"), QStringLiteral("药房管理"), QStringLiteral("收费"), QStringLiteral("理疗"),
            PriceMaintenance, DailyReport, StaffManagement, YearlyReport};
}

QString format(const QStringList &held)
{
    QStringList entries;
    // Captions in `held` that all() does not list are dropped.
    for (const QString &right : all())
        entries << right + (held.contains(right) ? QStringLiteral(":1") : QStringLiteral(":0"));
    return entries.join(QLatin1Char(','));
}

bool holds(const QString &rightsString, const QString &right)
{
    // For "收费:1" the caption is "收费" and the flag "1"; the first entry with the caption decides.
    for (const QString &entry : splitDelimited(rightsString, QLatin1Char(','))) {
        // "caption:flag": the flag is the last character, the caption ends two before it.
        if (entry.size() >= 2 && entry.chopped(2) == right)
            return entry.back() == QLatin1Char('1');
    }
    // A right missing from the string counts as not held.
    return false;
}

bool holds(const LoginState &login, const QString &right)
{
    return login.type == 1 || holds(login.power, right);
}

} // namespace rights
