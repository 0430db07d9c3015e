/*
 * Drives the assisted inquiry by emitting the signals of its labels and tiles and by calling the
 * presenter, and saves a picture at each stage. shootOptions is one fixed sequence on one
 * logged-in workstation, so later stages build on earlier ones: the follow-up window is requested
 * from a tile ticked before. Success is carried in one flag; once it is false the later saves are
 * skipped, while tabs are still switched and popups still hidden. The helpers find widgets by
 * object name or type, and a missing tile or window is reported on stderr.
 */
#include "Shots.h"

#include "app/TMainWinFrm.h"
#include "app/Workstation.h"
#include "consult/ConsultationPresenter.h"
#include "consult/ui/TSelSymFra.h"
#include "consult/ui/TSymOptionFrm.h"
#include "session/ClinicSession.h"
#include "widgets/ClickLabel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

#include <cstdio>

// The assisted inquiry after the demo login: the "问诊" and "舌象" option pages
// with findings ticked (some entered by the search), the follow-up window, a
// tongue picture, the knowledge lookup's list and a local explanation page.
namespace {

TSymOptionFrm *page(TMainWinFrm &main, const QString &tab)
{
    // The sheet is found by object name first and the form by type inside it, because a search by
    // type from the main window could return the form of another tab.
    QWidget *sheet = main.findChild<QWidget *>(tab);
    return sheet ? sheet->findChild<TSymOptionFrm *>() : nullptr;
}

// A tile of the page, whether or not its tab is the one shown.
TSelSymFra *tile(TSymOptionFrm *panel, const QString &name)
{
    for (TSelSymFra *tile : panel->findChildren<TSelSymFra *>()) {
        // isHidden tells about the tile's own state, not its parents', so a tile on a tab in the
        // background is accepted; isVisible would reject it.
        if (tile->name() == name && !tile->isHidden())
            return tile;
    }
    std::fprintf(stderr, "screenshots: no option %s\n", qUtf8Printable(name));
    return nullptr;
}

bool tick(TSymOptionFrm *panel, const QStringList &names)
{
    for (const QString &name : names) {
        TSelSymFra *t = tile(panel, name);
        if (!t)
            return false;
        // Names are ticked in order, so a missing one ends the loop with the earlier ones already
        // ticked.
        Q_EMIT t->findChild<ClickLabel *>(QStringLiteral("lblName"))->clicked();
    }
    return true;
}

QWidget *shown(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // The visibility test matters because a window that was opened and hidden again can still
        // be among the top-level widgets.
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    std::fprintf(stderr, "screenshots: no window %s\n", qUtf8Printable(name));
    return nullptr;
}

void openTab(TMainWinFrm &main, const QString &title)
{
    // The title is the label's object name, such as pnlTit4, not the text it shows.
    Q_EMIT main.findChild<ClickLabel *>(title)->clicked();
}

// Enter on the lookup's entry of that name.
bool choose(TMainWinFrm &main, const QString &name)
{
    auto *list = main.findChild<QListView *>(QStringLiteral("lstS1"));
    // The search starts at the first row and stops after one hit. The match is exact, so 麻黄 would
    // not find 麻黄汤.
    const QModelIndexList found = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    list->setCurrentIndex(found.first());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent returns after the list has handled the key, so a caller can look for the opened
    // window at once. The current index has to be set before, as it tells the list which entry is
    // meant.
    QApplication::sendEvent(list, &enter);
    return true;
}

} // namespace

bool shootOptions(ShotSheet &sheet)
{
    DemoWorkstation demo;
    if (!demo.ready())
        return false;
    Workstation &workstation = demo.workstation();
    TMainWinFrm &main = workstation.mainWindow();
    ConsultationPresenter &presenter = workstation.consultation();
    workstation.session().setPatient({0, QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("41")});
    main.resize(1366, 768);
    main.showOrderPage(TMainWinFrm::OrderPage::AssistedInquiry);

    // 恶寒 comes from the search; the others are ticked on the page.
    presenter.searchFindings(QStringLiteral("恶寒"));
    // Index 0 is the first hit of the search just run, so the two calls belong together in this
    // order.
    presenter.chooseResult(0);
    openTab(main, QStringLiteral("pnlTit4"));
    TSymOptionFrm *inquiry = page(main, QStringLiteral("tsSym"));
    // The null test comes first, so a page that was not found makes the flag false instead of
    // reaching tick.
    bool ok = inquiry && tick(inquiry, {QStringLiteral("发热"), QStringLiteral("无汗"), QStringLiteral("头痛"), QStringLiteral("身痛")});
    ok = ok && sheet.saveAt(&main, QSize(1366, 768), QStringLiteral("options-inquiry-1366x768"));

    openTab(main, QStringLiteral("pnlTit5"));
    TSymOptionFrm *tongue = page(main, QStringLiteral("tsTongue"));
    ok = ok && tongue && tick(tongue, {QStringLiteral("舌淡红"), QStringLiteral("苔薄白")});
    ok = ok && sheet.saveAt(&main, QSize(1920, 1080), QStringLiteral("options-tongue-1920x1080"));

    // While the flag holds, the page was found, so tile gets a valid panel; otherwise no signal is
    // sent.
    if (TSelSymFra *fever = ok ? tile(inquiry, QStringLiteral("发热")) : nullptr)
        Q_EMIT fever->followUpRequested();
    QWidget *followUps = shown(QStringLiteral("HintOptionFrm"));
    ok = ok && followUps && sheet.save(followUps, QStringLiteral("options-followup"));
    // Done even when the save failed, so the popup does not stay open during the next steps.
    if (followUps)
        followUps->hide();

    if (TSelSymFra *pale = ok ? tile(tongue, QStringLiteral("舌淡胖")) : nullptr)
        Q_EMIT pale->pictureRequested();
    QWidget *picture = shown(QStringLiteral("TTonguePicFrm"));
    ok = ok && picture && sheet.save(picture, QStringLiteral("options-tongue-picture"));
    if (picture)
        picture->hide();

    main.findChild<QLineEdit *>(QStringLiteral("edtS"))->setText(QStringLiteral("麻黄"));
    ok = ok && sheet.saveAt(&main, QSize(1366, 768), QStringLiteral("options-lookup-1366x768"));

    ok = ok && choose(main, QStringLiteral("麻黄汤"));
    QWidget *explanation = shown(QStringLiteral("TKnowledgePageFrm"));
    ok = ok && explanation && sheet.save(explanation, QStringLiteral("options-page-formula"));
    main.findChild<QLineEdit *>(QStringLiteral("edtS"))->setText(QStringLiteral("风寒束表"));
    // This saves the window found for the first entry, so both explanations have to appear in the
    // same window object.
    ok = ok && choose(main, QStringLiteral("风寒束表证")) && sheet.save(explanation, QStringLiteral("options-page-syndrome"));
    return ok;
}
