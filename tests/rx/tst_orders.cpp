// The pads, the patent-medicine order and the therapy order without widgets:
// amounts exact to the fen with one rounding to whole yuan, what a row accepts,
// and the stored pieces.
#include "catalogue/HerbPriceCatalogue.h"
#include "engine/AliasList.h"
#include "rx/PatentMedicineOrder.h"
#include "rx/PrescriptionPad.h"
#include "rx/TherapyOrder.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Herbs and treatments of a small clinic, and the knowledge's names of a herb it no longer sells and of an acupoint.
struct Clinic
{
    HerbPriceCatalogue catalogue;
    AliasList aliases;

    Clinic()
    {
        item("1", "1", "黄芩", "0.35", "9");
        item("2", "1", "甘草", "1.20", "6");
        item("3", "1", "大枣", "0.15", "4", "枚");
        item("4", "1", "柴胡", "0.03", "9");
        item("5", "1", "人参", "1.25", "9");
        item("36", "3", "足三里", "5.00");
        item("37", "3", "拔罐", "12.35");
        CatalogueItem scheme;
        scheme.id = "301";
        scheme.classId = "3";
        scheme.name = "胃痛针灸方";
        scheme.ids = "36,足三里|40,中脘";
        scheme.useway = "毫针刺";
        catalogue.append(scheme);
        for (const auto &[id, name, pinyin, price] :
             {std::tuple{"201", "板蓝根颗粒", "BLGKL", "12.50"}, {"202", "银翘片", "YQP", "8.00"}, {"203", "感冒灵", "GML", "15.00"},
              {"204", "六味地黄丸", "LWDHW", "22.00"}, {"205", "逍遥丸", "XYW", "18.00"}, {"206", "藿香正气水", "HXZQS", "9.50"}}) {
            CatalogueItem medicine;
            medicine.id = id;
            medicine.classId = "2";
            medicine.name = name;
            medicine.pinyin = pinyin;
            medicine.price = *Money::parse(QString::fromUtf8(price));
            medicine.dosage = "10";
            medicine.units = "g";
            medicine.bigUnit = "盒";
            medicine.useway = "口服";
            catalogue.append(medicine);
        }
        alias("5", "99", "旧药");
        alias("4", "40", "中脘");
    }
    void item(const QString &id, const QString &cls, const QString &name, const QString &price, const QString &dosage = {},
              const QString &unit = QStringLiteral("g"))
    {
        CatalogueItem i;
        i.id = id;
        i.classId = cls;
        i.name = name;
        i.price = *Money::parse(price);
        i.dosage = dosage;
        i.units = unit;
        catalogue.append(i);
    }
    void alias(const QString &type, const QString &id, const QString &name)
    {
        TAliease a;
        a.types = type;
        a.id = id;
        a.name = name;
        a.stdTag = "1";
        aliases.append(a);
    }
};

rules::HerbEntry entry(const QString &id, const QString &name, const QString &dose) { return {id, name, dose, QStringLiteral("g")}; }

} // namespace

