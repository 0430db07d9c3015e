/*
 * Writes dates in one short format and reads date texts whose separator may differ from it.
 * ConverDate formats today's date to discover the workstation's separator, swaps the text's own
 * separator for it and hands the result to ShortDateFormat::read. That tries the whole text as a
 * date first, then as a date and a time.
 */
#include "data/DateText.h"

#include <QLocale>

namespace {

// Two-digit month and day fields read one digit as well ("M" reads "3" and "03").
QString relaxedFormat(const QString &format)
{
    QString result;
    for (qsizetype i = 0; i < format.size();) {
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == format[i])
            ++run;
        // Only runs of exactly two shrink: "yyyy-MM-dd" becomes "yyyy-M-d", while "MMM" and "yy"
        // stay as they are.
        const bool shorten = run == 2 && (format[i] == u'M' || format[i] == u'd');
        result += QString(shorten ? 1 : run, format[i]);
        i += run;
    }
    return result;
}

QTime readTime(const QString &text)
{
    for (const char *format : {"H:m:s", "H:m:s.z", "H:m"}) {
        const QTime time = QTime::fromString(text, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return {};
}

// The separator stands where "yy-mm-dd" or "yyyy-mm-dd" have theirs.
bool separatorAt(const QString &text, QChar separator)
{
    return (text.size() > 2 && text[2] == separator) || (text.size() > 4 && text[4] == separator);
}

} // namespace

ShortDateFormat::ShortDateFormat()
    : ShortDateFormat(QLocale::system().dateFormat(QLocale::ShortFormat))
{
}

// The parameter is moved from first, so the read format is derived from m_format, which must stay
// declared ahead of m_readFormat.
ShortDateFormat::ShortDateFormat(QString format)
    : m_format(std::move(format))
    , m_readFormat(relaxedFormat(m_format))
{
}

QString ShortDateFormat::today() const
{
    return QDate::currentDate().toString(m_format);
}

QDateTime ShortDateFormat::read(const QString &text) const
{
    const QString trimmed = text.trimmed();
    const QDate date = QDate::fromString(trimmed, m_readFormat);
    if (date.isValid())
        return QDateTime(date, QTime(0, 0));
    // A time part follows the date after a space (or the "T" of ISO texts).
    for (const QChar separator : {QChar(u' '), QChar(u'T')}) {
        // The last separator is taken, so a date format that contains spaces itself still keeps
        // its date part whole.
        const qsizetype at = trimmed.lastIndexOf(separator);
        if (at <= 0)
            continue;
        const QDate datePart = QDate::fromString(trimmed.left(at), m_readFormat);
        const QTime timePart = readTime(trimmed.mid(at + 1));
        if (datePart.isValid() && timePart.isValid())
            return QDateTime(datePart, timePart);
    }
    return {};
}

DateText::DateText(ShortDateFormat format)
    : m_format(std::move(format))
{
}

QDateTime DateText::zeroDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QDateTime DateText::ConverDate(const QString &dt)
{
    const QString today = m_format.today();
    for (const QChar separator : {QChar(u'-'), QChar(u'/'), QChar(u':')}) {
        if (separatorAt(today, separator))
            m_dtFmtChr = separator;
    }

    QString text;
    // With a "/" workstation "2025-3-7 14:05" becomes "2025/3/7 14:05". If no replacement applies,
    // text stays empty, read fails and the zero date is returned.
    if (separatorAt(dt, u'-'))
        text = QString(dt).replace(u'-', m_dtFmtChr);
    if (separatorAt(dt, u'/'))
        text = QString(dt).replace(u'/', m_dtFmtChr);
    if (separatorAt(today, u':')) {
        const qsizetype space = dt.indexOf(u' ');
        text = space < 0 ? QString(dt).replace(u':', m_dtFmtChr)
                         : dt.left(space).replace(u':', m_dtFmtChr) + dt.mid(space);
    }

    const QDateTime result = m_format.read(text);
    return result.isValid() ? result : zeroDate();
}
