// The pads, the therapy order and the patent-medicine order as the doctor uses
// them, on the shipped knowledge and the demo clinic's price list: typing
// pinyin, picking, doses and counts, the amount and the safety warnings,
// whatever path put a herb there.
#include "rx/PrescriptionOrders.h"
#include "rx/PrescriptionPad.h"
#include "rx/TherapyOrder.h"
#include "rx/ui/TCFFrm.h"
#include "rx/ui/TOpeTreeFrm.h"
#include "rx/ui/TOpe_MFrm.h"
#include "rx/ui/TPre_mfrm.h"
#include "support/KnowledgeWorld.h"
#include "support/RecordingMessages.h"
#include "support/Widgets.h"
#include "widgets/Look.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// Kind and level must both match. A dose or toxicity warning, or an incompatibility below Block,
// does not count, so a true result cannot come from an unrelated warning.
bool hasBlockingPair(const PrescriptionOrders &orders)
{
    const QList<SafetyWarning> &w = orders.warnings();
    return std::any_of(w.begin(), w.end(), [](const SafetyWarning &x) {
        return x.kind == SafetyWarning::Kind::Incompatible18 && x.level == SafetyWarning::Level::Block;
    });
}

// Types the first character into a row (which opens the search) and the rest into the search, then picks `name`.
void typeAndPick(QWidget *form, const QString &row, const QString &typed, const QString &name)
{
    QTest::keyClick(child<QLineEdit>(child(form, row), QStringLiteral("edtName")), typed[0].toLatin1());
    auto *search = child<QLineEdit>(form, QStringLiteral("edtSearch"));
    // The first character was spent on opening the search, so only the rest is typed: for "gc" the
    // row gets g and the search gets c.
    QTest::keyClicks(search, typed.mid(1));
    QTest::keyClick(search, Qt::Key_Down);
    // The herb pads call their result list lstHerb and the therapy form calls it lstOpe; looking
    // for both lets one helper serve either form.
    auto *list = form->findChild<QListWidget *>(QStringLiteral("lstHerb")) ? form->findChild<QListWidget *>(QStringLiteral("lstHerb"))
                                                                          : form->findChild<QListWidget *>(QStringLiteral("lstOpe"));
    const auto found = list->findItems(name, Qt::MatchExactly);
    // This guards first() on an empty result. In a helper the macro returns from the helper only:
    // the test is marked as failed, but the caller runs on.
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    // The entry is chosen by name, so a change in the ranking of the results does not alter what
    // is picked.
    list->setCurrentItem(found.first());
    QTest::keyClick(list, Qt::Key_Return);
}

} // namespace

