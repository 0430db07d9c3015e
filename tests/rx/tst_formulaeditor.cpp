// The formula editor without widgets: adjustments applied and cancelled in any
// order give back exactly what the others leave, the herb lists it reads, the
// checks before its herbs go to the pads, what applying and combining put
// there, and the safety check of its rows.
#include "catalogue/HerbPriceCatalogue.h"
#include "catalogue/HerbRules.h"
#include "engine/AliasList.h"
#include "rx/FormulaEditor.h"
#include "rx/PrescriptionPad.h"
#include "rx/TherapyOrder.h"

#include <QTest>

namespace {

// Herbs are separated by bars, and each has four fields: id, name, dose and unit. The doses add up
// to 9 + 6 + 9 + 3 = 27, the figure in the captions of the unadjusted formula.
const QString Base = QStringLiteral("1,麻黄,9,g|2,桂枝,6,g|3,苦杏仁,9,g|4,炙甘草,3,g");

// The knowledge and the clinic's catalogue of a formula with four adjustments.
struct Fixture
{
    AliasList aliases;
    HerbPriceCatalogue catalogue;
    HerbRules rules;
    // Built from aliases, so it must be declared after it: members are initialised in declaration
    // order. The list is still empty then and is filled in the constructor body.
    FormulaEditor editor{aliases};

    Fixture()
    {
        // Type 1 names the findings that conditions refer to, type 5 the herbs, and type 6 a
        // formula with its herb list. The last herb of that list is a bare id without a dose; the
        // adjustment that switches to this formula names the same herb with 9 g.
        alias("1", "12", "口渴");
        alias("1", "13", "咳嗽");
        alias("6", "20", "葛根汤", "7,9,g|8,12,g|9");
        const QList<std::pair<const char *, const char *>> herbs{{"1", "麻黄"}, {"2", "桂枝"}, {"3", "苦杏仁"}, {"4", "炙甘草"}, {"5", "葛根"},
                                                                 {"6", "白芍"}, {"7", "葛根x"}, {"8", "大枣"}, {"9", "生姜"},
                                                                 {"10", "甘草"}, {"11", "甘遂"}};
        // Each herb goes in twice, as an alias and as a catalogue item of class 1, because the
        // pads are built over both.
        for (const auto &[id, name] : herbs) {
            alias("5", id, name);
            CatalogueItem item;
            item.id = id;
            item.classId = "1";
            item.name = name;
            item.units = "g";
            item.price = Money::fromFen(10);
            catalogue.append(item);
        }
        // An acupoint is of class 3. Its price of 500 fen is what the therapy order must show
        // after applying.
        CatalogueItem point;
        point.id = "36";
        point.classId = "3";
        point.name = "足三里";
        point.price = Money::fromFen(500);
        catalogue.append(point);
        rules.addPair(QStringLiteral("十八反"), "10", "11");

        // The source in full-width brackets is not part of the name shown: the captions read 麻黄汤
        // alone.
        editor.setFormula(Base, QStringLiteral("麻黄汤（伤寒论）"));
        // Each adjustment lists the herbs it adds or doses anew, the ids it removes, and the id
        // and name of a formula it switches to. The tests refer to them by index: 0 adds herb 5, 1
        // raises herb 2 and adds 6, 2 swaps 3 for 5, and 3 switches to formula 20. Both 0 and 2
        // dose herb 5, at 15 and 12, which is what makes the order of clicks matter.
        editor.setAdjustments({
            {"口渴", {{"5", "葛根", "15", "g"}}, {}, {}, {}},
            {"咳嗽", {{"2", "桂枝", "9", "g"}, {"6", "白芍", "9", "g"}}, {}, {}, {}},
            {"项强", {{"5", "葛根", "12", "g"}}, {"3"}, {}, {}},
            {"无汗", {{"9", "生姜", "9", "g"}}, {}, "20", "葛根汤"},
        });
    }
    // The fifth value is a herb list, needed only for a formula. Every alias gets the same stdTag.
    void alias(const QString &type, const QString &id, const QString &name, const QString &ids = {})
    {
        TAliease a;
        a.types = type;
        a.id = id;
        a.name = name;
        a.ids = ids;
        a.stdTag = "1";
        aliases.append(a);
    }
};

// Gives the rows as id:dose in their order, so a comparison also notices a herb that returns to
// the wrong place.
QString rowsText(const QList<rules::HerbEntry> &rows)
{
    QStringList out;
    for (const rules::HerbEntry &h : rows)
        out << h.id + u':' + h.dose;
    return out.join(u'|');
}

// Skips empty rows, so it shows the order of the herbs on the pad but not gaps between them.
QString padText(const PrescriptionPad &pad)
{
    QStringList out;
    for (int i = 0; i < PrescriptionPad::RowCount; ++i) {
        if (pad.row(i).holdsHerb())
            out << pad.row(i).herbId + u':' + pad.row(i).dose;
    }
    return out.join(u'|');
}

} // namespace

class TestFormulaEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void adjustments_data()
    {
        // A second click on the same index cancels that adjustment, so "0,2,0" applies 0 and 2 and
        // then takes 0 back.
        QTest::addColumn<QString>("clicks"); // adjustment buttons clicked, in order
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QList<int>>("applied");
        QTest::addColumn<QString>("message"); // of the last click
        QTest::addColumn<QString>("caption");

        const QString base = "1:9|2:6|3:9|4:3";
        QTest::newRow("added herb, cancelled") << "0,0" << base << QList<int>{} << "" << "麻黄汤(4味/27克)";
        QTest::newRow("raised dose, cancelled") << "1,1" << base << QList<int>{} << "" << "麻黄汤(4味/27克)";
        // Herb 2 goes from 6 to 9 in its place and herb 6 is added at the end: 9 + 9 + 9 + 3 + 9 =
        // 39 g in five herbs.
        QTest::newRow("raised dose applied") << "1" << "1:9|2:9|3:9|4:3|6:9" << QList<int>{1} << "" << "麻黄汤(5味/39克)";
        QTest::newRow("removed herb, cancelled") << "2,2" << base << QList<int>{} << "" << "麻黄汤(4味/27克)";
        QTest::newRow("removed herb applied") << "2" << "1:9|2:6|4:3|5:12" << QList<int>{2} << "" << "麻黄汤(4味/30克)";
        // Cancelling 2 puts herb 3 back in its old place and returns herb 5 to the 15 of
        // adjustment 0, which is still applied. The total is 27 + 15 = 42 g.
        QTest::newRow("herb of another kept") << "0,2,2" << base + "|5:15" << QList<int>{0} << "" << "麻黄汤(5味/42克)";
        QTest::newRow("later dose wins") << "0,2" << "1:9|2:6|4:3|5:12" << QList<int>{0, 2} << "" << "麻黄汤(4味/30克)";
        // Cancelling the earlier of two must not take away the later one's herb: 5 stays at 12,
        // because adjustment 2 still asks for it.
        QTest::newRow("earlier dose back") << "0,2,0" << "1:9|2:6|4:3|5:12" << QList<int>{2} << "" << "麻黄汤(4味/30克)";
        QTest::newRow("formula switch") << "3" << "7:9|8:12|9:9" << QList<int>{3} << "" << "葛根汤(3味/30克)";
        QTest::newRow("formula switch, cancelled") << "3,3" << base << QList<int>{} << "" << "麻黄汤(4味/27克)";
        QTest::newRow("switch drops the others") << "0,3" << "7:9|8:12|9:9" << QList<int>{3} << "" << "葛根汤(3味/30克)";
        // Adjustment 1 was applied on top of the switch and outlives its cancelling: the base
        // formula comes back with that adjustment worked in.
        QTest::newRow("adjusted after a switch") << "3,1,3" << "1:9|2:9|3:9|4:3|6:9" << QList<int>{1} << "" << "麻黄汤(5味/39克)";
        QTest::newRow("third refused") << "0,1,2" << "1:9|2:9|3:9|4:3|5:15|6:9" << QList<int>{0, 1} << "最多能添加两组"
                                       << "麻黄汤(6味/54克)";
        // A switch drops the other adjustments when it succeeds, as in "0,3", but with two already
        // applied it is refused before that and changes nothing.
        QTest::newRow("refused switch") << "0,1,3" << "1:9|2:9|3:9|4:3|5:15|6:9" << QList<int>{0, 1} << "最多能添加两组"
                                        << "麻黄汤(6味/54克)";
    }
    void adjustments()
    {
        QFETCH(QString, clicks);
        QFETCH(QString, rows);
        QFETCH(QList<int>, applied);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        Fixture f;
        // Overwritten by each click, so only the last message is compared and an earlier refusal
        // would go unnoticed here.
        QString told;
        for (const QString &click : clicks.split(u','))
            told = f.editor.toggleAdjustment(click.toInt());
        QCOMPARE(rowsText(f.editor.rows(1)), rows);
        QCOMPARE(told, message);
        QCOMPARE(f.editor.caption(1), caption);
        QList<int> shown; // the rows whose button reads "取消"
        for (int i = 0; i < f.editor.adjustments().size(); ++i) {
            if (f.editor.isApplied(i))
                shown << i;
        }
        // The data may list the adjustments in the order they were clicked, while shown is
        // collected by rising index.
        std::sort(applied.begin(), applied.end());
        QCOMPARE(shown, applied);
        QCOMPARE(f.editor.appliedCount(), applied.size());
    }

    // A typed dose stays through adjustments that leave its herb alone; a new formula starts afresh.
    void typedDoses()
    {
        Fixture f;
        // The arguments are the tab, counted from 1, and the row, counted from 0; these are herbs
        // 1 and 2 of the first tab.
        f.editor.setDose(1, 0, "12");
        f.editor.setDose(1, 1, "7");
        f.editor.toggleAdjustment(0);
        f.editor.toggleAdjustment(1); // sets 桂枝 again
        QCOMPARE(rowsText(f.editor.rows(1)), "1:12|2:9|3:9|4:3|5:15|6:9");
        // Cancelling brings back the formula's own 6 for herb 2 and not the typed 7, which the
        // adjustment had replaced. Herb 1 was never touched by it and keeps its typed 12.
        f.editor.toggleAdjustment(1);
        QCOMPARE(rowsText(f.editor.rows(1)), "1:12|2:6|3:9|4:3|5:15");
        // Even the same herbs set again clear the typed doses and the applied adjustments. The
        // list of available adjustments stays, as the last check shows.
        f.editor.setFormula(Base, "麻黄汤");
        QCOMPARE(rowsText(f.editor.rows(1)), "1:9|2:6|3:9|4:3");
        QCOMPARE(f.editor.appliedCount(), 0);
        QCOMPARE(f.editor.adjustments().size(), 4);
    }

    void readsHerbLists()
    {
        Fixture f;
        // An entry counts only with exactly four fields: herb 2 has three and herb 3 has five, so
        // both are left out of the rows and the caption, which gives 9 + 3 = 12 g. Half-width
        // brackets are cut from the name as well.
        f.editor.setFormula("1,麻黄,9,g|2,桂枝,6|3,苦杏仁,9,g,x|4,炙甘草,3,g", "麻黄汤(原方)");
        QCOMPARE(rowsText(f.editor.rows(1)), "1:9|4:3");
        QCOMPARE(f.editor.caption(1), "麻黄汤(2味/12克)");
        // The second 大枣, under id 80, is left out, and the first one's 12 g stands.
        f.editor.setSecondFormula("8,大枣,12,g|80,大枣,10,g|9,生姜,9,g", "桂枝汤");
        QCOMPARE(rowsText(f.editor.rows(2)), "8:12|9:9");
        // Acupoints are read less strictly than herbs: a bare id is kept as an entry, and 40 and
        // 41 are accepted without being in the catalogue.
        f.editor.setAcupoints("36,足三里|40,中脘|41", "毫针 平补平泻");
        QCOMPARE(f.editor.acupoints().size(), 3);
        QCOMPARE(f.editor.acupoints()[1].name, "中脘");
        QCOMPARE(f.editor.acupoints()[2].id, "41");
    }

    void conditions_data()
    {
        // In a condition a comma joins codes that must all be present, and a bar separates
        // alternatives. An empty result means the condition is not met.
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("findings");
        // The codes carry leading zeros, so 12 has to match 00012. The findings are named in the
        // order of the condition, not in that of the codes.
        QTest::newRow("every group") << "12,13" << "00013,00012" << "口渴，咳嗽";
        QTest::newRow("one group missing") << "12,13" << "00012" << "";
        QTest::newRow("any alternative") << "12|13" << "00013" << "咳嗽";
        // With both alternatives present only the first is named, again by the condition's order.
        QTest::newRow("first alternative named") << "12|13" << "00012,00013" << "口渴";
        // 00112 ends in 12 but is another code once its zeros are dropped.
        QTest::newRow("codes compared whole") << "12" << "00112" << "";
        // An empty condition counts as not met and does not apply to everyone.
        QTest::newRow("no condition") << "" << "00012" << "";
    }
    void conditions()
    {
        QFETCH(QString, condition);
        QFETCH(QString, codes);
        QFETCH(QString, findings);
        Fixture f;
        QCOMPARE(adjustmentFindings(condition, codes.split(u',', Qt::SkipEmptyParts), f.aliases), findings);
    }

    void blocking_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("firstDose"); // typed into tab 1's first row
        QTest::addColumn<QString>("secondDays");
        QTest::addColumn<bool>("combining");
        QTest::addColumn<QString>("message");
        // Tab 2 has no herbs here, so its 0 doses do not matter.
        QTest::newRow("ready") << "" << "9" << "0" << false << "";
        QTest::newRow("tab 2 at 0 doses") << "9,生姜,9,g" << "9" << "0" << false << "剂数没有选择";
        QTest::newRow("tab 2 with doses") << "9,生姜,9,g" << "9" << "7" << false << "";
        // Combining uses the first tab only, so the same state that blocks applying is no obstacle
        // to it.
        QTest::newRow("combining ignores tab 2") << "9,生姜,9,g" << "9" << "0" << true << "";
        QTest::newRow("dose no number") << "" << "9g" << "6" << false << "麻黄剂量只能为数字";
        QTest::newRow("dose empty, combining") << "" << "" << "6" << true << "麻黄剂量只能为数字";
        // An entry with an empty dose still has its four fields, so it becomes a row, and it is
        // this check that stops it.
        QTest::newRow("tab 2 dose") << "9,生姜,,g" << "9" << "6" << false << "生姜剂量只能为数字";
    }
    void blocking()
    {
        QFETCH(QString, second);
        QFETCH(QString, firstDose);
        QFETCH(QString, secondDays);
        QFETCH(bool, combining);
        QFETCH(QString, message);
        Fixture f;
        f.editor.setDose(1, 0, firstDose);
        f.editor.setSecondFormula(second, "桂枝汤");
        // Read, changed and set back, so that only the days differ from what the editor holds.
        content::Usage usage = f.editor.usage(2);
        usage.days = secondDays;
        f.editor.setUsage(2, usage);
        QCOMPARE(f.editor.blockingMessage(combining), message);
    }

    // Applying replaces what the pads and the order held; an empty tab 2 leaves pad 2 alone.
    void applying()
    {
        Fixture f;
        PrescriptionPad first(1, f.catalogue, f.aliases), second(2, f.catalogue, f.aliases);
        TherapyOrder therapy(f.catalogue, f.aliases);
        // Both pads start with a herb that is not in the formula, to tell replacing from adding.
        first.addHerbs({{"10", "甘草", "6", "g"}});
        second.addHerbs({{"8", "大枣", "10", "g"}});
        f.editor.setAcupoints("36,足三里", "毫针 平补平泻");
        f.editor.toggleAdjustment(2);

        // The answer tells whether pad 2 was filled. With tab 2 empty it is false, and the pad
        // keeps its 大枣 at 10.
        QVERIFY(!f.editor.applyTo(first, second, therapy));
        QCOMPARE(padText(first), "1:9|2:6|4:3|5:12");
        QCOMPARE(first.usage().days, "6");
        QCOMPARE(first.usage().frequency, "每日1剂，水煎400ml，分2次服");
        QCOMPARE(padText(second), "8:10");
        QCOMPARE(therapy.itemCount(), 1);
        QCOMPARE(therapy.row(0).count, "1");
        QCOMPARE(therapy.row(0).price, Money::fromFen(500));
        // The method arrives without the space it was given with.
        QCOMPARE(therapy.method(), "毫针平补平泻");

        f.editor.setSecondFormula("9,生姜,9,g", "桂枝汤");
        content::Usage usage = f.editor.usage(2);
        usage.days = "3";
        f.editor.setUsage(2, usage);
        // Applied a second time, now with herbs in tab 2: its pad loses the 大枣, takes the 生姜 and
        // gets the 3 days set on that tab.
        QVERIFY(f.editor.applyTo(first, second, therapy));
        QCOMPARE(padText(second), "9:9");
        QCOMPARE(second.usage().days, "3");
    }

    void combiningKeepsPadDoses()
    {
        Fixture f;
        PrescriptionPad first(1, f.catalogue, f.aliases);
        // 桂枝 is also in the formula, at 6 g, and 甘草 is not, so one herb meets its double and the
        // other has to survive.
        first.addHerbs({{"2", "桂枝", "12", "g"}, {"10", "甘草", "6", "g"}});
        first.setUsage({"5", "口服", "每日1剂", "餐前", "不代煎"});
        f.editor.combineInto(first);
        // The pad's own rows stay first with their doses, 桂枝 at 12, and only the herbs it lacked
        // are added behind them, in the formula's order.
        QCOMPARE(padText(first), "2:12|10:6|1:9|3:9|4:3");
        // The pad's 5 days stay too, where applying would have set the editor's 6.
        QCOMPARE(first.usage().days, "5");
    }

    // The pads' check sees the editor's rows, both tabs, before anything is applied.
    void safetyOfTheRows()
    {
        Fixture f;
        // The two herbs of the forbidden pair are put in different tabs, so a check that looked at
        // each tab alone would find nothing.
        f.editor.setFormula("1,麻黄,9,g|10,甘草,6,g", "麻黄汤");
        f.editor.setSecondFormula("11,甘遂,1,g", "十枣汤");
        const QList<SafetyWarning> warnings = SafetyChecker(f.rules, f.catalogue, f.aliases).check(f.editor.herbsForCheck(), {});
        // Searched by kind, as the check may give other warnings besides this one.
        const auto pair = std::find_if(warnings.begin(), warnings.end(), [](const SafetyWarning &w) { return w.kind == SafetyWarning::Kind::Incompatible18; });
        QVERIFY(pair != warnings.end());
        QCOMPARE(pair->herbs, (QStringList{"甘草", "甘遂"}));
        // Each place is a tab counted from 1 and a row counted from 0: 甘草 is the second row of tab
        // 1 and 甘遂 the first of tab 2.
        QCOMPARE(pair->rows, (QList<std::pair<int, int>>{{1, 1}, {2, 0}}));
    }
};

// Runs with a QCoreApplication only, so these tests need no display and must not create widgets.
QTEST_GUILESS_MAIN(TestFormulaEditor)
#include "tst_formulaeditor.moc"
