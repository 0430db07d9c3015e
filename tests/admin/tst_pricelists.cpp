// The clinic's price lists on both servers: typed prices and stock refused
// before anything is written, the use unit kept, items marked instead of
// removed, the therapy price shared, new items under ids the database gives,
// and the price window's presenters telling the user and reloading the
// session's catalogue.
#include "AdminFixture.h"

#include "admin/Entries.h"
#include "admin/HerbPriceList.h"
#include "admin/HerbPriceModel.h"
#include "admin/NewItemEntry.h"
#include "admin/PriceLists.h"
#include "admin/TherapyPriceList.h"
#include "session/ClinicSession.h"
#include "support/FaultPlans.h"

#include <QSignalSpy>
#include <QTest>

using admin::HerbEdit;
using admin::ItemState;
using admin::PriceLists;

namespace {

// Builds the row that the price window would hand to saveHerbs. The default stock is a null
// string, which stands for a stock that was not touched and is not written. The name is 黄芩
// whatever the id, so a test that looks at a stored name sets its own.
HerbEdit edit(qint64 id, const QString &price, const QString &stock = {})
{
    return {id, QStringLiteral("黄芩"), price, stock, QStringLiteral("g"), QStringLiteral("10"), QStringLiteral("片")};
}

// Keeps the order in which the list came back, so the comparisons below check the sorting as well
// as the content.
QStringList names(const QList<admin::HerbItem> &items)
{
    QStringList out;
    for (const admin::HerbItem &item : items)
        out << item.name;
    return out;
}

// The texts of a model's column, row by row.
QStringList column(const QAbstractItemModel &model, int column)
{
    // Goes by rowCount, so a row without an item counts too. HerbPriceModel ends in such a row,
    // which is why the lists expected from it close with an empty text; TherapyPriceModel has
    // none.
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, column).data().toString();
    return out;
}

// The texts a spy on a notice signal caught, in order.
QStringList texts(const QSignalSpy &notices)
{
    QStringList out;
    // QSignalSpy keeps the arguments of one emission as one list of variants; the text is the
    // first argument.
    for (const QList<QVariant> &notice : notices)
        out << notice.first().toString();
    return out;
}

} // namespace

