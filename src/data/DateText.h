#pragma once

#include <QDateTime>
#include <QString>

// The workstation's short date format (as "yyyy/M/d" or "yyyy-MM-dd"): dates
// the clinic writes use it, and date texts read back are read in it.
class ShortDateFormat
{
public:
    ShortDateFormat(); // the system locale's short date format
    explicit ShortDateFormat(QString format);

    const QString &format() const { return m_format; }
    QString today() const;
    // A date with an optional time part after a space ("2025/3/7 14:05:09");
    // one-digit months and days are read as well. Invalid when unreadable.
    QDateTime read(const QString &text) const;

private:
    QString m_format;
    QString m_readFormat; // the format with two-digit month and day relaxed
};

// Reads date texts that came from the database whatever date separator they use.
class DateText
{
public:
    explicit DateText(ShortDateFormat format = {});

    const ShortDateFormat &format() const { return m_format; }
    // The workstation's date separator ("-", "/" or ":") as found by the last
    // ConverDate; empty until found.
    const QString &dtFmtChr() const { return m_dtFmtChr; }

    // The date (and time) of dt with its "-" or "/" separators taken as the
    // workstation's; 30 December 1899 00:00 when the text cannot be read.
    QDateTime ConverDate(const QString &dt);

    static QDateTime zeroDate();

private:
    ShortDateFormat m_format;
    QString m_dtFmtChr;
};
