// A herb row of the prescription pad: its boxes, the delete image under the
// pointer, clearing, and the edits and clicks it reports.
#include "rx/ui/THerbModFra.h"
#include "support/Widgets.h"
#include "widgets/Look.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class TestHerbModFra : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other tests, so the rows they build and measure already have the
    // application's look.
    void initTestCase() { look::apply(*qApp); }

    void boxes()
    {
        THerbModFra row;
        // A widget counts as visible only when its window is shown. Without this call the check
        // below that the image is hidden would pass for any row.
        row.show();
        QCOMPARE(row.size(), QSize(220, 50));
        QCOMPARE(child<QLineEdit>(&row, QStringLiteral("edtName"))->placeholderText(), QStringLiteral("输入中药名"));
        QCOMPARE(child<QLineEdit>(&row, QStringLiteral("edtDosage"))->placeholderText(), QStringLiteral("剂量"));
        QCOMPARE(child<QLabel>(&row, QStringLiteral("lblUnit"))->text(), QStringLiteral("g"));
        QVERIFY(child(&row, QStringLiteral("pnlHerbName"))->isAncestorOf(child(&row, QStringLiteral("edtName"))));
        QVERIFY(child(&row, QStringLiteral("pnlDosage"))->isAncestorOf(child(&row, QStringLiteral("edtDosage"))));
        // The delete image lies inside the unit label, so hiding that label would hide the image
        // too.
        QVERIFY(child(&row, QStringLiteral("lblUnit"))->isAncestorOf(child(&row, QStringLiteral("imgDel"))));
        QVERIFY(!child(&row, QStringLiteral("imgDel"))->isVisible());
    }

    void deleteImageOnlyOverNamedRow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        QTest::newRow("named") << QStringLiteral("甘草") << true;
        QTest::newRow("empty") << QString() << false;
    }
    void deleteImageOnlyOverNamedRow()
    {
        QFETCH(QString, name);
        QFETCH(bool, shown);
        THerbModFra row;
        // The name is set before the pointer enters, and it alone decides whether the image
        // appears: 甘草 shows it, an empty name does not. Leaving hides it in both cases.
        row.setName(name);
        row.show();
        QWidget *imgDel = child(&row, QStringLiteral("imgDel"));
        pointerEnters(&row);
        QCOMPARE(imgDel->isVisible(), shown);
        pointerLeaves(&row);
        QVERIFY(!imgDel->isVisible());
    }

    void deleteClickAndClear()
    {
        THerbModFra row;
        // Every property gets a value that differs from an empty row's, so that the checks after
        // Clear can tell what was wiped from what was kept.
        row.setOrderTag(2);
        row.setHerbId(QStringLiteral("12"));
        row.setName(QStringLiteral("甘草"));
        row.setDose(QStringLiteral("6"));
        row.setPrice(Money::fromFen(350));
        row.show();
        QWidget *imgDel = child(&row, QStringLiteral("imgDel"));
        pointerEnters(&row);
        QVERIFY(imgDel->isVisible());

        // The spy has to exist before the click, since it records only signals emitted after its
        // construction.
        QSignalSpy deleted(&row, &THerbModFra::deleteClicked);
        QTest::mouseClick(imgDel, Qt::LeftButton);
        QCOMPARE(deleted.count(), 1);

        // Clear empties name, dose and herb id and hides the image although the pointer has not
        // left. The unit, the price of 350 fen and the order tag 2 stay, so a caller must not take
        // a cleared row's price for zero.
        row.Clear();
        QVERIFY(!imgDel->isVisible());
        QCOMPARE(child<QLineEdit>(&row, QStringLiteral("edtName"))->text(), QString());
        QCOMPARE(child<QLineEdit>(&row, QStringLiteral("edtDosage"))->text(), QString());
        QCOMPARE(row.herbId(), QString());
        QCOMPARE(child<QLabel>(&row, QStringLiteral("lblUnit"))->text(), QStringLiteral("g"));
        QCOMPARE(row.price(), Money::fromFen(350));
        QCOMPARE(row.orderTag(), 2);

        // Naming the row again while the pointer is still over it brings the image back.
        row.setName(QStringLiteral("桂枝"));
        QVERIFY(imgDel->isVisible());
    }

    void typedEditsAreReported()
    {
        THerbModFra row;
        row.show();
        QSignalSpy names(&row, &THerbModFra::nameEdited);
        QSignalSpy doses(&row, &THerbModFra::doseEdited);
        // Keys arrive one at a time and each reports the whole text so far: "g", then "gc", which
        // makes two signals with "gc" in the last.
        QTest::keyClicks(child(&row, QStringLiteral("edtName")), QStringLiteral("gc"));
        QTest::keyClicks(child(&row, QStringLiteral("edtDosage")), QStringLiteral("10"));
        QCOMPARE(names.count(), 2);
        QCOMPARE(names.last().first().toString(), QStringLiteral("gc"));
        QCOMPARE(doses.last().first().toString(), QStringLiteral("10"));

        // What the pad fills in is not an edit.
        row.setName(QStringLiteral("甘草"));
        row.setDose(QStringLiteral("6"));
        QCOMPARE(names.count(), 2);
        QCOMPARE(doses.count(), 2);
        QCOMPARE(row.name(), QStringLiteral("甘草"));
        QCOMPARE(row.dose(), QStringLiteral("6"));
    }
};

// The row is a widget and initTestCase uses qApp, so this main creates a full QApplication, unlike
// the guiless variant.
QTEST_MAIN(TestHerbModFra)
#include "tst_herbmodfra.moc"
