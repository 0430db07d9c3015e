// The readable record of a stored visit: findings by kind in a fixed order,
// the prescriptions and the acupuncture, and what damaged stored texts still give.
#include "engine/AliasList.h"
#include "records/RecordText.h"

#include <QTest>

namespace {

// Every alias gets the same stdTag, so the tests differ only in kind, id and name. Below, kind 1
// holds findings, 2 the diagnosis and 4 the acupuncture points.
TAliease alias(const QString &types, const QString &id, const QString &name)
{
    TAliease a;
    a.types = types;
    a.id = id;
    a.name = name;
    a.stdTag = QStringLiteral("1");
    return a;
}

} // namespace

class TestRecordText : public QObject
{
    Q_OBJECT

public:
    // The aliases are appended after m_text has been built, so the expected texts hold only if
    // m_text looks into m_aliases at the time of each call.
    TestRecordText()
        : m_text(m_aliases, [](const QString &id) {
            // Herb names come from this lookup and not from the alias list. An id it doesn't know
            // gives an empty name, which the "unknown herb" row relies on.
            return id == u"11" ? QStringLiteral("桂枝") : id == u"12" ? QStringLiteral("白芍") : QString();
        })
    {
        m_aliases.append(alias("1", "100", "头痛"));
        m_aliases.append(alias("1", "101", "发热"));
        m_aliases.append(alias("1", "500", "舌淡红"));
        m_aliases.append(alias("1", "600", "脉浮"));
        m_aliases.append(alias("1", "800", "感冒"));
        // The bracketed part belongs to the stored name but must not be printed: the expected
        // block shows only the text before the bracket.
        m_aliases.append(alias("2", "30", "太阳中风[桂枝汤证]"));
        m_aliases.append(alias("4", "7", "合谷"));
    }

private Q_SLOTS:
    void findings_data()
    {
        QTest::addColumn<QString>("symIds");
        QTest::addColumn<QString>("block");
        // An item starts with its class and the alias id. Classes 0 and 1 share the symptom
        // heading, so 100 and 101 end up on one line although two other items stand between them;
        // 8 is printed before 5 and 6, whatever the stored order.
        QTest::newRow("diseases before tongue and pulse")
            << "0,100,3,1|5,500,3,0|8,800,3,0|1,101,3,0|6,600,3,0|10,30,3,0"
            << "【症状】\n头痛，发热\n【疾病诊断】\n感冒\n【舌象】\n舌淡红\n【脉象】\n脉浮\n【诊断/辩证】\n太阳中风";
        QTest::newRow("spaces inside") << "0, 100 ,3,1" << "【症状】\n头痛";
        QTest::newRow("empty") << "" << "";
        // An item with too few fields is dropped alone; the complete item after it is still
        // printed.
        QTest::newRow("short items left out") << "0,100|0,101,3,0" << "【症状】\n发热";
        QTest::newRow("id not a number") << "0,abc,3,0|8,800,3,0" << "【疾病诊断】\n感冒";
        QTest::newRow("unknown id and class") << "0,999,3,0|7,100,3,0" << "";
    }

    void findings()
    {
        QFETCH(QString, symIds);
        QFETCH(QString, block);
        QCOMPARE(m_text.findingsBlock(symIds), block);
    }

    void prescriptions_data()
    {
        QTest::addColumn<QString>("prContent");
        QTest::addColumn<QString>("block");
        const QString usage = QStringLiteral("7,口服,每日1剂,餐后,不代煎");
        // "&" separates pieces and "|" the parts of a piece: the tag, the herbs, then the usage.
        // "11,10,0.50" becomes 桂枝 10g, its third number is not shown, and the two empty pieces at
        // the end print nothing.
        QTest::newRow("two herbs")
            << "1|11,10,0.50|12,6,0.30|" + usage + "&&"
            << "【方剂】\n桂枝 10g，白芍 6g\n7剂，口服，每日1剂，餐后，不代煎";
        // Tags 1 and 2 are both printed as prescriptions. In a piece with tag 4 the items are
        // points, "7,2,5.00" giving 合谷 2次, and the last part is the method.
        QTest::newRow("second prescription and points")
            << "1|11,10,0.50|" + usage + "&2|12,6,0.30|" + usage + "&4|7,2,5.00|平补平泻"
            << "【方剂】\n桂枝 10g\n7剂，口服，每日1剂，餐后，不代煎\n【方剂】\n白芍 6g\n7剂，口服，每日1剂，餐后，不代煎\n"
               "【取穴】\n合谷 2次\n【操作方法】\n平补平泻";
        QTest::newRow("only acupuncture") << "&&4|7,2,5.00|留针20分钟" << "【取穴】\n合谷 2次\n【操作方法】\n留针20分钟";
        QTest::newRow("empty pieces") << "&&" << "";
        QTest::newRow("nothing") << "" << "";
        QTest::newRow("short herb item left out") << "1|11,10|12,6,0.30|" + usage << "【方剂】\n白芍 6g\n7剂，口服，每日1剂，餐后，不代煎";
        // An incomplete usage costs only the usage line; the herbs stay.
        QTest::newRow("usage too short") << "1|11,10,0.50|7,口服" << "【方剂】\n桂枝 10g";
        // With no herb left, the heading and the usage line go too.
        QTest::newRow("unknown herb") << "1|99,10,0.50|" + usage << "";
        QTest::newRow("point id not a number") << "4|x7,2,5.00|7,1,5.00|平补平泻" << "【取穴】\n合谷 1次\n【操作方法】\n平补平泻";
        QTest::newRow("later piece of a kind replaces") << "1|11,10,0.50|" + usage + "&1|12,6,0.30|" + usage
                                                       << "【方剂】\n白芍 6g\n7剂，口服，每日1剂，餐后，不代煎";
        QTest::newRow("unknown tag") << "3|11,10,0.50|x" << "";
    }

    void prescriptions()
    {
        QFETCH(QString, prContent);
        QFETCH(QString, block);
        QCOMPARE(m_text.prescriptionBlock(prContent), block);
    }

    void wholeRecord()
    {
        // The fields are name, phone, visit time, findings, prescriptions and a last text left
        // empty here. The empty one leaves no line or heading in the expected record.
        const records::StoredRecord record{QStringLiteral("张三"), QStringLiteral("13800001234"),
                                           QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9)), QStringLiteral("0,100,3,1"),
                                           QStringLiteral("&&4|7,2,5.00|平补平泻"), QString()};
        QCOMPARE(m_text.text(record), QStringLiteral("姓名：张三\n电话：13800001234\n就诊时间：2025-03-07 14:05:09\n\n"
                                                     "【症状】\n头痛\n【取穴】\n合谷 2次\n【操作方法】\n平补平泻"));
    }

private:
    // Must stay declared before m_text: members are built in this order, and m_text's constructor
    // takes this list.
    AliasList m_aliases;
    records::RecordText m_text;
};

QTEST_MAIN(TestRecordText)
#include "tst_recordtext.moc"
