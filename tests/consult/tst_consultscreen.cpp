// The consultation screen and its result panel driven through their widgets,
// over the knowledge base built from kb/.
#include "consult/ConsultationPresenter.h"
#include "consult/ui/TAiMainFrm.h"
#include "consult/ui/TSelSymFra.h"
#include "consult/ui/TSynFrm.h"
#include "support/KnowledgeWorld.h"
#include "support/RecordingMessages.h"
#include "support/Widgets.h"

#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace {

// The members are built in the order they are declared at the end of the struct, so window and
// presenter exist before the two panels that take them. On the way out the order is reversed: the
// panels are destroyed first and leave their parent window, which therefore never deletes a
// member.
struct Screen
{
    explicit Screen(testsupport::KnowledgeWorld &world)
        : presenter(world.session())
        , consultation(world.session(), presenter, &window)
        , result(presenter, &window)
    {
        world.session().setPatient({0, QStringLiteral("王五"), QStringLiteral("男"), QStringLiteral("30")});
        auto *row = new QHBoxLayout(&window);
        row->addWidget(&consultation, 2);
        row->addWidget(&result, 1);
        window.resize(1366, 700);
        window.show();
        window.activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, and the
        // first test compares it, so the window has to be active before any key is sent.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        search = child<QLineEdit>(&consultation, QStringLiteral("edtSearch"));
        list = child<QListView>(&consultation, QStringLiteral("LstSym"));
    }

    // Types into the finding search (Chinese through the input method) and
    // picks the first entry with the keyboard.
    void typeAndPick(const QString &typed)
    {
        // Key clicks cannot produce Chinese text, so the whole text arrives as one commit string.
        // sendEvent delivers it at once; Down then goes to the search field and Return to the
        // list, which takes its current entry.
        search->setFocus();
        QInputMethodEvent input;
        input.setCommitString(typed);
        QApplication::sendEvent(search, &input);
        QTest::keyClick(search, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    }

    // Reads the names as the chips show them, trailing punctuation included, from the panel with
    // this object name. Hidden chips are left out, so an area that shows none gives an empty list.
    QStringList chips(const QString &panel) const
    {
        QStringList names;
        for (const TSelSymFra *chip : child(&consultation, panel)->findChildren<TSelSymFra *>()) {
            if (chip->isVisible())
                names << chip->name();
        }
        return names;
    }

    QWidget window;
    ConsultationPresenter presenter;
    TAiMainFrm consultation;
    TSynFrm result;
    QLineEdit *search;
    QListView *list;
};

} // namespace

class TestConsultScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, before the first test function. Global data rows set up here make
    // every test function run once for each row.
    void initTestCase_data() { testsupport::addServerRows(); }

    void typedFindingsBecomeChipsAndCards()
    {
        CY_KNOWLEDGE_WORLD(world);
        RecordingMessages messages;
        Screen s(world);
        QWidget *popup = child(&s.consultation, QStringLiteral("pnlSearch"));

        // "EH" offers 恶寒 first among the findings whose initials hold it.
        s.search->setFocus();
        // The popup and its first entry are read directly after the last key, so the search has to
        // answer within the key event and ignore case.
        QTest::keyClicks(s.search, QStringLiteral("eh"));
        QVERIFY(popup->isVisible());
        QCOMPARE(s.list->model()->index(0, 0).data().toString(), QStringLiteral("恶寒"));
        QTest::keyClick(s.search, Qt::Key_Escape);
        QVERIFY(!popup->isVisible());
        QVERIFY(s.search->text().isEmpty());

        s.typeAndPick(QStringLiteral("恶寒"));
        QCOMPARE(s.chips(QStringLiteral("pnlSym")), QStringList{QStringLiteral("恶寒")});
        QVERIFY(!popup->isVisible());
        // The focus is expected back in the search field after a pick, so that the next finding
        // can be typed without a click.
        QCOMPARE(QApplication::focusWidget(), s.search);

        // The label click makes it the primary finding; the next findings start the analysis.
        auto *chip = s.consultation.findChild<TSelSymFra *>();
        QTest::mouseClick(child<QLabel>(chip, QStringLiteral("lblName")), Qt::LeftButton);
        QCOMPARE(s.presenter.PrimaryId(), world.findingId(QStringLiteral("恶寒")));
        // The chip is looked up again by its object name on every try while the event loop runs.
        // PrimaryId above gets no such wait: the presenter must be right at once.
        QTRY_VERIFY(child<TSelSymFra>(&s.consultation, QStringLiteral("gb_1_1"))->isPrimary());
        // Of these five only 无汗, 身痛 and 头痛 join pnlSym. 苔薄白 and 脉浮紧 go to the tongue and pulse
        // groups, which become visible with them, while the disease group stays hidden because no
        // disease was entered.
        for (const char *name : {"无汗", "身痛", "头痛", "苔薄白", "脉浮紧"})
            s.typeAndPick(QString::fromUtf8(name));
        // Entered findings read as a list, except after one that opens follow-up options (恶寒, 头痛).
        QCOMPARE(s.chips(QStringLiteral("pnlSym")),
                 QStringList({QStringLiteral("恶寒"), QStringLiteral("无汗，"), QStringLiteral("身痛，"), QStringLiteral("头痛")}));
        QVERIFY(child(&s.consultation, QStringLiteral("gbPulse"))->isVisible());
        QVERIFY(child(&s.consultation, QStringLiteral("gbTongue"))->isVisible());
        QVERIFY(!child(&s.consultation, QStringLiteral("gbDisease"))->isVisible());

        QWidget *card = child(&s.result, QStringLiteral("Syn1"));
        QVERIFY(card->isVisible());
        QCOMPARE(child<QLabel>(card, QStringLiteral("lblSyn"))->text(), QStringLiteral("风寒束表证"));
        QCOMPARE(child<QLabel>(card, QStringLiteral("lblPre1"))->text(), QStringLiteral("麻黄汤"));
        // The number of cards is left open: the fifth may be visible only if the analysis gave
        // exactly five.
        QVERIFY(!child(&s.result, QStringLiteral("Syn5"))->isVisible() || s.presenter.result().cards.size() == 5);
        // "评分依据" unfolds why the syndrome scored so.
        auto *why = child<QLabel>(card, QStringLiteral("pnlWhy"));
        QVERIFY(!why->isVisible());
        QTest::mouseClick(child(card, QStringLiteral("lblWhy")), Qt::LeftButton);
        QVERIFY(why->isVisible());
        QVERIFY(why->text().startsWith(QStringLiteral("主诉：恶寒（属本证主症）\n")));
        // The closing total must equal the score of the first card, so the explanation and the
        // ranking cannot drift apart.
        QVERIFY(why->text().endsWith(QStringLiteral("合计：%1").arg(s.presenter.result().cards.first().score)));

        // A click on a formula line: until the prescription editor is there, the user is told.
        QTest::mouseClick(child(card, QStringLiteral("pnlL1")), Qt::LeftButton);
        // The whole list is compared, so this also shows that no entry or click before it raised a
        // message.
        QCOMPARE(messages.shown, QStringList{QStringLiteral("该功能尚未开放")});

        QVERIFY(!child(&s.result, QStringLiteral("lblEmpty"))->isVisible());
        // Clearing hides the card but keeps the widget, which is why the pointer fetched earlier
        // can still be asked afterwards.
        s.consultation.ClearSym();
        QVERIFY(s.chips(QStringLiteral("pnlSym")).isEmpty());
        QVERIFY(!card->isVisible());
        QVERIFY(child(&s.result, QStringLiteral("lblEmpty"))->isVisible());
    }

    void fullAreaIsRefusedWithItsMessage()
    {
        CY_KNOWLEDGE_WORLD(world);
        RecordingMessages messages;
        Screen s(world);
        // The six diseases go straight into the model, with ids 1001 to 1006, and the chips have
        // to follow without a call to the screen. The area is then at its limit of 6, so the
        // disease typed next would be the seventh.
        for (int i = 1; i <= 6; ++i)
            QVERIFY(s.presenter.findings().add({QStringLiteral("8"), QString::number(1000 + i), {}, QStringLiteral("3"),
                                                QStringLiteral("病%1").arg(i)}) == FindingsModel::AddOutcome::Added);
        QCOMPARE(s.chips(QStringLiteral("pnlDisease")).size(), 6);
        s.typeAndPick(QStringLiteral("感冒"));
        QCOMPARE(messages.shown, QStringList{QStringLiteral("疾病数量不能超过6个")});
        QCOMPARE(s.chips(QStringLiteral("pnlDisease")).size(), 6);
    }
};

QTEST_MAIN(TestConsultScreen)
#include "tst_consultscreen.moc"