// QtTest runs every test function once for each server row, multiplied by the function's own data
// rows. A test that stores something takes a new scratch server and fixture at its start, so no
// test relies on what another one wrote, and their order is free.
class TestPriceLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A data function of initTestCase fills the global table of QtTest, which is what repeats the
    // whole class per server.
    void initTestCase_data() { testsupport::addServerRows(); }

    void typedValuesAreChecked_data()
    {
        // An empty refusal means the row is accepted. The upper limit belongs to the range: 1000
        // passes and 1000.01 does not.
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("1000") << "1000" << "" << "";
        QTest::newRow("0") << "0" << "" << "";
        QTest::newRow("1000.01") << "1000.01" << "" << "药品价格太大";
        QTest::newRow("-1") << "-1" << "" << "药品价格不能小于0";
        QTest::newRow("abc") << "abc" << "" << "药品价格只能填写数字";
        QTest::newRow("nan") << "nan" << "" << "药品价格只能填写数字";
        QTest::newRow("inf") << "inf" << "" << "药品价格只能填写数字";
        QTest::newRow("1e3") << "1e3" << "" << "药品价格只能填写数字";
        // Prices are held in whole fen, so a third decimal has nowhere to go and is refused
        // instead of rounded.
        QTest::newRow("three decimals") << "0.125" << "" << "药品价格只能填写数字";
        QTest::newRow("stock 12.5") << "1" << "12.5" << "";
        QTest::newRow("stock 1 --") << "1" << "1 --" << "库存只能填写数字";
        QTest::newRow("stock nan") << "1" << "nan" << "库存只能填写数字";
        QTest::newRow("stock inf") << "1" << "inf" << "库存只能填写数字";
        QTest::newRow("stock -2") << "1" << "-2" << "库存不能小于0";
        QTest::newRow("stock 1e9") << "1" << "1000000000" << "库存太大";
    }

    // A refused row stops the whole save before anything is written; an
    // accepted one is stored as typed, with the use unit left alone.
    void typedValuesAreChecked()
    {
        QFETCH(QString, price);
        QFETCH(QString, stock);
        QFETCH(QString, refusal);
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        PriceLists lists(s.gateway(), 1);
        // The good edit of item 13 stands before the one under test: if rows were written as they
        // are checked, 13 would already have changed when 11 is refused. The table's empty stock
        // is an empty but not null string, so it is turned into the null one that leaves the stock
        // alone.
        const QList<HerbEdit> edits{edit(13, QStringLiteral("2")), edit(11, price, stock.isEmpty() ? QString() : stock)};
        const Result<void> saved = lists.saveHerbs(edits);
        // Covers both outcomes in one comparison, as the error of a successful result is an empty
        // text.
        QCOMPARE(saved.error(), refusal);
        if (!refusal.isEmpty()) {
            // Item 13 keeps its price of 0.3 and its flag 0, though its own edit had asked for 2
            // and would have enabled it. The one stock that is not zero is the 5 of item 12.
            QCOMPARE(f.value("SELECT price FROM herb_shop WHERE shopId = 1 AND Id = 13").toDouble(), 0.3);
            QCOMPARE(f.value("SELECT flag FROM herb_shop WHERE shopId = 1 AND Id = 13").toInt(), 0);
            QCOMPARE(f.value("SELECT count(*) FROM herb_shop WHERE stock <> 0").toInt(), 1);
            return;
        }
        // The column is read as a double, so both sides are compared as Money, in whole fen, and
        // not as floating-point numbers.
        QCOMPARE(Money::fromStoredPrice(f.value("SELECT price FROM herb_shop WHERE shopId = 1 AND Id = 11").toDouble()),
                 *Money::parse(price));
        // Without a typed stock the seeded 0 has to remain.
        QCOMPARE(f.value("SELECT stock FROM herb_shop WHERE shopId = 1 AND Id = 11").toDouble(), stock.isEmpty() ? 0 : stock.toDouble());
        // Saving enables an item; the other clinic's herb of the same id is untouched.
        QCOMPARE(f.value("SELECT flag FROM herb_shop WHERE shopId = 1 AND Id = 13").toInt(), 1);
        QCOMPARE(f.value("SELECT price FROM herb_shop WHERE shopId = 2 AND Id = 11").toDouble(), 0.6);
    }

    // The sale unit typed into the list does not overwrite the use unit doses are
    // written in; names with quotes and statement text are stored as they are.
    void saveKeepsUseUnitAndBindsText()
    {
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        PriceLists lists(s.gateway(), 1);
        // No stock is given here, so the 5 that item 12 has in stock must outlast the save, as
        // checked below.
        HerbEdit changed = edit(12, QStringLiteral("0.9"));
        changed.name = QStringLiteral("白芍(炒)");
        changed.bigUnit = QStringLiteral("盒");
        // The quote would end a text literal if the value were pasted into the statement. Bound as
        // a parameter it is plain text, so it reads back unchanged and the table still has its
        // five rows.
        changed.spec = QStringLiteral("1'; DELETE FROM herb_shop; --");
        const Result<void> saved = lists.saveHerbs({changed});
        QVERIFY2(saved, qPrintable(saved.error()));
        QCOMPARE(f.value("SELECT Unit FROM herb_shop WHERE shopId = 1 AND Id = 12").toString(), QStringLiteral("g"));
        QCOMPARE(f.value("SELECT bigUnit FROM herb_shop WHERE shopId = 1 AND Id = 12").toString(), QStringLiteral("盒"));
        QCOMPARE(f.value("SELECT spec FROM herb_shop WHERE shopId = 1 AND Id = 12").toString(), changed.spec);
        // The name has five characters, but strLen is 2: the length of 白芍, the part before the
        // bracket.
        QCOMPARE(f.value("SELECT strLen FROM herb_shop WHERE shopId = 1 AND Id = 12").toInt(), 2);
        QCOMPARE(f.value("SELECT stock FROM herb_shop WHERE shopId = 1 AND Id = 12").toDouble(), 5.0);
        QCOMPARE(f.value("SELECT count(*) FROM herb_shop").toInt(), 5);

        // A row deleted meanwhile by another workstation fails the whole save.
        QVERIFY(lists.setState(11, ItemState::Deleted));
        // The row that can be saved comes first on purpose. Its price of 7 must be undone when
        // item 11 turns out to be gone, so 12 is still at the 0.9 saved above.
        QVERIFY(!lists.saveHerbs({edit(12, QStringLiteral("7")), edit(11, QStringLiteral("3"))}));
        QCOMPARE(f.value("SELECT price FROM herb_shop WHERE shopId = 1 AND Id = 12").toDouble(), 0.9);
    }

    // Deleting marks the item: it leaves every list but stays for the visits that name it.
    void deletingMarksTheItem()
    {
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        PriceLists lists(s.gateway(), 1);
        // herbs() gives the items in use, while findHerbs() also finds those not in use: 甘草 has
        // flag 0 and shows up in the second list only.
        QCOMPARE(names(*lists.herbs()), (QStringList{"黄芩", "白芍"}));
        QCOMPARE(names(*lists.findHerbs(QString())), (QStringList{"黄芩", "白芍", "甘草"}));
        QCOMPARE(names(*lists.findHerbs(QStringLiteral("草"))), QStringList{"甘草"});
        // The percent sign is searched for as a character. Taken as a LIKE wildcard it would match
        // every name; no seeded name contains it, so the result is empty.
        QCOMPARE(names(*lists.findHerbs(QStringLiteral("%"))), QStringList());

        QVERIFY(lists.setState(13, ItemState::InUse));
        // An item switched off leaves herbs() but can still be found, as 黄芩 is two checks further
        // down; that is how it can be switched on again.
        QVERIFY(lists.setState(11, ItemState::NotInUse));
        QCOMPARE(names(*lists.herbs()), (QStringList{"白芍", "甘草"}));
        QVERIFY(lists.setState(12, ItemState::Deleted));
        QCOMPARE(names(*lists.findHerbs(QString())), (QStringList{"黄芩", "甘草"}));
        // The flag holds the state: 1 in use, 0 not in use, -1 deleted. The name stays in the row.
        QCOMPARE(f.value("SELECT flag FROM herb_shop WHERE shopId = 1 AND Id = 12").toInt(), -1);
        QCOMPARE(f.value("SELECT name FROM herb_shop WHERE shopId = 1 AND Id = 12").toString(), QStringLiteral("白芍"));
        // A deleted item cannot be enabled again, and another clinic's item is out of reach.
        QCOMPARE(lists.setState(12, ItemState::InUse).failure().kind, Failure::Kind::Missing);
        // A PriceLists object works for the clinic it was made with. Clinic 2 has no item 12, so
        // the call reports it missing, just as for an item that is deleted.
        QCOMPARE(PriceLists(s.gateway(), 2).setState(12, ItemState::Deleted).failure().kind, Failure::Kind::Missing);
    }

    void therapyPrice_data()
    {
        // Therapy prices are whole yuan from 0 to 100, both ends included. A fraction such as 12.5
        // gets the same answer as text that is no number.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("100") << "100" << "";
        QTest::newRow("0") << "0" << "";
        QTest::newRow("101") << "101" << "价格太大";
        QTest::newRow("12.5") << "12.5" << "价格只能填写数字";
        QTest::newRow("-1") << "-1" << "价格不能小于0";
        QTest::newRow("nan") << "nan" << "价格只能填写数字";
        QTest::newRow("1 --") << "1 --" << "价格只能填写数字";
    }

    void therapyPrice()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        // The typed text is checked without a server, so a refused row ends here and costs no
        // scratch database.
        const Result<int> price = admin::entries::therapyPrice(typed);
        QCOMPARE(price.error(), refusal);
        if (!price)
            return;
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        PriceLists lists(s.gateway(), 1);
        // The call takes no item id: the price goes to both therapy items of clinic 1, while
        // clinic 2 keeps its 35.
        QVERIFY(lists.setTherapyPrice(*price));
        const QList<admin::TherapyItem> items = *lists.therapies();
        QCOMPARE(items.size(), 2);
        for (const admin::TherapyItem &item : items)
            QCOMPARE(item.price, Money::fromYuan(*price));
        QCOMPARE(PriceLists(s.gateway(), 2).therapies()->first().price, Money::fromYuan(35));
    }

    // New items take the clinic's next id from the database; an empty clinic
    // starts at 1; the same name and package size again stores nothing.
    void newItemsTakeTheNextId()
    {
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        // The name carries a leading space and full-width brackets to show what is tidied before
        // storing: the space goes, and the opening bracket becomes a plain one.
        admin::NewItemForm form{QStringLiteral(" 当归（酒）"), QStringLiteral("1.25"), QStringLiteral("片"), QStringLiteral("g"),
                                QStringLiteral("袋"), 1, QStringLiteral("0"), QStringLiteral("10")};
        // The result has two layers. A failed Result means the save went wrong; a successful one
        // holding an empty optional means the item was there already and nothing was stored. Both
        // must be checked before the item is read.
        Result<std::optional<admin::NewItem>> added = PriceLists(s.gateway(), 1).addItem(form);
        QVERIFY2(added, qPrintable(added.error()));
        QVERIFY(*added);
        // The searches list ids 11 to 13, yet the next id is 15, since a fourth row of the clinic
        // that no list shows counts as well. Ids of deleted items are therefore not handed out
        // again.
        QCOMPARE((*added)->id, 15);
        QCOMPARE((*added)->name, QStringLiteral("当归(酒）")); // the first full-width bracket only
        QCOMPARE(f.value("SELECT strLen FROM herb_shop WHERE shopId = 1 AND Id = 15").toInt(), 2);
        QCOMPARE(f.value("SELECT Unit FROM herb_shop WHERE shopId = 1 AND Id = 15").toString(), QStringLiteral("g"));
        QCOMPARE(f.value("SELECT bigUnit FROM herb_shop WHERE shopId = 1 AND Id = 15").toString(), QStringLiteral("袋"));
        // DG are the initials of 当归. Only the start is compared, so the test does not fix what the
        // bracketed part adds.
        QVERIFY(f.value("SELECT pinyin FROM herb_shop WHERE shopId = 1 AND Id = 15").toString().startsWith(QStringLiteral("DG")));

        // The same form is tidied to the same name and package size, so it meets the item just
        // stored and the optional comes back empty.
        QVERIFY(!PriceLists(s.gateway(), 1).addItem(form).value());
        form.classId = 3;
        form.name = QStringLiteral("纱布");
        // Clinic 9 has no rows, so there is no highest id to count from and the first item gets 1.
        // Ids are counted per clinic: clinic 1 has already reached 15.
        QCOMPARE(PriceLists(s.gateway(), 9).addItem(form).value()->id, 1);
        QCOMPARE(f.value("SELECT classid FROM herb_shop WHERE shopId = 9 AND Id = 1").toInt(), 3);
    }

    void newItemChecks_data()
    {
        // Each refused row has one faulty field and sound values elsewhere, so the message can be
        // traced to that field. A field left empty and a field that is no number have different
        // messages, as the price and stock rows show.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("refusal");
        // A single space counts as no name, because the name is judged without its outer spaces.
        QTest::newRow("empty name") << " " << "1" << "" << "0" << "名称没有填写";
        QTest::newRow("bracket first") << "（酒）当归" << "1" << "" << "0" << "括号不能为名称的第一个字符";
        QTest::newRow("symbol") << "当'归" << "1" << "" << "0" << "名称中有符号";
        QTest::newRow("no price") << "当归" << "" << "" << "0" << "价格没有填写";
        QTest::newRow("price abc") << "当归" << "abc" << "" << "0" << "药品价格只能填写数字";
        QTest::newRow("price inf") << "当归" << "inf" << "" << "0" << "药品价格只能填写数字";
        QTest::newRow("spec symbol") << "当归" << "1" << "a|b" << "0" << "规格中有符号";
        QTest::newRow("no stock") << "当归" << "1" << "" << "" << "库存没有填写";
        QTest::newRow("stock 1 --") << "当归" << "1" << "" << "1 --" << "库存只能填写数字";
        QTest::newRow("fine") << "当归" << "1" << "" << "3" << "";
    }

    void newItemChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, spec);
        QFETCH(QString, stock);
        QFETCH(QString, refusal);
        // The check needs no PriceLists object and no server. It returns the refusal itself, empty
        // when the form may be stored.
        QCOMPARE(PriceLists::checkNewItem({name, price, spec, "g", "盒", 1, stock, "10"}), refusal);
    }

    // The list's editing rules: the stock of an item that has stock is locked;
    // a row counts as changed while a text differs from the one loaded.
    void herbModelMarksChanges()
    {
        HerbPriceModel model;
        // Two items that differ where it matters: the first has no stock and the second has 5,
        // which decides whether the stock cell can be edited.
        model.load({{11, "黄芩", Money::fromFen(50), 0, "g", "g", "10", "片", 1}, {12, "白芍", Money::fromFen(80), 5, "g", "袋", "12", "", 1}});
        // The third row is the empty one at the end. It belongs to no item and its name cannot be
        // edited.
        QCOMPARE(model.rowCount(), 3);
        // Cells hold formatted text, one decimal for stock and two for prices. Changes are found
        // by comparing with these texts, so the format is part of the rule.
        QCOMPARE(model.index(1, HerbPriceModel::Stock).data().toString(), QStringLiteral("5.0"));
        QCOMPARE(model.index(0, HerbPriceModel::Price).data().toString(), QStringLiteral("0.50"));
        QVERIFY(model.flags(model.index(0, HerbPriceModel::Stock)) & Qt::ItemIsEditable);
        QVERIFY(!(model.flags(model.index(1, HerbPriceModel::Stock)) & Qt::ItemIsEditable));
        QVERIFY(!(model.flags(model.index(2, HerbPriceModel::Name)) & Qt::ItemIsEditable));
        // setData refuses the locked cell by itself and does not depend on a view having asked
        // flags() first.
        QVERIFY(!model.setData(model.index(1, HerbPriceModel::Stock), "9", Qt::EditRole));

        QVERIFY(model.setData(model.index(0, HerbPriceModel::Stock), "12", Qt::EditRole));
        QVERIFY(model.setData(model.index(1, HerbPriceModel::Price), "0.90", Qt::EditRole));
        // Changed rows are worked out from the texts and not from a mark set while typing: 0.80
        // equals the text loaded for 80 fen, so the row drops out and one edit remains.
        QVERIFY(model.setData(model.index(1, HerbPriceModel::Price), "0.80", Qt::EditRole)); // typed back: unchanged
        const QList<HerbEdit> edits = model.edits();
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits[0].id, 11);
        QCOMPARE(edits[0].stock, QStringLiteral("12"));
        // With the price changed again row 1 is the second edit, after row 0. Its locked stock
        // travels as a null string, so a save cannot overwrite the 5 with an old value.
        QVERIFY(model.setData(model.index(1, HerbPriceModel::Price), "0.90", Qt::EditRole));
        QVERIFY(model.edits()[1].stock.isNull()); // an untouched stock is not written

        // Deleting empties the row where it stands. Its id becomes 0 and its pending price of 0.90
        // is dropped, so the edit of row 0 is the one left to save.
        model.setState(1, ItemState::Deleted);
        QCOMPARE(model.itemId(1), 0);
        QCOMPARE(model.index(1, HerbPriceModel::Name).data().toString(), QString());
        QCOMPARE(model.edits().size(), 1);
    }

    void herbListSearches_data()
    {
        // Every expected list closes with the model's empty row. An empty search also brings 甘草,
        // which is not in use and so is absent from the opening list.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("empty: in use or not") << "" << QStringList{"黄芩", "白芍", "甘草", ""};
        QTest::newRow("part of a name") << "草" << QStringList{"甘草", ""};
        QTest::newRow("no match") << "人参" << QStringList{""};
        QTest::newRow("forbidden character: the list stays") << "黄'" << QStringList{"黄芩", "白芍", ""};
    }

    // The list opens with the items in use; a search lists what it finds.
    void herbListSearches()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, listed);
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        // The session is declared before the presenter built on it, and so is destroyed after it.
        auto clinic = f.session();
        admin::HerbPriceList list(*clinic);
        QSignalSpy notices(&list, &admin::HerbPriceList::notice);
        list.listInUse();
        QCOMPARE(column(list.model(), HerbPriceModel::Name), (QStringList{"黄芩", "白芍", ""}));
        list.search(text);
        // The found rows may arrive after search() has returned, so the comparison is repeated
        // while events are handled, until it holds or times out.
        QTRY_COMPARE(column(list.model(), HerbPriceModel::Name), listed);
        QVERIFY(!list.readFailed());
        // The forbidden character is turned down silently: it gives no notice and does not count
        // as a failed read.
        QCOMPARE(texts(notices), QStringList());
    }

    void herbListSaves_data()
    {
        // Item 11 starts at 50 fen, so 50 in the last column means nothing was written; a typed
        // 12.5 becomes 1250. The ll suffix gives the values the exact type of a qint64 column,
        // which QtTest checks at run time.
        QTest::addColumn<QString>("typed"); // the price typed into the first row; none when empty
        QTest::addColumn<bool>("goneMeanwhile"); // the item deleted by another workstation first
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<qint64>("storedFen");
        QTest::newRow("nothing changed") << "" << false << QStringList() << 50ll;
        QTest::newRow("typed back") << "0.50" << false << QStringList() << 50ll;
        QTest::newRow("refused") << "1000.01" << false << QStringList{"药品价格太大"} << 50ll;
        QTest::newRow("saved") << "12.5" << false << QStringList{"保存成功"} << 1250ll;
        QTest::newRow("item gone") << "12.5" << true << QStringList{"保存失败"} << 50ll;
    }

    // A save tells its outcome once; after it the rows are unchanged again
    // and the session's catalogue prices as stored.
    void herbListSaves()
    {
        QFETCH(QString, typed);
        QFETCH(bool, goneMeanwhile);
        QFETCH(QStringList, notices);
        QFETCH(qint64, storedFen);
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        auto clinic = f.session();
        // The catalogue is filled with the old price first, so the later look into it proves that
        // the save itself brought it up to date.
        QVERIFY(clinic->reloadPrices());
        admin::HerbPriceList list(*clinic);
        QSignalSpy told(&list, &admin::HerbPriceList::notice);
        list.listInUse();
        if (!typed.isEmpty())
            QVERIFY(list.model().setData(list.model().index(0, HerbPriceModel::Price), typed, Qt::EditRole));
        // This has to follow listInUse() and the typing. Deleted earlier, item 11 would not be
        // listed and row 0 would be another item.
        if (goneMeanwhile)
            QVERIFY(PriceLists(s.gateway(), 1).setState(11, ItemState::Deleted));
        list.save();
        QCOMPARE(texts(told), notices);
        // This also holds for the item that is gone: its row is still in the table with the old 50
        // fen.
        QCOMPARE(Money::fromStoredPrice(f.value("SELECT price FROM herb_shop WHERE shopId = 1 AND Id = 11").toDouble()),
                 Money::fromFen(storedFen));
        if (notices == QStringList{"保存成功"}) {
            QCOMPARE(clinic->prices().GetHerbPriceById("11", "1"), Money::fromFen(storedFen));
            // A second save finds no changed row and says nothing, so the count of notices stays
            // at one.
            list.save();
            QCOMPARE(told.size(), 1);
        }
    }

    void herbStates_data()
    {
        // The states travel through the table as plain int and are cast back in the test. The last
        // row points at the empty row 2, and there the stored flag shows that item 11 was left
        // alone.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("shownState");
        QTest::addColumn<int>("storedFlag");
        QTest::addColumn<QString>("catalogued"); // by the session afterwards
        QTest::newRow("not in use") << 0 << int(ItemState::NotInUse) << "未启用" << 0 << "not in use";
        QTest::newRow("in use") << 0 << int(ItemState::InUse) << "已启用" << 1 << "in use";
        QTest::newRow("deleted: the row emptied") << 0 << int(ItemState::Deleted) << "" << -1 << "gone";
        QTest::newRow("the empty row: nothing") << 2 << int(ItemState::Deleted) << "" << 1 << "in use";
    }

    void herbStates()
    {
        QFETCH(int, row);
        QFETCH(int, state);
        QFETCH(QString, shownState);
        QFETCH(int, storedFlag);
        QFETCH(QString, catalogued);
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        auto clinic = f.session();
        // Item 11 must be in the catalogue as in use beforehand; otherwise "gone" and "not in use"
        // could be true without setState having refreshed anything.
        QVERIFY(clinic->reloadPrices());
        admin::HerbPriceList list(*clinic);
        QSignalSpy notices(&list, &admin::HerbPriceList::notice);
        list.listInUse();
        list.setState(row, ItemState(state));
        QCOMPARE(list.model().index(row, HerbPriceModel::State).data().toString(), shownState);
        QCOMPARE(f.value("SELECT flag FROM herb_shop WHERE shopId = 1 AND Id = 11").toInt(), storedFlag);
        // Looked up after the change. A null pointer means that the refreshed catalogue no longer
        // has the item, as happens once it is deleted.
        const CatalogueItem *item = clinic->prices().herb("11");
        QCOMPARE(QString(!item ? "gone" : item->inUse ? "in use" : "not in use"), catalogued);
        QCOMPARE(texts(notices), QStringList());

        // A row whose item another workstation deleted meanwhile.
        QVERIFY(PriceLists(s.gateway(), 1).setState(12, ItemState::Deleted));
        list.setState(1, ItemState::NotInUse);
        QCOMPARE(texts(notices), QStringList{"操作失败，重新操作"});
    }

    void therapyPriceIsShared_data()
    {
        // Typing 30 over a loaded 30 is no empty gesture: it makes 30 the shared price, so the
        // second item goes from 40 to 30 and there is something to save.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed"); // none when empty
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("nothing typed") << 0 << "" << QStringList() << QStringList{"30", "40"};
        QTest::newRow("typed into the second row") << 1 << "45" << QStringList{"保存成功"} << QStringList{"45", "45"};
        QTest::newRow("a loaded price copied") << 0 << "30" << QStringList{"保存成功"} << QStringList{"30", "30"};
        QTest::newRow("too large") << 0 << "101" << QStringList{"价格太大"} << QStringList{"30", "40"};
        QTest::newRow("not whole") << 1 << "12.5" << QStringList{"价格只能填写数字"} << QStringList{"30", "40"};
    }

    // A price typed into any row is every row's price; saving stores it for
    // every item of the clinic and prices the session's catalogue.
    void therapyPriceIsShared()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QStringList, notices);
        QFETCH(QStringList, stored);
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        auto clinic = f.session();
        admin::TherapyPriceList list(*clinic);
        QSignalSpy told(&list, &admin::TherapyPriceList::notice);
        list.pageShown();
        admin::TherapyPriceModel &model = list.model();
        QCOMPARE(column(model, admin::TherapyPriceModel::Price), (QStringList{"30", "40"}));
        if (!typed.isEmpty()) {
            // The model takes whatever is typed, even 101 or 12.5, and shows it in both rows. The
            // limits are applied by save(), which gives the refusal and writes nothing.
            QVERIFY(model.setData(model.index(row, admin::TherapyPriceModel::Price), typed, Qt::EditRole));
            QCOMPARE(column(model, admin::TherapyPriceModel::Price), (QStringList{typed, typed}));
        }
        list.save();
        QCOMPARE(texts(told), notices);
        // Reading the column as a double and printing it gives "45" whether a server returns 45 or
        // 45.0, so one expected text serves both servers.
        const auto storedPrice = [&f](int opeId) {
            return QString::number(f.value("SELECT price FROM ope_shop WHERE shopId = 1 AND OpeId = ?", {opeId}).toDouble());
        };
        QCOMPARE((QStringList{storedPrice(1), storedPrice(2)}), stored);
        const bool saved = notices == QStringList{"保存成功"};
        // Nothing loads the catalogue before the save in this test. Without a successful save the
        // lookup therefore yields zero Money; after one it yields the new price.
        QCOMPARE(clinic->prices().GetHerbPriceById("2", "3"), saved ? Money::fromYuan(stored.last().toInt()) : Money());
        QCOMPARE(f.value("SELECT price FROM ope_shop WHERE shopId = 2").toInt(), 35);
        // Saved prices are the loaded ones now; the page read once keeps its list.
        if (saved) {
            list.save();
            QCOMPARE(told.size(), 1);
        }
        const QStringList shown = column(model, admin::TherapyPriceModel::Price);
        // The stored prices are changed behind the presenter's back. If pageShown() read again,
        // the column would turn to 7.
        QVERIFY(s.gateway().write(Sql("UPDATE ope_shop SET price = 7")));
        list.pageShown();
        QCOMPARE(column(model, admin::TherapyPriceModel::Price), shown);
    }

    void newItemEntry_data()
    {
        // The name is tidied and shown before the outcome is known, which is why the row refused
        // for its price also expects 当归(酒）. The last row repeats the name and package size of a
        // seeded item.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("notice");
        QTest::newRow("stored") << " 当归（酒）" << "1.20" << "" << "当归(酒）" << "保存成功";
        QTest::newRow("refused, the name still shown as stored") << "当归（酒）" << "inf" << "" << "当归(酒）" << "药品价格只能填写数字";
        QTest::newRow("already there") << "黄芩" << "1" << "片" << "黄芩" << "该物品已存在";
    }

    // The name is shown as it is stored; a stored item is priced by the session at once.
    void newItemEntry()
    {
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, spec);
        QFETCH(QString, shownName);
        QFETCH(QString, notice);
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        auto clinic = f.session();
        admin::NewItemEntry entry(*clinic);
        QSignalSpy notices(&entry, &admin::NewItemEntry::notice);
        QString shown;
        // Keeps the last name shown; it stays null if the signal is not sent, and the comparison
        // then fails.
        connect(&entry, &admin::NewItemEntry::nameShown, this, [&shown](const QString &text) { shown = text; });
        entry.save({name, price, spec, "g", "袋", 1, "0", "10"});
        QCOMPARE(shown, shownName);
        QCOMPARE(texts(notices), QStringList{notice});
        const bool stored = notice == "保存成功";
        // Clinic 1 starts with four rows, including the one no list shows, and a fifth appears
        // only when the item was stored.
        QCOMPARE(f.value("SELECT count(*) FROM herb_shop WHERE shopId = 1").toInt(), stored ? 5 : 4);
        // 15 is the id the new item receives. The typed 1.20 is 120 fen; in the other cases there
        // is no item 15 and the lookup gives zero Money.
        QCOMPARE(clinic->prices().GetHerbPriceById("15", "1"), stored ? Money::fromFen(120) : Money());
    }

    void priceSavesUnderFaults_data()
    {
        QTest::addColumn<QString>("save");
        QTest::newRow("herb prices") << "herbs";
        QTest::newRow("therapy price") << "therapy";
        QTest::newRow("new item") << "item";
    }

    // Every statement of a price save made to fail in turn: the save is not
    // reported done and the price lists stay as they were.
    void priceSavesUnderFaults()
    {
        QFETCH(QString, save);
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        PriceLists lists(s.gateway(), 1);
        // Both tables in full and in a fixed order, as one text, so that a change to any column of
        // any clinic shows up in a plain comparison.
        const auto priceLists = [&] {
            return testsupport::rowsText(s.gateway().query(Sql("SELECT * FROM herb_shop ORDER BY shopId, Id")))
                + testsupport::rowsText(s.gateway().query(Sql("SELECT * FROM ope_shop ORDER BY shopId, OpeId")));
        };
        const QString before = priceLists();
        int failed = 0;
        const QString fault = testsupport::failEachStatement(
            [&](const DbConnection::FaultPlan &plan) {
                // The plan is set just for the save and cleared straight after it, because the
                // snapshot that follows reads through the same gateway and must not meet the
                // fault.
                s.gateway().setCentralFaultPlan(plan);
                // The herb save has two rows, so a fault at a later statement also has to undo the
                // row written before it.
                const bool done = save == "herbs" ? lists.saveHerbs({edit(11, "0.7", "3"), edit(12, "0.9")}).ok()
                    : save == "therapy"           ? lists.setTherapyPrice(50).ok()
                                                  : lists.addItem({"当归", "1.5", "片", "g", "g", 1, "0", "10"}).ok();
                s.gateway().setCentralFaultPlan({});
                return done;
            },
            [&] { return priceLists() == before; }, testsupport::NthStatement::Counting::Statements, &failed);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(failed >= 3); // BEGIN, a statement, COMMIT
        // The last run, with no statement left to fail, must have gone through. Without this check
        // a save that writes nothing would pass the comparisons above.
        QVERIFY(priceLists() != before);
    }
};

// Runs on a QCoreApplication, as neither the models nor the presenters need a window. The moc
// include after it is required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPriceLists)
#include "tst_pricelists.moc"
