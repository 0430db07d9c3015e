// The option pages, the follow-up window and the tongue pictures, driven
// through their widgets over the knowledge base built from kb/.
#include "consult/ConsultationPresenter.h"
#include "consult/OptionPageModel.h"
#include "consult/TonguePictures.h"
#include "consult/ui/OptionPanels.h"
#include "consult/ui/THintOptionFrm.h"
#include "consult/ui/TSelSymFra.h"
#include "consult/ui/TSymOptionFrm.h"
#include "consult/ui/TTonguePicFrm.h"
#include "data/DbConnection.h"
#include "support/KnowledgeWorld.h"
#include "support/RecordingMessages.h"
#include "support/Widgets.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using analysis::Area;

namespace {

// The option pages of a consultation in one shown window.
struct Pages
{
    // The presenter and the panels depend on members declared before them, so the order at the end
    // of the struct matters. The gender is a parameter because options can be refused for
    // contradicting it.
    explicit Pages(testsupport::KnowledgeWorld &world, const QString &gender = QStringLiteral("男"))
        : presenter(world.session())
        , panels(world.session(), presenter, &window)
    {
        world.session().setPatient({0, QStringLiteral("王五"), gender, QStringLiteral("30")});
        // The consultation screen shows these; here they are kept.
        QObject::connect(&presenter, &ConsultationPresenter::notice, &window, [this](const QString &text) { notices << text; });
        // The layout starts empty; page() adds each option page to it when a test first asks for
        // one.
        new QVBoxLayout(&window);
        window.resize(900, 600);
        // A widget counts as visible only if its window is shown, and tile() skips what is not
        // visible, so the window is shown before any page is made.
        window.show();
    }

    // Returns the page of this category and creates it at the first request only, so a test may
    // ask repeatedly and get the same widget. The show() makes a new page visible at once, with no
    // pass of the event loop needed before its tiles are searched.
    TSymOptionFrm *page(const QString &className)
    {
        TSymOptionFrm *panel = panels.page(className);
        if (!panel) {
            panel = panels.createPage(className);
            window.layout()->addWidget(panel);
            panel->show();
        }
        return panel;
    }

    // Finds a tile by the name it shows, among the visible ones only. If there is none it warns
    // and returns null, which a caller must not pass to click().
    static TSelSymFra *tile(const QWidget *panel, const QString &name)
    {
        for (TSelSymFra *tile : panel->findChildren<TSelSymFra *>()) {
            if (tile->name() == name && tile->isVisible())
                return tile;
        }
        qWarning() << "no tile" << name;
        return nullptr;
    }

    // The click is aimed at the name label inside the tile and not at the tile itself.
    static void click(TSelSymFra *tile) { QTest::mouseClick(child<QLabel>(tile, QStringLiteral("lblName")), Qt::LeftButton); }

    // Gives the labels in the order the area holds them, read from the model and not from the
    // ticks, so a test can compare the two.
    QStringList entered(Area area) const
    {
        QStringList labels;
        for (const analysis::Finding &f : presenter.findings().area(area))
            labels << f.label;
        return labels;
    }

    QWidget window;
    ConsultationPresenter presenter;
    OptionPanels panels;
    // Notices reach this list through the presenter's signal and are kept apart from the messages
    // that RecordingMessages collects; the tests check both when nothing may be said.
    QStringList notices;
};

// A heading is a row with a title text and the id 0. An option is the reverse: an empty title and
// an id of its own.
OptionRow title(const QString &text) { return {text, 0}; }
// The fields are filled by position, so a change to the order in OptionRow has to be followed
// here. Class and tongTag are parameters because together they decide whether an option offers
// pictures.
OptionRow option(qint64 id, const QString &name, const QString &classId = QStringLiteral("1"), const QString &tongTag = QStringLiteral("0"))
{
    return {{}, id, name, QStringLiteral("3"), {}, QStringLiteral("0"), tongTag, classId};
}

} // namespace

class TestOptionPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { testsupport::addServerRows(); }

    // A page reads 150 rows, titles included, from a category of 160 (the
    // category named by a bound value, quote and all).
    void pageShowsItsFirst150Rows()
    {
        CY_KNOWLEDGE_WORLD(world);
        const QString className = QStringLiteral("测'试");
        {
            // The rows are written through a connection of the test's own, whose handle goes out
            // of scope before the model reads them.
            auto local = DbConnection::localSqlite(world.server().paths().localSqliteFile(), false);
            QString error;
            QVERIFY2(local->open(&error), qPrintable(error));
            for (int i = 1; i <= 160; ++i) {
                // Rows 1, 11, 21 and so on up to 151 are titles, 16 of the 160. The first 150 rows
                // thus hold 15 titles and 135 options.
                const bool isTitle = i % 10 == 1;
                // Option names are stored encrypted and titles in plain text, as the model expects
                // to read them. A title gets symId 0, an option 5000 plus its row number.
                const Result<int> written = local->write(
                    Sql(QStringLiteral("INSERT INTO symptom_option (class, aid, title, symId, name2, gender, mutex, classId, childTag, tongTag) "
                                       "VALUES (?, ?, ?, ?, ?, '3', '', 1, '0', '0')"),
                        {className, i, isTitle ? QStringLiteral("组%1").arg(i) : QString(), isTitle ? 0 : 5000 + i,
                         isTitle ? QString() : world.cipher().EnCrypt(QStringLiteral("项%1").arg(i))}));
                QVERIFY(written);
            }
        }
        ConsultationPresenter presenter(world.session());
        OptionPageModel model(world.session(), presenter.findings());
        QVERIFY(model.GetSymptom(className));
        QCOMPARE(model.rowCount(), 150);
        QCOMPARE(model.item(0).kind, OptionPageModel::Kind::Title);
        QCOMPARE(model.item(0).text, QStringLiteral("组1"));
        // The last item is row 150, an option since 150 % 10 is 0. Its readable name shows that it
        // was decrypted, and its id is 5000 + 150.
        QCOMPARE(model.item(149).text, QStringLiteral("项150"));
        QCOMPARE(model.item(149).option.id, QStringLiteral("5150"));
    }

    void titlesOptionsAndSkippedRows()
    {
        CY_KNOWLEDGE_WORLD(world);
        ConsultationPresenter presenter(world.session());
        OptionPageModel model(world.session(), presenter.findings());
        // The rows skip the database and go straight to setRows(). They include an option before
        // any title, which is kept, and one with the id -1, which is dropped.
        QList<OptionRow> rows{option(1, QStringLiteral("无题之项")), title(QStringLiteral("寒热")), option(2, QStringLiteral("恶寒")),
                              option(-1, QStringLiteral("不显示")), option(3, QStringLiteral("舌淡红"), QStringLiteral("5"), QStringLiteral("1")),
                              option(4, QStringLiteral("舌红"), QStringLiteral("5")), option(5, QStringLiteral("发热"), QStringLiteral("1"), QStringLiteral("1"))};
        // With 寒热 before them these make 26 titles, six more than are shown.
        for (int i = 0; i < 25; ++i)
            rows << title(QStringLiteral("标题%1").arg(i));
        model.setRows(rows);
        QStringList shown;
        for (const OptionPageModel::Item &item : model.items())
            shown << (item.kind == OptionPageModel::Kind::Title ? QStringLiteral("T:") : QStringLiteral("O:")) + item.text;
        QCOMPARE(shown.mid(0, 6), QStringList({"O:无题之项", "T:寒热", "O:恶寒", "O:舌淡红", "O:舌红", "O:发热"}));
        // 20 titles at most: the heading of the mix and 19 of the others.
        QCOMPARE(shown.size(), 6 + 19);
        // The 20 titles are 寒热 and 标题0 to 标题18; the remaining six are cut off.
        QCOMPARE(shown.last(), QStringLiteral("T:标题18"));
        // Pictures belong to tongue options that have them.
        QVERIFY(model.item(3).pictures);
        // Item 3 has class 5 and tongTag 1 and gets pictures. Item 4 lacks the tag and item 5 has
        // the tag but class 1, so neither condition is enough alone. The positions count shown
        // items, after the row with id -1 was dropped.
        QVERIFY(!model.item(4).pictures);
        QVERIFY(!model.item(5).pictures);
    }

    // Ticks follow the findings, entered by whatever path.
    void optionsShowTheEnteredFindings()
    {
        CY_KNOWLEDGE_WORLD(world);
        RecordingMessages messages;
        Pages p(world);
        // Both pages exist before anything is entered, so the ticks below come from updates and
        // not from the way a page is first filled.
        TSymOptionFrm *inquiry = p.page(QStringLiteral("问诊"));
        TSymOptionFrm *chief = p.page(QStringLiteral("主诉"));
        QCOMPARE(inquiry->className(), QStringLiteral("问诊"));
        QVERIFY(child(inquiry, QStringLiteral("lblSelSymTitle1"))->isVisible());

        // Entered by the search: ticked on the page.
        p.presenter.searchFindings(QStringLiteral("无汗"));
        // The index refers to the result of the search just made, so the two calls belong together
        // in this order.
        p.presenter.chooseResult(0);
        QCOMPARE(p.entered(Area::Symptom), QStringList{QStringLiteral("无汗")});
        QVERIFY(Pages::tile(inquiry, QStringLiteral("无汗"))->isTicked());
        // Its click removes it, the next one enters it again.
        Pages::click(Pages::tile(inquiry, QStringLiteral("无汗")));
        QVERIFY(p.entered(Area::Symptom).isEmpty());
        QVERIFY(!Pages::tile(inquiry, QStringLiteral("无汗"))->isTicked());
        // The tile is looked up anew for each click, so the test does not depend on tiles
        // surviving a change.
        Pages::click(Pages::tile(inquiry, QStringLiteral("无汗")));
        QCOMPARE(p.entered(Area::Symptom), QStringList{QStringLiteral("无汗")});

        // Entered on another page: ticked on every page that offers it.
        Pages::click(Pages::tile(chief, QStringLiteral("恶寒")));
        QVERIFY(Pages::tile(chief, QStringLiteral("恶寒"))->isTicked());
        // Only the tile on the other page was clicked; this page has to learn of the finding from
        // the shared model.
        QVERIFY(Pages::tile(inquiry, QStringLiteral("恶寒"))->isTicked());

        // Cleared: nothing ticked.
        p.presenter.clear();
        QVERIFY(!Pages::tile(inquiry, QStringLiteral("无汗"))->isTicked());
        QVERIFY(!Pages::tile(chief, QStringLiteral("恶寒"))->isTicked());
        // Entering, removing and clearing are all silent: neither way of telling the user was
        // used.
        QVERIFY(messages.shown.isEmpty() && p.notices.isEmpty());

        // Tongue options show the picture image exactly when they have pictures.
        TSymOptionFrm *tongue = p.page(QStringLiteral("舌象"));
        // The image is looked up inside its own tile, because other tiles have one of the same
        // name.
        QVERIFY(Pages::tile(tongue, QStringLiteral("舌淡红"))->findChild<QWidget *>(QStringLiteral("imgHelp"))->isVisible());
        QVERIFY(!Pages::tile(tongue, QStringLiteral("舌体颤动"))->findChild<QWidget *>(QStringLiteral("imgHelp"))->isVisible());
    }

    void genderAndExclusionRefuseAnOption()
    {
        CY_KNOWLEDGE_WORLD(world);
        RecordingMessages messages;
        Pages p(world, QStringLiteral("男"));
        TSymOptionFrm *gynecology = p.page(QStringLiteral("妇科"));
        // The page is offered to a male patient as well; the refusal comes only with the click.
        Pages::click(Pages::tile(gynecology, QStringLiteral("月经先期")));
        QCOMPARE(p.notices, QStringList{QStringLiteral("性别与症状矛盾")});
        // A refused click must leave the tile unticked, otherwise the page would show a finding
        // that the model does not hold.
        QVERIFY(!Pages::tile(gynecology, QStringLiteral("月经先期"))->isTicked());
        QVERIFY(p.entered(Area::Symptom).isEmpty());

        // 汗出 excludes 无汗: the second click changes nothing and says nothing.
        TSymOptionFrm *inquiry = p.page(QStringLiteral("问诊"));
        Pages::click(Pages::tile(inquiry, QStringLiteral("汗出")));
        Pages::click(Pages::tile(inquiry, QStringLiteral("无汗")));
        QCOMPARE(p.entered(Area::Symptom), QStringList{QStringLiteral("汗出")});
        QVERIFY(!Pages::tile(inquiry, QStringLiteral("无汗"))->isTicked());
        // The one notice is still the gender notice from above, so the exclusion added none.
        QCOMPARE(p.notices.size(), 1);
        QVERIFY(messages.shown.isEmpty());
    }

    // The follow-up window is made once and refilled at each opening; however
    // often it opened, a click on an option is one toggle.
    void followUpWindowTogglesOncePerClick()
    {
        CY_KNOWLEDGE_WORLD(world);
        RecordingMessages messages;
        Pages p(world);
        const QString fever = world.findingId(QStringLiteral("发热"));
        const QString cough = world.findingId(QStringLiteral("咳嗽"));
        p.panels.openFollowUps(QStringLiteral("发热"), fever);
        // The window is fetched only after the first opening and is then compared with later ones,
        // to show that it is the same object.
        THintOptionFrm *window = p.panels.followUpWindow();
        p.panels.openFollowUps(QStringLiteral("咳嗽"), cough);
        QCOMPARE(window->title(), QStringLiteral("【咳嗽】问诊提示"));
        QVERIFY(Pages::tile(window, QStringLiteral("干咳")));
        // This third opening returns to the first subject, so the tiles used below come from a
        // refill and those of 咳嗽 must no longer stand in their way.
        p.panels.openFollowUps(QStringLiteral("发热"), fever);
        QCOMPARE(p.panels.followUpWindow(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->title(), QStringLiteral("【发热】问诊提示"));

        // This pointer is used across both clicks, so a change of the findings has to update the
        // tile in place and not rebuild it.
        TSelSymFra *tile = Pages::tile(window, QStringLiteral("壮热"));
        Pages::click(tile);
        QCOMPARE(p.entered(Area::Symptom), QStringList{QStringLiteral("壮热")});
        QVERIFY(tile->isTicked());
        Pages::click(tile);
        QVERIFY(p.entered(Area::Symptom).isEmpty());
        QVERIFY(!tile->isTicked());

        // A follow-up option's own follow-ups open in the same window.
        TSelSymFra *headache = Pages::tile(window, QStringLiteral("头痛"));
        pointerEnters(child<QWidget>(headache, QStringLiteral("imgAdd")));
        // Two images of the tile take part: the pointer enters imgAdd first, then imgAdd1 gets the
        // click. The tile is not used again afterwards, since the window is refilled for 头痛.
        QTest::mouseClick(child<QWidget>(headache, QStringLiteral("imgAdd1")), Qt::LeftButton);
        QCOMPARE(window->title(), QStringLiteral("【头痛】问诊提示"));
        QCOMPARE(p.panels.followUpWindow(), window);
        QVERIFY(messages.shown.isEmpty() && p.notices.isEmpty());
    }

    void tonguePicturesStayInTheirFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        // Names are given without an extension, while the file on disk is 舌淡红.jpg.
        QTest::newRow("picture") << QStringLiteral("舌淡红") << true;
        QTest::newRow("missing") << QStringLiteral("舌红") << false;
        QTest::newRow("up the tree") << QStringLiteral("../secret") << false;
        // This name leaves the folder and returns to a picture that the first row shows, and is
        // refused all the same.
        QTest::newRow("up and back") << QStringLiteral("../tongue/舌淡红") << false;
        QTest::newRow("absolute") << QStringLiteral("ROOT/image/secret") << false;
        QTest::newRow("backslash") << QStringLiteral("..\\secret") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void tonguePicturesStayInTheirFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, shown);
        QTemporaryDir root;
        const AppPaths paths(root.path());
        // An absolute path can be formed only once the temporary folder exists, so the row holds
        // ROOT until here.
        name.replace(QLatin1String("ROOT"), root.path());
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(QDir().mkpath(paths.tonguePicturesDir()));
        QVERIFY(picture.save(QDir(paths.tonguePicturesDir()).filePath(QStringLiteral("舌淡红.jpg"))));
        // The file outside the folder is a valid picture, so its absence on screen cannot come
        // from a file that is missing or unreadable.
        QVERIFY(picture.save(paths.file(QStringLiteral("image/secret.jpg"))));

        QWidget owner;
        // The owner is never shown, yet the window becomes visible, so it has to be a window of
        // its own. It is declared after the owner and destroyed before it.
        TTonguePicFrm window(TonguePictures(paths), &owner);
        // The window opens and keeps the name exactly as given even when no picture is found; only
        // the image stays hidden.
        window.showTongue(name);
        QVERIFY(window.isVisible());
        QCOMPARE(window.title(), name);
        QCOMPARE(window.Tongue(), name);
        QCOMPARE(child(&window, QStringLiteral("imgTongue"))->isVisible(), shown);
    }
};

QTEST_MAIN(TestOptionPages)
#include "tst_optionpages.moc"
