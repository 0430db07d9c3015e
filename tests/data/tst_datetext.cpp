/*
 * Feeds date texts of many shapes to a converter set up with a workstation's short date format.
 * Each row builds a fresh converter, compares the result and then the separator taken from the
 * format. Text that cannot be read yields the zero date and not an invalid QDateTime, so callers
 * have to compare with that value.
 */
#include "data/DateText.h"

#include <QTest>

class TestDateText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void converDate_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime march7(QDate(2025, 3, 7), QTime(0, 0));
        const QDateTime march7At(QDate(2025, 3, 7), QTime(14, 5, 9));
        const QDateTime zero = DateText::zeroDate();
        const QString slash = QStringLiteral("yyyy/M/d");
        const QString dash = QStringLiteral("yyyy-MM-dd");

        QTest::newRow("slash format, dash text") << slash << QStringLiteral("2025-03-07") << march7;
        QTest::newRow("slash format, one-digit parts") << slash << QStringLiteral("2025/3/7") << march7;
        QTest::newRow("slash format, time part") << slash << QStringLiteral("2025-03-07 14:05:09") << march7At;
        // Missing seconds count as zero: 14:05 becomes 14:05:00.
        QTest::newRow("slash format, time without seconds") << slash << QStringLiteral("2025/3/7 14:05") << QDateTime(QDate(2025, 3, 7), QTime(14, 5));
        QTest::newRow("dash format, slash text") << dash << QStringLiteral("2025/03/07") << march7;
        QTest::newRow("dash format, one-digit parts") << dash << QStringLiteral("2025/3/7") << march7;
        QTest::newRow("dash format, time part") << dash << QStringLiteral("2025/03/07 14:05:09") << march7At;
        // The letter T may stand for the space, and the fraction of a second does no harm.
        QTest::newRow("dash format, ISO time") << dash << QStringLiteral("2025-03-07T14:05:09.000") << march7At;
        // The year must come first; a text in another order is refused, not rearranged.
        QTest::newRow("day first") << slash << QStringLiteral("7/3/2025") << zero;
        QTest::newRow("no separator") << slash << QStringLiteral("20250307") << zero;
        QTest::newRow("garbage") << dash << QStringLiteral("abcd-ef-gh") << zero;
        // The shape is right, but February has no 30th; the date must not roll over into March.
        QTest::newRow("impossible day") << dash << QStringLiteral("2025-02-30") << zero;
        QTest::newRow("empty") << dash << QString() << zero;
    }
    void converDate()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        DateText dates{ShortDateFormat(format)};
        QCOMPARE(dates.ConverDate(text), expected);
        // The character after the four-digit year is the separator: "/" in yyyy/M/d and "-" in
        // yyyy-MM-dd. It holds for unreadable texts too, since it depends on the format alone.
        QCOMPARE(dates.dtFmtChr(), format.mid(4, 1));
    }

    void colonWorkstationFormat()
    {
        // Only the date part's colons become the workstation separator; the time keeps its own.
        DateText dates{ShortDateFormat(QStringLiteral("yyyy:MM:dd"))};
        QCOMPARE(dates.ConverDate(QStringLiteral("2025:03:07 14:05:09")), QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9)));
        QCOMPARE(dates.dtFmtChr(), QStringLiteral(":"));
    }

    void zeroDateIsTheDayZero()
    {
        // Pins the exact value, midnight on 30 December 1899, since the rows above only compare
        // with whatever zeroDate() returns.
        QCOMPARE(DateText::zeroDate(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        // Built without an argument, the format must still supply something to parse with.
        QVERIFY(!ShortDateFormat().format().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_datetext.moc"
