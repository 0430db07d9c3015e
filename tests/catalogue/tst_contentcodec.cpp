// The content pieces of a visit: what the pads and the therapy order write is
// read back unchanged, the stored forms other workstations read stay as they
// are, and typed text that would break them is cleaned.
#include "catalogue/ContentCodec.h"

#include <QTest>

using namespace content;

// The test tables keep their columns by meta type, which these declarations give addColumn and
// QFETCH for the two structs.
Q_DECLARE_METATYPE(content::HerbPiece)
Q_DECLARE_METATYPE(content::TherapyPiece)

class TestContentCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void herbPieces_data()
    {
        QTest::addColumn<HerbPiece>("piece");
        QTest::addColumn<QString>("text");
        // The commas inside the frequency text are full-width ones, not the ASCII comma that
        // separates fields, so the text survives as one field.
        const Usage usage{"6", "口服", "每日1剂，水煎400ml，分2次服", "餐后", "代煎汤剂"};
        QTest::newRow("first pad") << HerbPiece{u'1', {{"289", "6", "0.06"}, {"290", "4", "0.15"}}, usage}
                                   << "1|289,6,0.06|290,4,0.15|6,口服,每日1剂，水煎400ml，分2次服,餐后,代煎汤剂";
        // A default Usage is written out as its five texts, and reading them gives back a value
        // equal to Usage{}.
        QTest::newRow("second pad, decimals") << HerbPiece{u'2', {{"353", "0.015", "12.50"}}, Usage{}}
                                              << "2|353,0.015,12.50|0,口服,每日1剂，水煎400ml，分两次服,餐后,不代煎";
        // Without herbs the whole piece is empty, even when a usage was filled in.
        QTest::newRow("no herbs") << HerbPiece{u'1', {}, usage} << "";
    }
    void herbPieces()
    {
        QFETCH(HerbPiece, piece);
        QFETCH(QString, text);
        QCOMPARE(write(piece), text);
        // Comparing optionals makes a failed read a plain mismatch instead of a dereference of
        // nothing.
        if (!text.isEmpty())
            QCOMPARE(readHerbs(text), std::optional<HerbPiece>(piece));
    }

    void therapyPieces_data()
    {
        QTest::addColumn<TherapyPiece>("piece");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("method"); // as read back
        QTest::newRow("items and method") << TherapyPiece{{{"36", "1", "5.00"}, {"301", "3", "40.00"}}, "毫针泻法，留针20分钟"}
                                          << "4|36,1,5.00|301,3,40.00|毫针泻法，留针20分钟" << "毫针泻法，留针20分钟";
        QTest::newRow("spaces are not stored") << TherapyPiece{{{"36", "2", "5.00"}}, "平补 平泻"} << "4|36,2,5.00|平补平泻" << "平补平泻";
        // The bar before the method is written even when the method is empty, so the last segment
        // is still the method and not an item.
        QTest::newRow("no method") << TherapyPiece{{{"36", "1", "5.00"}}, ""} << "4|36,1,5.00|" << "";
        QTest::newRow("no items, whatever the method") << TherapyPiece{{}, "留针"} << "" << "";
    }
    void therapyPieces()
    {
        QFETCH(TherapyPiece, piece);
        QFETCH(QString, text);
        QFETCH(QString, method);
        QCOMPARE(write(piece), text);
        if (text.isEmpty())
            return;
        const std::optional<TherapyPiece> read = readTherapy(text);
        // QVERIFY leaves the function on failure, so the dereferences below are not reached
        // without a value.
        QVERIFY(read);
        QCOMPARE(read->items, piece.items);
        QCOMPARE(read->method, method);
    }

    // Stored pieces as every workstation reads them: entries without three fields are left out.
    void readsStoredPieces()
    {
        // "bad" has one field and "290,4" has two, so both are dropped while the entries around
        // them are kept; the last segment is the usage.
        const std::optional<HerbPiece> herbs = readHerbs(QStringLiteral("1|289,6,0.06|bad|290,4|291,9,0.10|3,外用,每日1剂,餐前,不代煎"));
        QVERIFY(herbs);
        QCOMPARE(herbs->items, (QList<Item>{{"289", "6", "0.06"}, {"291", "9", "0.10"}}));
        QCOMPARE(herbs->usage, (Usage{"3", "外用", "每日1剂", "餐前", "不代煎"}));
        // The leading number tells the kinds apart: each reader refuses the other's piece, and a
        // bare "1" is no herb piece either.
        QVERIFY(!readHerbs(QStringLiteral("4|36,1,5.00|")));
        QVERIFY(!readHerbs(QStringLiteral("1")));
        QVERIFY(!readTherapy(QStringLiteral("1|289,6,0.06|6,口服,a,b,c")));
        // Three pieces are joined by two ampersands, so an empty middle one leaves "&&" and a
        // visit with no orders is "&&" itself.
        QCOMPARE(joinVisit("1|a", "", "4|b"), QStringLiteral("1|a&&4|b"));
        QCOMPARE(joinVisit("", "", ""), QStringLiteral("&&"));
        // A visit is read back as its pieces, the empty ones of orders without items left out.
        QCOMPARE(visitPieces(joinVisit("1|a", "", "4|b")), (QStringList{"1|a", "4|b"}));
        QVERIFY(visitPieces(joinVisit("", "", "")).isEmpty());
    }

    void typedTextIsCleaned_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "餐后半小时" << "餐后半小时";
        QTest::newRow("bar") << "餐后|睡前" << "餐后睡前";
        QTest::newRow("ampersand and comma") << "早&晚,各一次" << "早晚各一次";
        QTest::newRow("line breaks") << "留针\n20分钟\r" << "留针20分钟";
        QTest::newRow("quotes") << "\"温服\"" << "温服";
        // Cleaning is not SQL escaping: apostrophes, semicolons and spaces stay as typed.
        QTest::newRow("apostrophe and SQL stay") << "O'Neil; DROP" << "O'Neil; DROP";
    }
    void typedTextIsCleaned()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(cleaned(typed), stored);
        // A cleaned text never splits a piece.
        const HerbPiece piece{u'1', {{"1", "9", "0.10"}}, Usage{"1", "口服", cleaned(typed), "餐后", "不代煎"}};
        // The frequency is the third of five usage fields, so a comma or bar left in it would
        // shift the fields and show up here.
        QCOMPARE(readHerbs(write(piece))->usage.frequency, stored);
    }
};

QTEST_GUILESS_MAIN(TestContentCodec)
#include "tst_contentcodec.moc"
