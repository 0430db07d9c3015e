/*
 * Checks money held as whole fen and quantities held as scaled integers. Table rows feed typed
 * text to the parser and fen counts to the two formatters, and the formatted price is parsed again
 * to close the circle. A last test chains the steps of a real price: parse a price and a weight,
 * multiply, round to the fen, then multiply by the doses. It also covers prices that arrive as
 * doubles from storage.
 */
#include "catalogue/Money.h"

#include <QTest>

// Amounts are exact to the fen and round to whole yuan half away from zero;
// typed quantities are read without binary floating point.
class TestMoney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesPricesExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("fen");
        QTest::newRow("whole") << "12" << true << 1200LL;
        QTest::newRow("one digit") << "0.5" << true << 50LL;
        QTest::newRow("two digits") << "0.35" << true << 35LL;
        QTest::newRow("trailing point") << "7." << true << 700LL;
        QTest::newRow("blanks") << " 3.20 " << true << 320LL;
        QTest::newRow("negative") << "-1.05" << true << -105LL;
        // A third decimal is refused, not rounded, because it cannot be held in whole fen.
        QTest::newRow("three digits") << "0.125" << false << 0LL;
        QTest::newRow("empty") << "" << false << 0LL;
        QTest::newRow("point only") << "." << false << 0LL;
        QTest::newRow("two points") << "1.2.3" << false << 0LL;
        QTest::newRow("letters") << "12元" << false << 0LL;
        QTest::newRow("exponent") << "1e3" << false << 0LL;
        // Twenty digits do not fit in a qint64, so the parser must refuse them and not wrap
        // around.
        QTest::newRow("too large") << "99999999999999999999" << false << 0LL;
    }
    void parsesPricesExactly()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, fen);
        const std::optional<Money> money = Money::parse(text);
        QCOMPARE(money.has_value(), valid);
        if (valid)
            QCOMPARE(money->fen(), fen);
    }

    void formatsAndRounds_data()
    {
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("yuan");
        QTest::newRow("zero") << 0LL << "0.00" << "0";
        QTest::newRow("below half") << 1249LL << "12.49" << "12";
        QTest::newRow("half rounds up") << 1250LL << "12.50" << "13";
        QTest::newRow("one fen") << 1LL << "0.01" << "0";
        // Away from zero means that -50 fen becomes -1 yuan, while -149 fen is nearer to -1 and
        // stays there.
        QTest::newRow("negative half rounds away") << -50LL << "-0.50" << "-1";
        QTest::newRow("negative below half") << -149LL << "-1.49" << "-1";
        QTest::newRow("large") << 123456789LL << "1234567.89" << "1234568";
    }
    void formatsAndRounds()
    {
        QFETCH(qint64, fen);
        QFETCH(QString, price);
        QFETCH(QString, yuan);
        const Money money = Money::fromFen(fen);
        QCOMPARE(money.toString(), price);
        QCOMPARE(money.yuanText(), yuan);
        // The two-decimal text loses nothing, so parsing it must give back the same amount,
        // negative ones included.
        QCOMPARE(Money::parse(price), std::optional<Money>(money));
    }

    // Where binary floating point drifts: 0.35 yuan a gram times 9.5 g times 7 doses.
    void pricesTimesTypedQuantities()
    {
        const Money perGram = *Money::parse(u"0.35");
        // The second argument is the number of decimals kept: 9.5 with 3 becomes 9500 thousandths.
        const qint64 grams = *decimal::parse(u"9.5", 3);
        QCOMPARE(grams, 9500LL);
        // The same 3 takes the scale out again: 35 fen × 9500 / 1000 = 332.5, which becomes 333
        // fen.
        const Money dose = perGram.times(grams, 3);
        QCOMPARE(dose.toString(), QStringLiteral("3.33")); // 3.325 rounds half away from zero
        // The dose is rounded before it is multiplied: 333 × 7 = 2331 fen. Rounding only at the
        // end would give 23.275, so 23.28.
        QCOMPARE(dose.times(7).toString(), QStringLiteral("23.31"));

        Money total;
        // Ten doubles of 0.1 do not add up to exactly 1; turning each into 10 fen first gives
        // exactly 100.
        for (int i = 0; i < 10; ++i)
            total += Money::fromStoredPrice(0.1);
        QCOMPARE(total, Money::fromYuan(1));
        QCOMPARE(Money::fromStoredPrice(1.15).fen(), 115LL); // 114.99999... as a double
        QCOMPARE((Money::fromYuan(5) - Money::fromFen(1)).toString(), QStringLiteral("4.99"));
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
