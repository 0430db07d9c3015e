/*
 * Builds the price window's two tabs and wires them to the lists that do the work. The herb list
 * and the therapy list own the table models, read and save the data and raise notices; this code
 * owns only widgets and passes clicks, typed text and menu choices on to them. Results come back
 * through the models, and each list's listed signal then decides whether its refresh button is
 * visible. The herb prices are read by open(), while the therapy list is told whenever its tab
 * becomes current. Both pages must be built before they are added as tabs.
 */
#include "admin/ui/TSetParamFrm.h"

#include "admin/ui/AdminControls.h"
#include "admin/ui/TAddGoodsFrm.h"
#include "data/AppSettings.h"
#include "session/ClinicSession.h"
#include "widgets/ClickLabel.h"
#include "widgets/GridColumns.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TSetParamFrm::TSetParamFrm(ClinicSession &session, QWidget *parent)
    : TBaseFrm(parent)
    , m_session(session)
    , m_herbs(session)
    , m_therapies(session)
{
    setObjectName(QStringLiteral("TSetParamFrm"));
    setTitle(QStringLiteral("收费项目价格维护"));
    setFixedSize(1130, 601);
    pg = new QTabWidget(pnlBaseCenter);
    pg->setObjectName(QStringLiteral("pg"));
    pg->setFont(look::screenFont(14));
    pg->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 150px; height: 35px; }"));
    tsHerbPriceSet = buildHerbPage();
    tsOpePriceSet = buildTherapyPage();
    pg->addTab(tsHerbPriceSet, QStringLiteral("中药价格维护"));
    pg->addTab(tsOpePriceSet, QStringLiteral("针灸价格维护"));
    auto *layout = new QVBoxLayout(pnlBaseCenter);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(pg);
    // Connected after both tabs are added, so the change of current tab caused by the first addTab
    // does not reach this handler. The herb page needs no branch here because open() reads its
    // list.
    connect(pg, &QTabWidget::currentChanged, this, [this] {
        if (pg->currentWidget() == tsOpePriceSet)
            m_therapies.pageShown();
    });
    connect(&m_herbs, &admin::HerbPriceList::notice, this, &ShowMessage);
    connect(&m_therapies, &admin::TherapyPriceList::notice, this, &ShowMessage);
}

QWidget *TSetParamFrm::buildHerbPage()
{
    QWidget *page = adminui::workPage(QStringLiteral("tsHerbPriceSet"));
    sgHerbLst = new QTableView(page);
    adminui::setUpGrid(sgHerbLst, QStringLiteral("sgHerbLst"));
    sgHerbLst->setModel(&m_herbs.model());
    adminui::setWidths(sgHerbLst, {42, 266, 96, 95, 105, 98, 117, 111});
    // Without this policy the grid never emits customContextMenuRequested, and the menu built
    // below would not open.
    sgHerbLst->setContextMenuPolicy(Qt::CustomContextMenu);
    buildHerbMenu();
    edtHerName = adminui::field(QStringLiteral("edtHerName"), page, 260);
    edtHerName->setPlaceholderText(QStringLiteral("药名"));
    pnlSaveherb = adminui::button(QStringLiteral("pnlSaveherb"), QStringLiteral("保存"), page);
    pnlAdd = adminui::button(QStringLiteral("pnlAdd"), QStringLiteral("添加新物品"), page);
    pnlRefresh = adminui::button(QStringLiteral("pnlRefresh"), QStringLiteral("刷新"), page);
    // The refresh button is only a way to retry: it stays hidden until a listed signal arrives
    // with readFailed() true, and a later successful read hides it again.
    pnlRefresh->hide();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(sgHerbLst);
    layout->addWidget(adminui::buttonRow(page, {edtHerName, pnlRefresh}, {pnlAdd, pnlSaveherb}));
    // textEdited fires for the user's typing only, so setting the text from code would not start a
    // search.
    connect(edtHerName, &QLineEdit::textEdited, &m_herbs, &admin::HerbPriceList::search);
    connect(pnlSaveherb, &ClickLabel::clicked, &m_herbs, &admin::HerbPriceList::save);
    connect(pnlAdd, &ClickLabel::clicked, this, &TSetParamFrm::openNewItem);
    connect(pnlRefresh, &ClickLabel::clicked, &m_herbs, &admin::HerbPriceList::listInUse);
    connect(&m_herbs, &admin::HerbPriceList::listed, this, [this] { pnlRefresh->setVisible(m_herbs.readFailed()); });
    return page;
}

