#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Small rules of the clinic records that several screens share.
namespace records {

// The characters typed text may not hold, in the order they are tested: they
// would break a stored list or look like statement text to other workstations.
extern const QString ForbiddenCharacters;

// ChkChr: true when the text holds a forbidden character.
bool ChkChr(const QString &text);

// CalaAge: the current age from the age stored at registration and the day of
// registration; only the years count. Without a registration day, the stored age.
QString CalaAge(int storedAge, const QDate &registered, const QDate &today = QDate::currentDate());

// GetOutpatNum: "yymmdd_" + the clinic id padded with "0" to five characters + "hhmmss".
QString GetOutpatNum(const QString &shopId, const QDateTime &now = QDateTime::currentDateTime());

} // namespace records
