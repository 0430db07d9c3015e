/*
 * Checks the small text rules for records: which characters a text may not contain, how a stored
 * age moves on, and how an outpatient number is built. Each rule is a plain function called with
 * fixed input, so no server or window is needed and the current day is passed in as an argument.
 * The table-driven tests pair a _data function, which adds the rows, with the test of the same
 * name, which runs once per row.
 */
#include "records/RecordTexts.h"

#include <QTest>

class TestRecordTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void forbiddenCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain name") << "张三" << false;
        QTest::newRow("allowed marks") << "A-1 /2:3 (x)*!" << false;
        QTest::newRow("apostrophe") << "O'Brien" << true;
        QTest::newRow("ideographic comma") << "头痛、发热" << true;
        QTest::newRow("fullwidth question") << "吗？" << true;
        QTest::newRow("curly quote") << "“引”" << true;
        QTest::newRow("list separator") << "a|b" << true;
        QTest::newRow("ampersand") << "a&b" << true;
        QTest::newRow("lenticular bracket") << "【x】" << true;
        QTest::newRow("empty") << "" << false;
    }
    void forbiddenCharacters()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        // ChkChr answers true for a text that must be refused, not for a good one; an empty text
        // passes.
        QCOMPARE(records::ChkChr(text), refused);
    }

    void forbiddenListIsTheDocumentedOne()
    {
        QCOMPARE(records::ForbiddenCharacters.size(), 35);
        QCOMPARE(records::ForbiddenCharacters.back(), QLatin1Char('\''));
        // These marks must stay usable in record texts, so adding one of them to the list fails
        // here even if the size still fits.
        for (const QChar c : QStringLiteral(" -/:()*!"))
            QVERIFY(!records::ForbiddenCharacters.contains(c));
    }

    void currentAgeCountsYearsOnly_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QDate>("registered");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("age");
        QTest::newRow("same year") << 40 << QDate(2026, 1, 1) << QDate(2026, 12, 31) << "40";
        // Only the calendar years are subtracted: 40 + (2026 - 2025) = 41, although a single day
        // has passed.
        QTest::newRow("new year's day") << 40 << QDate(2025, 12, 31) << QDate(2026, 1, 1) << "41";
        QTest::newRow("years later") << 3 << QDate(2020, 6, 1) << QDate(2026, 5, 1) << "9";
        QTest::newRow("unknown day keeps the stored age") << 35 << QDate() << QDate(2026, 5, 1) << "35";
    }
    void currentAgeCountsYearsOnly()
    {
        QFETCH(int, stored);
        QFETCH(QDate, registered);
        QFETCH(QDate, today);
        QFETCH(QString, age);
        QCOMPARE(records::CalaAge(stored, registered, today), age);
    }

    void outpatientNumbers_data()
    {
        QTest::addColumn<QString>("shopId");
        QTest::addColumn<QString>("number");
        // The number is the date as yymmdd, an underscore, the clinic id and the time as hhmmss,
        // so 12 at 14:05:09 gives 250307_ + 00012 + 140509. Ids are filled with zeros to five
        // digits and never cut.
        QTest::newRow("padded clinic id") << "12" << "250307_00012140509";
        QTest::newRow("five digits") << "54321" << "250307_54321140509";
        QTest::newRow("longer id as it is") << "123456" << "250307_123456140509";
    }
    void outpatientNumbers()
    {
        QFETCH(QString, shopId);
        QFETCH(QString, number);
        QCOMPARE(records::GetOutpatNum(shopId, QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9))), number);
    }
};

QTEST_GUILESS_MAIN(TestRecordTexts)
#include "tst_recordtexts.moc"