// Each menu entry carries one target state and applies it to the grid's current row. The entries
// depend on the popup handler having moved the current row under the mouse first.
void TSetParamFrm::buildHerbMenu()
{
    pmHerb = new QMenu(this);
    pmHerb->setObjectName(QStringLiteral("pmHerb"));
    const auto item = [this](const QString &name, const QString &caption, admin::ItemState state) {
        QAction *action = pmHerb->addAction(caption);
        action->setObjectName(name);
        // The row is looked up when the entry is triggered, not when the menu is built, so it
        // follows the current selection; it is -1 when the grid has no current row. The state is
        // captured by value because the helper's parameter is gone by then.
        connect(action, &QAction::triggered, this, [this, state] { m_herbs.setState(sgHerbLst->currentIndex().row(), state); });
    };
    item(QStringLiteral("N5"), QStringLiteral("启用"), admin::ItemState::InUse);
    item(QStringLiteral("N6"), QStringLiteral("不启用"), admin::ItemState::NotInUse);
    pmHerb->addSeparator();
    item(QStringLiteral("N3"), QStringLiteral("删除"), admin::ItemState::Deleted);
    connect(sgHerbLst, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // A press on a data row makes it the current row first.
        const QModelIndex index = sgHerbLst->indexAt(at);
        // A press below the last row gives an invalid index and leaves the current row as it was,
        // so the menu then acts on the row chosen earlier.
        if (index.isValid())
            sgHerbLst->setCurrentIndex(index);
        // The signal's position is in viewport coordinates, so it is mapped from the viewport;
        // mapping from the grid itself would shift the menu by the height of the header.
        pmHerb->popup(sgHerbLst->viewport()->mapToGlobal(at));
    });
}

QWidget *TSetParamFrm::buildTherapyPage()
{
    QWidget *page = adminui::workPage(QStringLiteral("tsOpePriceSet"));
    sgOpe = new QTableView(page);
    adminui::setUpGrid(sgOpe, QStringLiteral("sgOpe"));
    sgOpe->setModel(&m_therapies.model());
    adminui::setWidths(sgOpe, {42, 249, 142});
    // The three columns add up to 433 pixels, and 20 more leave room beside them, which caps the
    // grid at 453. Change these numbers together with the widths above.
    sgOpe->setMaximumWidth(42 + 249 + 142 + 20);
    auto *note = new QLabel(QStringLiteral("说明：每个穴位的价格相同"), page);
    note->setFont(look::screenFont(14));
    pnlSaveOpe = adminui::button(QStringLiteral("pnlSaveOpe"), QStringLiteral("保存"), page);
    pnlRefreshOpe = adminui::button(QStringLiteral("pnlRefreshOpe"), QStringLiteral("刷新"), page);
    pnlRefreshOpe->hide();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(sgOpe, 1);
    layout->addWidget(note);
    layout->addWidget(adminui::buttonRow(page, {pnlSaveOpe, pnlRefreshOpe}, {}));
    connect(pnlSaveOpe, &ClickLabel::clicked, &m_therapies, &admin::TherapyPriceList::save);
    connect(pnlRefreshOpe, &ClickLabel::clicked, &m_therapies, &admin::TherapyPriceList::load);
    connect(&m_therapies, &admin::TherapyPriceList::listed, this, [this] { pnlRefreshOpe->setVisible(m_therapies.readFailed()); });
    return page;
}

void TSetParamFrm::open()
{
    // Returning from the therapy tab emits currentChanged, but the handler ignores the herb page,
    // so the herbs are read just once, by the next line.
    pg->setCurrentWidget(tsHerbPriceSet);
    m_herbs.listInUse();
}

void TSetParamFrm::showEvent(QShowEvent *event)
{
    TBaseFrm::showEvent(event);
    // The widths from the settings are applied on every show, after the built-in ones given when
    // the page was built.
    SetSgCol(m_session.settings().columnWidths(QStringLiteral("SetParamHerbLst")), sgHerbLst);
    for (ClickLabel *b : findChildren<ClickLabel *>())
        look::roundCorners(b, 5);
}

void TSetParamFrm::openNewItem()
{
    // The dialog is created on first use and kept, so later clicks bring the same instance to the
    // front. As a child of this window it is deleted with it.
    if (!m_addGoods)
        m_addGoods = new TAddGoodsFrm(m_session, this);
    m_addGoods->show();
    m_addGoods->raise();
}
