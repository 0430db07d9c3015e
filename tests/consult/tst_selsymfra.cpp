// The finding chip: its name and colours as a normal and as the primary
// finding, its size, and the requests it passes on to its owner.
#include "consult/ui/TSelSymFra.h"
#include "support/Widgets.h"
#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Compares each pixel exactly, alpha included, so the blended edge pixels of smoothed glyphs do
// not count: a colour is found only where it is painted at full strength. An empty image has no
// rows and gives false.
bool holdsColour(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    // Reached only after the whole image was scanned, which is what lets the caller's negated
    // check prove a colour absent.
    return false;
}

} // namespace

class TestSelSymFra : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so each chip below is built with the application's look
    // already in place.
    void initTestCase() { look::apply(*qApp); }

    void colours_data()
    {
        QTest::addColumn<bool>("primary");
        QTest::addColumn<QColor>("shape");
        QTest::addColumn<QColor>("name");
        // The name colour of the opposite state. Checking that it is absent catches a chip that
        // changed its fill but kept the old text colour.
        QTest::addColumn<QColor>("notName");
        QTest::newRow("normal") << false << look::palette::WorkArea << look::palette::Text << look::palette::Current;
        QTest::newRow("primary") << true << look::palette::Panel << look::palette::Current << look::palette::Text;
    }
    void colours()
    {
        QFETCH(bool, primary);
        QFETCH(QColor, shape);
        QFETCH(QColor, name);
        QFETCH(QColor, notName);
        TSelSymFra chip;
        chip.setName(QStringLiteral("头痛"));
        // Puts the chip in the opposite state first. The normal row goes primary and then back, so
        // it does not merely test the colours a new chip starts with.
        chip.setPrimary(!primary);
        chip.setPrimary(primary); // the state can be taken back
        chip.show();
        // The label pads the name with one space on each side, so its text is not the bare name
        // passed to setName.
        QCOMPARE(child<QLabel>(&chip, QStringLiteral("lblName"))->text(), QStringLiteral(" 头痛 "));

        auto *shp = child(&chip, QStringLiteral("shp"));
        // grab() renders the widget together with its children, so the image holds both the fill
        // and the glyphs of the name.
        const QImage image = shp->grab().toImage();
        // Samples the fill three pixels in from the left edge at half height, where the name's
        // leading space keeps glyphs away.
        QCOMPARE(image.pixelColor(3, image.height() / 2), shape);
        QVERIFY(holdsColour(image, name));
        QVERIFY(!holdsColour(image, notName));
    }

    void sizedToItsNameAndImages()
    {
        TSelSymFra chip;
        chip.setName(QStringLiteral("头痛"));
        chip.show();
        auto *lblName = child<QLabel>(&chip, QStringLiteral("lblName"));
        const int shortWidth = chip.width();
        // The text is measured with its padding spaces, so a label that passes cuts off neither
        // the name nor its margins.
        QVERIFY(lblName->width() >= lblName->fontMetrics().horizontalAdvance(lblName->text()));

        chip.setName(QStringLiteral("头痛欲裂伴恶心呕吐"));
        // Retries while events are processed, because the new width may arrive only after setName
        // has returned.
        QTRY_VERIFY(chip.width() > shortWidth);
        QVERIFY(lblName->width() >= lblName->fontMetrics().horizontalAdvance(lblName->text()));

        // Taken after the longer name has settled, so any further growth can come only from the
        // two images.
        const int nameOnly = chip.width();
        chip.setFollowUpShown(true);
        chip.setPicturesShown(true);
        QTRY_VERIFY(chip.width() > nameOnly);
        // The coloured shape must keep up with the chip, or the added images would stand outside
        // it.
        QCOMPARE(child(&chip, QStringLiteral("shp"))->width(), chip.width());
    }

    void requests()
    {
        TSelSymFra chip;
        chip.setName(QStringLiteral("淡红舌"));
        chip.show();
        auto *imgAdd = child<ClickLabel>(&chip, QStringLiteral("imgAdd"));
        auto *imgAdd1 = child<ClickLabel>(&chip, QStringLiteral("imgAdd1"));
        auto *imgHelp = child<ClickLabel>(&chip, QStringLiteral("imgHelp"));
        // The chip is shown before this check because children of a hidden parent never report
        // themselves visible, and the check would then pass whatever their state.
        QVERIFY(!imgAdd->isVisible() && !imgAdd1->isVisible() && !imgHelp->isVisible());

        QSignalSpy clicked(&chip, &TSelSymFra::clicked);
        // The click goes to the name label, not the chip itself, so this also proves that the
        // label hands its clicks on.
        QTest::mouseClick(child(&chip, QStringLiteral("lblName")), Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);

        // Follow-up options: the image changes under the pointer and its click asks for them.
        chip.setFollowUpShown(true);
        QVERIFY(imgAdd->isVisible());
        QCOMPARE(imgAdd->toolTip(), QStringLiteral("查看问诊提示"));
        // Entering swaps two labels instead of changing one picture: imgAdd hides and imgAdd1
        // takes its place, which is why the click below goes to imgAdd1.
        pointerEnters(imgAdd);
        QVERIFY(imgAdd1->isVisible());
        QVERIFY(!imgAdd->isVisible());
        QCOMPARE(imgAdd1->toolTip(), QStringLiteral("点击查看问诊提示"));
        QSignalSpy followUp(&chip, &TSelSymFra::followUpRequested);
        QTest::mouseClick(imgAdd1, Qt::LeftButton);
        QCOMPARE(followUp.count(), 1);
        // Still the one click on the name: a click on an image makes its own request and does not
        // count as a click on the chip as well.
        QCOMPARE(clicked.count(), 1);
        // The leave event goes to imgAdd1, as that is the label under the pointer after the swap.
        pointerLeaves(imgAdd1);
        QVERIFY(imgAdd->isVisible());
        QVERIFY(!imgAdd1->isVisible());

        chip.setPicturesShown(true);
        QVERIFY(imgHelp->isVisible());
        QCOMPARE(imgHelp->toolTip(), QStringLiteral("查看舌象图片"));
        QSignalSpy pictures(&chip, &TSelSymFra::pictureRequested);
        QTest::mouseClick(imgHelp, Qt::LeftButton);
        QCOMPARE(pictures.count(), 1);
        QCOMPARE(clicked.count(), 1);
    }

    void popupMenuRemoves()
    {
        TSelSymFra chip;
        chip.setName(QStringLiteral("头痛"));
        chip.show();
        QSignalSpy removed(&chip, &TSelSymFra::removeRequested);
        QStringList entries;
        // Queued before the event is sent, because the menu holds up sendEvent until it closes;
        // the timer fires inside the menu's own event loop. Capturing locals by reference works
        // because the callback runs before this function goes on.
        QTimer::singleShot(0, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // A failure here leaves only the lambda; entries then stays empty and the comparison
            // after sendEvent fails too.
            QVERIFY(menu);
            for (const QAction *action : menu->actions())
                entries << action->text();
            // actionGeometry is in the menu's coordinates, as mouseClick expects. Choosing the
            // entry also closes the menu, which lets sendEvent return.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().first()).center());
        });
        auto *lblName = child(&chip, QStringLiteral("lblName"));
        QContextMenuEvent event(QContextMenuEvent::Mouse, lblName->rect().center(), lblName->mapToGlobal(lblName->rect().center()));
        QApplication::sendEvent(lblName, &event);
        // Compares the whole list, so an additional entry fails the test just as a missing one
        // does.
        QCOMPARE(entries, QStringList{QStringLiteral("删除")});
        QCOMPARE(removed.count(), 1);
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestSelSymFra)
#include "tst_selsymfra.moc"
