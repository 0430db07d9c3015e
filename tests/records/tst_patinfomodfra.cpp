// A row of the patient search list: what it shows of a patient, its size and
// button, and the visit it asks for.
#include "records/ui/TPatInfoModFra.h"
#include "support/Widgets.h"
#include "widgets/Look.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class TestPatInfoModFra : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The look must be in place before a row is built, since the test checks font sizes and the
    // button's colour.
    void initTestCase() { look::apply(*qApp); }

    void showsPatientAndAsksForVisit()
    {
        TPatInfoModFra row;
        row.setPatient({QStringLiteral("41"), QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("36"),
                        QStringLiteral("13800001234"), QStringLiteral("城关镇1号")});
        // A child widget counts as visible only once its parent is shown, so this comes before the
        // isVisible checks.
        row.show();
        QCOMPARE(row.size(), QSize(600, 40));
        QStringList shown;
        for (const char *name : {"lblName", "lblGender", "lblAge", "lblTel"}) {
            auto *label = child<QLabel>(&row, QLatin1String(name));
            QVERIFY(label->isVisible());
            QCOMPARE(label->font().pixelSize(), 12);
            shown << label->text();
        }
        QCOMPARE(shown, QStringList({"张三", "男", "36", "13800001234"}));

        auto *button = child<QLabel>(&row, QStringLiteral("pnlBtnJZ"));
        QCOMPARE(button->text(), QStringLiteral("就诊"));
        QCOMPARE(button->font().pixelSize(), 12);
        // The button ends 20 pixels before the right edge, so x is 480. With 5 pixels above and
        // below, its 30 fill the row's 40.
        QCOMPARE(button->geometry(), QRect(600 - 20 - 100, 5, 100, 30));
        QCOMPARE(button->grab().toImage().pixelColor(10, 15), look::palette::Button);

        // The spy must be connected before the click, or the signal would be missed.
        QSignalSpy visit(&row, &TPatInfoModFra::visitRequested);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(visit.count(), 1);
        QCOMPARE(row.patient().patId, QStringLiteral("41"));
        // The address has no label among the four checked, yet the row must keep it for whoever
        // handles the visit.
        QCOMPARE(row.patient().address, QStringLiteral("城关镇1号"));
    }
};

QTEST_MAIN(TestPatInfoModFra)
#include "tst_patinfomodfra.moc"