class TestOrders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The screens that only read orders read the three alike: the search, the
    // pick into the first free row, the lines, the count and the removal.
    void ordersReadAlike_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("line"); // name, quantity, unit and price of the picked item
        QTest::newRow("pad") << "pad" << "黄芩" << QStringList{"黄芩", "9", "g", "0.35"};
        QTest::newRow("therapy") << "therapy" << "拔罐" << QStringList{"拔罐", "1", "次", "12.35"};
        QTest::newRow("patent medicine") << "patent" << "yqp" << QStringList{"银翘片", "", "盒", "8.00"};
    }
    void ordersReadAlike()
    {
        QFETCH(QString, order);
        QFETCH(QString, typed);
        QFETCH(QStringList, line);
        const Clinic c;
        PrescriptionPad pad(1, c.catalogue, c.aliases);
        TherapyOrder therapy(c.catalogue, c.aliases);
        PatentMedicineOrder patent(c.catalogue);
        OrderModel &o = order == u"pad" ? static_cast<OrderModel &>(pad) : order == u"therapy" ? static_cast<OrderModel &>(therapy) : patent;
        QSignalSpy changed(&o, &OrderModel::changed);

        const QList<OrderSearchEntry> found = o.search(typed);
        QVERIFY(!found.isEmpty());
        QCOMPARE(o.freeRow(), 0);
        QVERIFY(o.pick(found.first(), 0));
        const OrderLine picked = o.line(0);
        QCOMPARE((QStringList{picked.name, picked.quantity, picked.unit, picked.price.toString()}), line);
        QVERIFY(o.holds(found.first().id));
        QVERIFY(!o.holds(found.first().id, 0));
        QCOMPARE(o.freeRow(), 1);
        QCOMPARE(o.itemCount(), 1);
        QVERIFY(o.removeItem(0));
        QCOMPARE(o.itemCount(), 0);
        QCOMPARE(changed.size(), 2);
    }

    // Price × dose over the rows, times the dose count, exact; then whole yuan.
    void padAmount_data()
    {
        QTest::addColumn<QList<rules::HerbEntry>>("herbs");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("fen");
        QTest::addColumn<qint64>("yuan");
        QTest::newRow("0.35 and 1.20 a gram, 10 and 15 g, 6 doses")
            << QList<rules::HerbEntry>{entry("1", "黄芩", "10"), entry("2", "甘草", "15")} << "6" << "129.00" << 129LL;
        QTest::newRow("a half rounds away from zero") << QList<rules::HerbEntry>{entry("5", "人参", "10")} << "1" << "12.50" << 13LL;
        QTest::newRow("one rounding from the exact amount") << QList<rules::HerbEntry>{entry("4", "柴胡", "416.5")} << "1" << "12.50" << 12LL;
        QTest::newRow("no dose count") << QList<rules::HerbEntry>{entry("1", "黄芩", "10")} << "0" << "0.00" << 0LL;
        QTest::newRow("thousandths of a gram") << QList<rules::HerbEntry>{entry("5", "人参", "0.015")} << "3" << "0.06" << 0LL;
    }
    void padAmount()
    {
        QFETCH(QList<rules::HerbEntry>, herbs);
        QFETCH(QString, days);
        QFETCH(QString, fen);
        QFETCH(qint64, yuan);
        const Clinic c;
        PrescriptionPad pad(1, c.catalogue, c.aliases);
        pad.addHerbs(herbs);
        content::Usage usage = pad.usage();
        usage.days = days;
        pad.setUsage(usage);
        QCOMPARE(pad.amount().toString(), fen);
        QCOMPARE(pad.amountYuan(), yuan);
    }

    void padRows()
    {
        const Clinic c;
        PrescriptionPad pad(1, c.catalogue, c.aliases);
        QSignalSpy changed(&pad, &PrescriptionPad::changed);
        pad.setUsage({"6", "口服", "每日1剂", "餐后", "不代煎"});
        // A formula that lists a herb twice adds it once; a herb on the pad keeps its dose.
        QCOMPARE(pad.addHerbs({entry("1", "黄芩", "10"), entry("2", "甘草", "15"), entry("1", "黄芩", "20")}), 2);
        QCOMPARE(pad.row(0).dose, QStringLiteral("10"));
        QCOMPARE(pad.amountYuan(), 129);

        // A dose must be a positive number; what is refused leaves the row as it was.
        for (const char *bad : {"abc", "10,5", "|", "-3", "1e3"})
            QVERIFY2(!pad.setQuantity(0, QString::fromUtf8(bad)), bad);
        QCOMPARE(pad.row(0).dose, QStringLiteral("10"));
        QVERIFY(pad.setQuantity(0, "0"));
        QCOMPARE(pad.blockingMessage(), QStringLiteral("黄芩剂量只能为正数"));
        QVERIFY(pad.setQuantity(0, ""));
        QCOMPARE(pad.blockingMessage(), QStringLiteral("黄芩剂量没有填写"));
        QVERIFY(pad.setQuantity(0, "10"));
        QCOMPARE(pad.blockingMessage(), QString());

        // A deleted herb takes its fee with it.
        pad.removeItem(1);
        QCOMPARE(pad.amountYuan(), 21); // 0.35 × 10 × 6
        QCOMPARE(pad.itemCount(), 1);

        // A picked herb comes with its offered dose, catalogue unit and price.
        QVERIFY(pad.pickHerb("3"));
        QCOMPARE(pad.row(1).unit, QStringLiteral("枚"));
        QCOMPARE(pad.row(1).dose, QStringLiteral("4"));
        // Replacing a row's herb by one the pad holds elsewhere is refused; by a new one it is replaced in place.
        QVERIFY(!pad.pickHerb("1", 1));
        QVERIFY(pad.pickHerb("2", 1));
        QCOMPARE(pad.row(1).name, QStringLiteral("甘草"));
        QCOMPARE(pad.row(1).unit, QStringLiteral("g"));
        QVERIFY(pad.pickHerb("2", 1)); // the row's own herb again
        QCOMPARE(pad.itemCount(), 2);
        QVERIFY(changed.count() > 5);

        content::Usage usage = pad.usage();
        usage.days = "0";
        pad.setUsage(usage);
        QCOMPARE(pad.blockingMessage(), QStringLiteral("剂数没有选择"));
    }

    // A stored piece comes back with its prices and units; a herb no longer sold keeps its place.
    void padReload()
    {
        const Clinic c;
        PrescriptionPad pad(2, c.catalogue, c.aliases);
        pad.setUsage({"3", "外用", "每日1剂", "睡前", "代煎颗粒剂"});
        QVERIFY(pad.pickHerb("3"));
        QVERIFY(pad.pickHerb("1"));
        const QString piece = pad.piece();
        QCOMPARE(piece, QStringLiteral("2|3,4,0.15|1,9,0.35|3,外用,每日1剂,睡前,代煎颗粒剂"));

        PrescriptionPad loaded(2, c.catalogue, c.aliases);
        loaded.load(*content::readHerbs(piece));
        QCOMPARE(loaded.piece(), piece);
        QCOMPARE(loaded.row(0).unit, QStringLiteral("枚"));

        PrescriptionPad old(1, c.catalogue, c.aliases);
        old.load(*content::readHerbs(QStringLiteral("1|99,10,2.00|1,10,0.50|5,口服,每日1剂,餐后,不代煎")));
        QCOMPARE(old.row(0).name, QStringLiteral("旧药"));
        QCOMPARE(old.row(0).price, Money::fromYuan(2));
        QCOMPARE(old.row(1).price, Money::fromFen(50)); // the stored price, not today's 0.35
        QCOMPARE(old.amountYuan(), 125);                // (2.00 + 0.50) × 10 × 5
        QCOMPARE(old.piece(), QStringLiteral("1|99,10,2.00|1,10,0.50|5,口服,每日1剂,餐后,不代煎"));
    }

    void fullPadDropsTheRest()
    {
        const Clinic c;
        PrescriptionPad pad(1, c.catalogue, c.aliases);
        QList<rules::HerbEntry> herbs;
        for (int i = 100; i < 100 + PrescriptionPad::RowCount + 3; ++i)
            herbs << entry(QString::number(i), QStringLiteral("药%1").arg(i), "3");
        QCOMPARE(pad.addHerbs(herbs), PrescriptionPad::RowCount);
        QCOMPARE(pad.shownRows(), PrescriptionPad::RowCount);
        QCOMPARE(pad.freeRow(), -1);
    }

    void therapyCounts_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("fen");
        QTest::newRow("one") << "1" << "" << 500LL;
        QTest::newRow("thirty") << "30" << "" << 15000LL;
        QTest::newRow("thirty-one") << "31" << "数量不能超过30" << 0LL;
        QTest::newRow("a half is refused, not charged as 2") << "2.5" << "数量只能填写整数" << 0LL;
        QTest::newRow("zero") << "0" << "数量不能小于1" << 0LL;
        QTest::newRow("letters") << "abc" << "数量只能填写整数" << 0LL;
    }
    void therapyCounts()
    {
        QFETCH(QString, count);
        QFETCH(QString, message);
        QFETCH(qint64, fen);
        const Clinic c;
        TherapyOrder order(c.catalogue, c.aliases);
        QVERIFY(order.pick(*c.catalogue.treatment("36")));
        order.setQuantity(0, count);
        QCOMPARE(order.blockingMessage(), message);
        QCOMPARE(order.amount().fen(), fen);
    }

    void therapyItems()
    {
        const Clinic c;
        TherapyOrder order(c.catalogue, c.aliases);
        // A scheme brings its acupoints (priced from the catalogue) and method.
        QVERIFY(order.pick(*c.catalogue.treatment("301")));
        QCOMPARE(order.itemCount(), 2);
        QCOMPARE(order.row(1).className, TherapyOrder::SchemeClass);
        QCOMPARE(order.method(), QStringLiteral("毫针刺"));
        // A picked item is priced to the fen; held items are not added twice.
        QVERIFY(order.pick(*c.catalogue.treatment("37")));
        QCOMPARE(order.row(2).price.toString(), QStringLiteral("12.35"));
        QVERIFY(!order.pick(*c.catalogue.treatment("37")));
        // With equal counts a typed count goes to every item.
        order.setSameCounts(true);
        order.setQuantity(0, "3");
        QCOMPARE(order.row(2).count, QStringLiteral("3"));
        QCOMPARE(order.amount().toString(), QStringLiteral("52.05")); // 3 × (5 + 0 + 12.35)
        order.setSameCounts(false);
        order.setQuantity(2, "1");
        QCOMPARE(order.row(0).count, QStringLiteral("3"));
        // Typing over an item and picking another replaces it at the pick: only the new one is charged.
        order.clear();
        QVERIFY(order.pick(*c.catalogue.treatment("37")));
        QVERIFY(order.pick(*c.catalogue.treatment("36"), 0));
        QCOMPARE(order.itemCount(), 1);
        QCOMPARE(order.amount(), Money::fromYuan(5));
        QCOMPARE(order.piece(), QStringLiteral("4|36,1,5.00|"));
    }

    void therapyReloadAndPrint()
    {
        const Clinic c;
        TherapyOrder order(c.catalogue, c.aliases);
        order.load(*content::readTherapy(QStringLiteral("4|37,2,12.00|40,1,3.00|88,1,1.00|留针20分钟")));
        QCOMPARE(order.row(0).name, QStringLiteral("拔罐"));   // the clinic's treatment of that id
        QCOMPARE(order.row(1).name, QStringLiteral("中脘"));   // else the acupoint
        QCOMPARE(order.row(2).name, QStringLiteral("项目88")); // else it keeps its place
        QCOMPARE(order.amount(), Money::fromYuan(28));
        QCOMPARE(order.piece(), QStringLiteral("4|37,2,12.00|40,1,3.00|88,1,1.00|留针20分钟"));

        const QString thirty(30, u'针');
        order.setMethod(thirty);
        QCOMPARE(order.printItem().Useway, thirty);
        order.setMethod(thirty + u'灸');
        QCOMPARE(order.printItem().Useway, QStringLiteral("【操作方法】：") + thirty + u'|' + u'灸');
        QCOMPARE(order.printItem().FoodHer, QStringLiteral("拔罐,2,次|中脘,1,次|项目88,1,次"));
    }

    // Price × packages over the rows with packages, exact; then whole yuan.
    void patentAmount()
    {
        const Clinic c;
        PatentMedicineOrder order(c.catalogue);
        const QList<OrderSearchEntry> found = order.search(QStringLiteral("blg"));
        QCOMPARE(found.size(), 1);
        QVERIFY(order.pick(found.first(), 0));
        QVERIFY(order.pick(order.search(QStringLiteral("银翘")).first(), 1));
        QVERIFY(order.pick(order.search(QStringLiteral("GML")).first(), 2));
        QCOMPARE(order.row(0).timing, QStringLiteral("饭后"));
        QCOMPARE(order.row(0).bigUnit, QStringLiteral("盒"));
        QVERIFY(order.setData(order.index(0, PatentMedicineOrder::Packages), "3"));
        QVERIFY(order.setData(order.index(1, PatentMedicineOrder::Packages), "2"));
        // 3 × 12.50 + 2 × 8.00; the third, without packages, is neither charged nor counted.
        QCOMPARE(order.amount().toString(), QStringLiteral("53.50"));
        QCOMPARE(order.amountYuan(), 54);
        QCOMPARE(order.chargedKinds(), 2);
        QCOMPARE(order.blockingMessage(), QStringLiteral("感冒灵数量没有填写"));
        QVERIFY(order.search(QString()).isEmpty());
    }

    // What a cell accepts; a refusal names the medicine and leaves the cell as it was.
    void patentCells_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        using O = PatentMedicineOrder;
        QTest::newRow("dose") << int(O::Dose) << "2.5" << "";
        QTest::newRow("dose zero") << int(O::Dose) << "0" << "板蓝根颗粒剂量只能为正数";
        QTest::newRow("dose negative") << int(O::Dose) << "-1" << "板蓝根颗粒剂量只能为正数";
        QTest::newRow("dose text") << int(O::Dose) << "abc" << "板蓝根颗粒剂量只能为正数";
        QTest::newRow("dose with a comment") << int(O::Dose) << "1 --" << "板蓝根颗粒剂量只能为正数";
        QTest::newRow("packages") << int(O::Packages) << "999" << "";
        QTest::newRow("packages in part") << int(O::Packages) << "2.5" << "板蓝根颗粒数量只能填写整数";
        QTest::newRow("no packages") << int(O::Packages) << "0" << "板蓝根颗粒数量不能小于1";
        QTest::newRow("too many packages") << int(O::Packages) << "1000" << "板蓝根颗粒数量不能大于999";
        QTest::newRow("wide digits") << int(O::Packages) << "３" << "板蓝根颗粒数量只能填写整数";
        QTest::newRow("packages nan") << int(O::Packages) << "nan" << "板蓝根颗粒数量只能填写整数";
        QTest::newRow("usage offered") << int(O::Useway) << "外用" << "";
        QTest::newRow("usage not offered") << int(O::Useway) << "内服|&" << "板蓝根颗粒只能从列表中选择";
        QTest::newRow("timing offered") << int(O::Timing) << "饭中" << "";
    }
    void patentCells()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        const Clinic c;
        PatentMedicineOrder order(c.catalogue);
        QVERIFY(order.pick(order.search(QStringLiteral("BLG")).first(), 0));
        QSignalSpy refused(&order, &PatentMedicineOrder::refused);
        const QModelIndex cell = order.index(0, column);
        const QString before = cell.data().toString();
        QCOMPARE(order.setData(cell, text), refusal.isEmpty());
        QCOMPARE(cell.data().toString(), refusal.isEmpty() ? text : before);
        QCOMPARE(refused.size(), refusal.isEmpty() ? 0 : 1);
        if (!refusal.isEmpty())
            QCOMPARE(refused.first().first().toString(), refusal);
    }

    void patentRows()
    {
        const Clinic c;
        PatentMedicineOrder order(c.catalogue);
        for (const char *pinyin : {"BLG", "YQP", "GML", "LWDHW", "XYW"})
            QVERIFY(order.pick(order.search(QString::fromLatin1(pinyin)).first(), -1));
        // Five rows at most, and a medicine only once.
        QVERIFY(!order.pick(order.search(QStringLiteral("HXZQS")).first(), -1));
        order.removeItem(4);
        QVERIFY(!order.pick(order.search(QStringLiteral("BLG")).first(), 4));
        QVERIFY(order.pick(order.search(QStringLiteral("HXZQS")).first(), 4));
        QCOMPARE(order.itemCount(), 5);

        // The rows under a removed one move up; a charged one stays.
        order.removeItem(0);
        QCOMPARE(order.row(0).name, QStringLiteral("银翘片"));
        QCOMPARE(order.index(0, PatentMedicineOrder::Number).data().toString(), QStringLiteral("1"));
        QList<PatentMedicineRow> stored{order.row(0)};
        stored.first().packages = "2";
        stored.first().charged = true;
        order.load(QStringLiteral("V13"), stored);
        QSignalSpy refused(&order, &PatentMedicineOrder::refused);
        QVERIFY(!order.removeItem(0));
        QCOMPARE(refused.first().first().toString(), QStringLiteral("已收费，不能删除"));
        QVERIFY(!(order.flags(order.index(0, PatentMedicineOrder::Packages)) & Qt::ItemIsEditable));

        QVERIFY(order.setData(order.index(0, PatentMedicineOrder::Frequency), QString()) == false); // charged: not edited
        QCOMPARE(order.printItem().FoodHer, QStringLiteral("1、银翘片--,2,盒| 用法：--10,g，,口服饭后"));
        order.clear();
        QCOMPARE(order.itemCount(), 0);
        QCOMPARE(order.orderNumber(), QString());
    }
};

QTEST_GUILESS_MAIN(TestOrders)
#include "tst_orders.moc"
