// The clinic's price catalogue: the central price lists, then the local
// treatment definitions, and the id lookups on them.
#include "catalogue/HerbPriceCatalogue.h"
#include "data/AppSettings.h"
#include "data/DbConnection.h"
#include "data/TextCipher.h"
#include "support/ScratchServer.h"

#include <QSqlQuery>
#include <QTest>

using testsupport::ScratchServer;

namespace {

const TextCipher &cipher()
{
    static const TextCipher c(AppSettings::DefaultCipherKey);
    return c;
}

// Clinic 1 sells two herbs (one withdrawn), a patent medicine, a consumable and
// two treatments; clinic 2 sells one herb. The local file defines three treatments.
bool seed(ScratchServer &s, QString *error)
{
    const Result<void> central = s.gateway().writeAll(
        {Sql("INSERT INTO herb_shop (shopId,Id,name,pinyin,price,Unit,bigUnit,dosage,useway,taboo,sbf,toxicity,classid,flag,strLen) "
             "VALUES (1,10,'黄芩','HQ',0.5,'g','袋','10','','12,5','甘草','',1,1,2)"),
         Sql("INSERT INTO herb_shop (shopId,Id,name,pinyin,price,classid,flag,strLen) VALUES (1,11,'半夏','BX',0.8,1,-1,2)"),
         Sql("INSERT INTO herb_shop (shopId,Id,name,pinyin,price,classid,flag,strLen) VALUES (1,13,'制川乌','ZCW',1.15,1,0,3)"),
         Sql("INSERT INTO herb_shop (shopId,Id,name,pinyin,price,Unit,bigUnit,useway,classid,flag,strLen) "
             "VALUES (1,12,'六味地黄丸','LWDHW',25,'粒','盒','口服',2,1,5)"),
         Sql("INSERT INTO herb_shop (shopId,Id,name,pinyin,price,classid,flag,strLen) VALUES (1,7,'艾灸贴','AJT',3,3,1,3)"),
         Sql("INSERT INTO herb_shop (shopId,Id,name,pinyin,price,classid,flag,strLen) VALUES (2,10,'别家黄芩','BJHQ',9,1,1,4)"),
         Sql("INSERT INTO ope_shop (shopId,OpeId,name,Pinyin,price,disPrice,class,useway,strLen) "
             "VALUES (1,7,'拔罐','BG',40,35,'理疗','留罐10分钟',2)"),
         Sql("INSERT INTO ope_shop (shopId,OpeId,name,Pinyin,price,class,strLen) VALUES (1,8,'针刺治疗','ZCZL',30,'针灸',4)")});
    if (!central) {
        *error = central.error();
        return false;
    }
    auto local = DbConnection::localSqlite(s.paths().localSqliteFile(), false);
    if (!local->open(error))
        return false;
    const QList<Sql> rows{
        Sql("INSERT INTO ope (Id,name2,pinyin,class,ids,[useway],strlen) VALUES (8,?,'ZCZL','理疗','',?,4)",
            {cipher().EnCrypt("针刺治疗"), "平补平泻"}),
        Sql("INSERT INTO ope (Id,name2,pinyin,class,ids,[useway],strlen) VALUES (9,?,'TN','理疗',?,'',2)",
            {cipher().EnCrypt("推拿"), cipher().EnCrypt("36,足三里|40,丰隆")}),
        Sql("INSERT INTO ope (Id,name2,pinyin,class,ids,[useway],strlen) VALUES (20,?,'TZ','针灸','','',2)",
            {cipher().EnCrypt("体针")}),
        Sql("INSERT INTO ope (Id,name2,pinyin,class,ids,[useway],strlen) VALUES (21,?,'HL','护理','','',2)",
            {cipher().EnCrypt("护理")}),
        Sql("INSERT INTO ope (Id,name2,pinyin,class,ids,[useway],strlen) VALUES (22,'not-hex','X','理疗','','',1)")};
    for (const Sql &row : rows) {
        QSqlQuery query(local->database());
        if (!local->exec(query, row, error))
            return false;
    }
    return true;
}

QStringList describe(const HerbPriceCatalogue &catalogue)
{
    QStringList lines;
    for (const CatalogueItem &item : catalogue.items())
        lines << QStringList{item.classId, item.id, item.name, item.price.toString()}.join(QLatin1Char(':'));
    return lines;
}

} // namespace

class TestPriceCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { testsupport::addServerRows(); }

    void loadsCentralThenLocal()
    {
        CY_SCRATCH_SERVER(s);
        QString error;
        QVERIFY2(seed(s, &error), qPrintable(error));
        HerbPriceCatalogue catalogue;
        QVERIFY(catalogue.GetHerbPriceList(s.gateway(), QStringLiteral("1"), 1, cipher()));
        QCOMPARE(s.errors().messages(), QStringList());

        // Central rows by name length (the deleted herb left out), then local ones
        // by name length; local acupuncture and nursing definitions and an
        // unreadable one are left out. Prices are exact to the fen.
        const QStringList lines = describe(catalogue);
        QCOMPARE(QSet<QString>(lines.begin(), lines.begin() + 2), (QSet<QString>{"1:10:黄芩:0.50", "3:7:拔罐:40.00"}));
        QCOMPARE(QSet<QString>(lines.begin() + 2, lines.begin() + 5), (QSet<QString>{"3:7:艾灸贴:3.00", "3:8:针刺治疗:30.00", "1:13:制川乌:1.15"}));
        QCOMPARE(lines.mid(5), QStringList({"2:12:六味地黄丸:25.00", "3:9:推拿:0.00", "3:8:针刺治疗:0.00"}));

        const CatalogueItem &herb = catalogue.items().at(lines.indexOf("1:10:黄芩:0.50"));
        QCOMPARE(herb.taboo, QStringLiteral("12,5"));
        QCOMPARE(herb.sbf, QStringLiteral("甘草"));
        QCOMPARE(herb.units, QStringLiteral("g"));
        QCOMPARE(herb.bigUnit, QStringLiteral("袋"));
        QCOMPARE(herb.dosage, QStringLiteral("10"));
        QVERIFY(herb.inUse);
        const CatalogueItem &cupping = catalogue.items().at(lines.indexOf("3:7:拔罐:40.00"));
        QCOMPARE(cupping.className, QStringLiteral("理疗"));
        QCOMPARE(cupping.useway, QStringLiteral("留罐10分钟"));
        QCOMPARE(cupping.disPrice, Money::fromYuan(35));
        // A herb taken off the list (flag 0) is priced and named, but not in use.
        QVERIFY(!catalogue.herb(QStringLiteral("13"))->inUse);
        QCOMPARE(catalogue.GetHerbNameById(QStringLiteral("13")), QStringLiteral("制川乌"));
        const CatalogueItem &massage = catalogue.items().at(lines.indexOf("3:9:推拿:0.00"));
        QCOMPARE(massage.ids, QStringLiteral("36,足三里|40,丰隆"));
        QCOMPARE(massage.className, QStringLiteral("理疗"));

        // Lookups take the first fit: the clinic's own price wins over a local definition.
        QCOMPARE(catalogue.GetHerbPriceById(QStringLiteral("8"), QStringLiteral("3")), Money::fromYuan(30));
        QCOMPARE(catalogue.GetHerbPriceById(QStringLiteral("9"), QStringLiteral("3")), Money());
        QCOMPARE(catalogue.GetHerbPriceById(QStringLiteral("10"), QStringLiteral("1")), Money::fromFen(50));
        QCOMPARE(catalogue.GetHerbPriceById(QStringLiteral("10"), QStringLiteral("2")), Money());
        QCOMPARE(catalogue.GetHerbPriceById(QStringLiteral("11"), QStringLiteral("1")), Money());
        QCOMPARE(catalogue.GetHerbNameById(QStringLiteral("10")), QStringLiteral("黄芩"));
        QCOMPARE(catalogue.GetHerbNameById(QStringLiteral("12")), QString()); // a patent medicine
        QCOMPARE(catalogue.GetHerbNameById(QStringLiteral("99")), QString());

        // A load after the price list changed replaces the catalogue, without copies.
        QVERIFY(s.gateway().writeAll({Sql("UPDATE herb_shop SET price = 0.65 WHERE shopId = 1 AND Id = 10")}));
        QVERIFY(catalogue.GetHerbPriceList(s.gateway(), QStringLiteral("1"), 1, cipher()));
        QCOMPARE(catalogue.items().size(), lines.size());
        QCOMPARE(catalogue.GetHerbPriceById(QStringLiteral("10"), QStringLiteral("1")), Money::fromFen(65));
    }

    void failures()
    {
        CY_SCRATCH_SERVER(s);
        QString error;
        QVERIFY2(seed(s, &error), qPrintable(error));

        // The local Access file is missing: reported, the central items stay.
        HerbPriceCatalogue catalogue;
        QVERIFY(catalogue.GetHerbPriceList(s.gateway(), QStringLiteral("1"), 0, cipher()));
        QCOMPARE(catalogue.items().size(), 6);
        QCOMPARE(s.errors().reports.size(), 1);

        // The central read fails: reported by the gateway, nothing added.
        auto central = s.connect();
        QVERIFY2(central->open(&error), qPrintable(error));
        QSqlQuery query(central->database());
        QVERIFY2(central->exec(query, Sql("DROP TABLE ope_shop"), &error), qPrintable(error));
        HerbPriceCatalogue empty;
        QVERIFY(!empty.GetHerbPriceList(s.gateway(), QStringLiteral("1"), 1, cipher()));
        QVERIFY(empty.items().isEmpty());
        QVERIFY(!catalogue.GetHerbPriceList(s.gateway(), QStringLiteral("1"), 1, cipher()));
        QCOMPARE(catalogue.items().size(), 6); // a failed refresh keeps what was loaded
        QCOMPARE(s.errors().messages().last(), QStringLiteral("网络异常，获取数据失败"));
    }
};

QTEST_MAIN(TestPriceCatalogue)
#include "tst_pricecatalogue.moc"
