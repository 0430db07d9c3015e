/*
 * Plain functions over text and dates that keep no state between calls: a character test, an age
 * by difference of years and a number built from a clock reading.
 */
#include "records/RecordTexts.h"

namespace records {

const QString ForbiddenCharacters = QStringLiteral("`~@#$%^&_+=;\"“”,.、?？。|《》【】｛｝[]{}<>'");

bool ChkChr(const QString &text)
{
    for (const QChar c : ForbiddenCharacters) {
        if (text.contains(c))
            return true;
    }
    return false;
}

QString CalaAge(int storedAge, const QDate &registered, const QDate &today)
{
    if (!registered.isValid())
        return QString::number(storedAge);
    // A stored 40 from 2020 gives 44 on any day of 2024.
    return QString::number(storedAge + today.year() - registered.year());
}

QString GetOutpatNum(const QString &shopId, const QDateTime &now)
{
    // Padding does not shorten: "42" becomes "00042", while a six-character id stays whole.
    return now.toString(QStringLiteral("yyMMdd_")) + shopId.rightJustified(5, QLatin1Char('0'))
        + now.toString(QStringLiteral("HHmmss"));
}

} // namespace records