// The forms and the test work on the same PrescriptionOrders: keys go into a form, and the result
// is read from the order, from the form's labels, or both. Each test builds its own world and
// orders, so nothing carries over from one to the next.
class TestPrescriptionPads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { testsupport::addServerRows(); }
    // This runs once before the first test, so the look is in place before any form is created.
    void initTestCase() { look::apply(*qApp); }

    void typePickDoseAmountAndWarning()
    {
        CY_KNOWLEDGE_WORLD(world);
        QVERIFY2(world.seedClinic(), qPrintable(world.error()));
        RecordingMessages messages;
        PrescriptionOrders orders(world.session());
        TPre_mfrm form(orders, 1);
        form.resize(1000, 330);
        form.show();
        // A widget reports focus only while its window is active, so the hasFocus check below
        // would fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&form));

        typeAndPick(&form, QStringLiteral("herb1"), QStringLiteral("gc"), QStringLiteral("甘草"));
        QCOMPARE(orders.pad(1).row(0).name, QStringLiteral("甘草"));
        QVERIFY(!child(&form, QStringLiteral("pnlSearch"))->isVisible());
        // A pick closes the search and moves on to the next row, so the doctor can keep typing
        // without the mouse.
        QVERIFY(child<QLineEdit>(child(&form, QStringLiteral("herb2")), QStringLiteral("edtName"))->hasFocus());

        child<QComboBox>(&form, QStringLiteral("cbbDay"))->setCurrentText(QStringLiteral("6"));
        auto *dose = child<QLineEdit>(child(&form, QStringLiteral("herb1")), QStringLiteral("edtDosage"));
        // Selecting first makes the typed digits replace whatever dose the pick left there;
        // otherwise they would be added to it.
        dose->selectAll();
        QTest::keyClicks(dose, QStringLiteral("10"));
        QCOMPARE(orders.pad(1).row(0).dose, QStringLiteral("10"));
        const Money gancao = world.session().prices().GetHerbPriceById(QStringLiteral("289"), QStringLiteral("1"));
        // The expected fee is the unit price times 60, from a dose of 10 over 6 days, rounded to
        // whole yuan once at the end.
        QCOMPARE(child<QLineEdit>(&form, QStringLiteral("edtFee"))->text(), QString::number(gancao.times(60).roundedYuan()));
        // The comma and the bar separate fields in the stored order text, as in the string loaded
        // by the next test, so a dose containing them would break that text apart.
        QTest::keyClicks(dose, QStringLiteral(",|a")); // refused by the box
        QCOMPARE(dose->text(), QStringLiteral("10"));

        auto *warning = child<QLabel>(&form, QStringLiteral("lblWarn"));
        // One herb alone raises nothing; the label may appear only once the second herb completes
        // the pair.
        QVERIFY(!warning->isVisible());
        typeAndPick(&form, QStringLiteral("herb2"), QStringLiteral("hz"), QStringLiteral("海藻"));
        QVERIFY(warning->isVisible());
        QVERIFY(warning->text().contains(QStringLiteral("【甘草】 与 【海藻】 违反中药 十八反原则")));
        QVERIFY(look::isCurrent(warning));
        QVERIFY(orders.safetyQuestion().contains(QStringLiteral("十八反")));
        QVERIFY(messages.shown.isEmpty()); // shown in the pad, never in a box

        // Typing over 海藻 and picking another herb replaces it; the warning goes.
        typeAndPick(&form, QStringLiteral("herb2"), QStringLiteral("hq"), QStringLiteral("黄芩"));
        QCOMPARE(orders.pad(1).row(1).name, QStringLiteral("黄芩"));
        QVERIFY(!warning->isVisible());
        // Still two herbs, not three: the new pick took over row 2 instead of being added after
        // it.
        QCOMPARE(orders.pad(1).itemCount(), 2);

        // The delete key empties a row and the amount follows.
        QTest::keyClick(child<QLineEdit>(child(&form, QStringLiteral("herb2")), QStringLiteral("edtName")), Qt::Key_Backspace);
        // With row 2 empty the fee is that of 甘草 alone again, the same 60 units as before.
        QCOMPARE(child<QLineEdit>(&form, QStringLiteral("edtFee"))->text(), QString::number(gancao.times(60).roundedYuan()));
    }

    // However a herb reaches a pad, the check runs; a loaded visit's warnings pop no box.
    void everyEntryPathIsChecked()
    {
        CY_KNOWLEDGE_WORLD(world);
        QVERIFY2(world.seedClinic(), qPrintable(world.error()));
        RecordingMessages messages;
        PrescriptionOrders orders(world.session());
        TPre_mfrm first(orders, 1);
        first.show();

        // A formula picked in the search, then a herb typed.
        typeAndPick(&first, QStringLiteral("herb1"), QStringLiteral("gzt"), QStringLiteral("桂枝汤"));
        QCOMPARE(orders.pad(1).itemCount(), 5);
        // The formula by itself must not block, or the check after 海藻 would prove nothing.
        QVERIFY(!hasBlockingPair(orders));
        typeAndPick(&first, QStringLiteral("herb6"), QStringLiteral("hz"), QStringLiteral("海藻"));
        QVERIFY(hasBlockingPair(orders));

        // The formula editor's herbs, across the two pads.
        orders.clearOrders();
        // Clearing must drop the warnings along with the herbs; a leftover one would let the next
        // check pass without the second pad being looked at.
        QVERIFY(!hasBlockingPair(orders));
        orders.pad(1).addHerbs({{"289", "甘草", "6", "g"}});
        orders.showSecondPad();
        // Each pad holds only one herb of the pair, so the block appears only if both pads are
        // checked together.
        orders.pad(2).addHerbs({{"237", "海藻", "12", "g"}});
        QVERIFY(hasBlockingPair(orders));

        // A stored visit.
        orders.clearOrders();
        // The stored text gives the herbs as groups led by their ids, 363 and 88, without names,
        // so the check has to work from what the load looks up.
        orders.loadOrder(QStringLiteral("1|363,6,0.06|88,2,0.50|6,口服,每日1剂，水煎400ml，分2次服,餐后,不代煎"));
        QVERIFY(hasBlockingPair(orders)); // 炙甘草 and 京大戟
        QVERIFY(messages.shown.isEmpty());

        // A finding entered after the herbs: the taboo of 麻黄 against 自汗.
        orders.clearOrders();
        orders.pad(1).addHerbs({{"1", "麻黄", "6", "g"}});
        QSet<QString> findings;
        // The source is a function reading the set by reference, so a finding inserted later is
        // seen at the next check without setting the source again.
        orders.setFindingSource([&findings] { return findings; });
        QVERIFY(orders.warnings().isEmpty());
        findings.insert(world.findingId(QStringLiteral("自汗")));
        // Inserting into a plain set notifies nobody; the warnings change only when a recheck is
        // asked for.
        orders.recheck();
        QCOMPARE(orders.warnings().size(), 1);
        QCOMPARE(orders.warnings().first().text, QStringLiteral("【自汗】 不宜用 【麻黄】"));
    }

    void therapyOrderCountsAndScheme()
    {
        CY_KNOWLEDGE_WORLD(world);
        QVERIFY2(world.seedClinic(), qPrintable(world.error()));
        RecordingMessages messages;
        PrescriptionOrders orders(world.session());
        TOpe_MFrm form(world.session(), orders);
        form.resize(1000, 330);
        form.show();

        typeAndPick(&form, QStringLiteral("AcuMod1"), QStringLiteral("zsl"), QStringLiteral("足三里"));
        QCOMPARE(orders.therapy().itemCount(), 1);
        const Money price = orders.therapy().row(0).price;
        auto *count = child<QLineEdit>(child(&form, QStringLiteral("AcuMod1")), QStringLiteral("edtDosage"));
        count->selectAll();
        QTest::keyClicks(count, QStringLiteral("2.5")); // the point is refused: 25
        QCOMPARE(count->text(), QStringLiteral("25"));
        // The amount follows the text the box accepted, so it is 25 times the price and not 2.5
        // times.
        QCOMPARE(child<QLabel>(&form, QStringLiteral("lblPrice"))->text(), QString::number(price.times(25).roundedYuan()));
        count->selectAll();
        QTest::keyClicks(count, QStringLiteral("31"));
        // 31 is one above the limit. The order then carries a blocking message and the form shows
        // 0 instead of an amount for a count that cannot stand.
        QCOMPARE(orders.blockingMessage(), QStringLiteral("数量不能超过30"));
        QCOMPARE(child<QLabel>(&form, QStringLiteral("lblPrice"))->text(), QStringLiteral("0"));

        // The scheme tree: a scheme needs a patient, replaces the order, and is no finding.
        TOpeTreeFrm tree(world.session(), orders.therapy());
        QVERIFY(tree.loadTree());
        auto *tv = child<QTreeWidget>(&tree, QStringLiteral("tvOpe"));
        // The search is recursive so that a scheme below the top level of the tree is found; the
        // size check then protects the call to first().
        const auto schemes = tv->findItems(QStringLiteral("胃痛针灸方"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(schemes.size(), 1);
        tree.addScheme(schemes.first());
        // Without a patient the call ends in this message. The same call is repeated once the
        // session has one, so the patient is the only difference between the two.
        QCOMPARE(messages.shown, QStringList{QStringLiteral("未选择客户")});
        world.session().setPatient({7, QStringLiteral("王芳"), QStringLiteral("女"), QStringLiteral("35")});
        tree.addScheme(schemes.first());
        QCOMPARE(orders.therapy().itemCount(), 5);
        QVERIFY(child(&form, QStringLiteral("pnlUseway"))->isVisible());
        QVERIFY(orders.content().endsWith(QStringLiteral("毫针刺，实证泻法，虚寒者补法加灸中脘、足三里")));

        // A scheme the definitions lack leaves the order as it was.
        QTreeWidgetItem missing(QStringList{QStringLiteral("无此方案")});
        // The flag is set by hand because this item was not built by loadTree.
        missing.setData(0, Qt::UserRole + 1, true);
        tree.addScheme(&missing);
        QCOMPARE(messages.shown.last(), QStringLiteral("查询数据出错或暂时缺少数据"));
        // The five items of the earlier scheme are still there, so the old order may be cleared
        // only after the new scheme has been found.
        QCOMPARE(orders.therapy().itemCount(), 5);
    }

    // Saving prices reloads the catalogue while an order's search may be open;
    // a pick after that takes the item as the reloaded catalogue has it.
    void pickAfterPriceReload_data()
    {
        // Column names and types must match the QFETCH calls in the test. Each row names a form,
        // the pinyin to type and the item expected in the first row.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("pad") << "pad" << "gc" << "甘草";
        QTest::newRow("therapy") << "therapy" << "zsl" << "足三里";
        QTest::newRow("patent medicine") << "patent" << "hxzqs" << "藿香正气水";
    }
    void pickAfterPriceReload()
    {
        QFETCH(QString, form);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        CY_KNOWLEDGE_WORLD(world);
        QVERIFY2(world.seedClinic(), qPrintable(world.error()));
        RecordingMessages messages;
        PrescriptionOrders orders(world.session());
        // Declared after the orders, the window is destroyed before them, so the form never
        // outlives the order it refers to.
        std::unique_ptr<QWidget> window;
        // The three orders have different row types; this function hides that, so the steps after
        // the branches are the same for each form.
        std::function<QString()> firstRow;
        if (form == u"patent") {
            auto *patent = new TCFFrm(world.session(), orders);
            window.reset(patent);
            window->show();
            // The patent form is a grid without a name box in each row, so the Name cell is made
            // current and the first key goes to the grid itself.
            patent->grid()->setCurrentIndex(orders.patent().index(0, PatentMedicineOrder::Name));
            QTest::keyClick(patent->grid(), typed[0].toLatin1());
            firstRow = [&orders] { return orders.patent().row(0).name; };
        } else {
            // The two form pointers have no common type the conditional could pick by itself;
            // casting one to QWidget lets the other convert.
            window.reset(form == u"pad" ? static_cast<QWidget *>(new TPre_mfrm(orders, 1))
                                        : new TOpe_MFrm(world.session(), orders));
            window->show();
            const QString row = form == u"pad" ? QStringLiteral("herb1") : QStringLiteral("AcuMod1");
            QTest::keyClick(child<QLineEdit>(child(window.get(), row), QStringLiteral("edtName")), typed[0].toLatin1());
            firstRow = [&orders, form] { return form == u"pad" ? orders.pad(1).row(0).name : orders.therapy().row(0).name; };
        }
        QTest::keyClicks(child<QLineEdit>(window.get(), QStringLiteral("edtSearch")), typed.mid(1));
        // The list is looked up by type alone because its object name differs between the forms.
        auto *list = window->findChild<QListWidget *>();
        // Matching on the start lets an entry carry more text after the name; the order's own row
        // is compared exactly further down.
        const auto found = list->findItems(name, Qt::MatchStartsWith);
        QVERIFY2(!found.isEmpty(), qPrintable(name));

        // The order of steps is the point of the test: the results are listed from the old
        // catalogue, the prices are reloaded, and only then is an entry picked. An entry still
        // pointing into the old list would fail here.
        QVERIFY(world.session().reloadPrices());
        list->setCurrentItem(found.first());
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(firstRow(), name);
        QVERIFY(!child(window.get(), QStringLiteral("pnlSearch"))->isVisible());
    }
};

// Widgets need a full application object, so the variant without a GUI would not do here.
QTEST_MAIN(TestPrescriptionPads)
#include "tst_prescriptionpads.moc"
