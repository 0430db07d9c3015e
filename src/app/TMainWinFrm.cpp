/*
 * Builds a frameless main window with a top bar, a patient strip and stacked order and option
 * pages, into which other screens are docked. The constructor leaves these places empty. The first
 * show event sizes the window, and 10 ms later startupLoading reads the settings, runs the
 * registered builders and starts the loaders, so both must be registered by then. A page's enum
 * value indexes its tab as well as its stacked widget, which ties the lists in buildWorkArea to
 * the enums. m_sizeState stands in for the system's maximised state, and an application-wide event
 * filter sends wheel turns to the current page.
 */
#include "app/TMainWinFrm.h"

#include "app/FunctionMenu.h"
#include "data/AppSettings.h"
#include "widgets/ClickLabel.h"
#include "widgets/GridColumns.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"
#include "widgets/WindowMover.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int TopBarHeight = 50;
const QString DesignVersionText = QStringLiteral("澄砚经方系统 v10");

// The parent owns the widget, so callers keep a plain pointer and do not delete it.
QWidget *area(const QString &name, QWidget *parent, look::Role role = look::Role::WorkArea)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    look::setRole(w, role);
    return w;
}

// The position of a name in pageNames becomes the page index, so the list must follow the order of
// the enum that selects the pages. Each page gets its margin-free layout here; fill() reuses it,
// and buildWorkArea relies on its being a QVBoxLayout.
QStackedWidget *pages(const QString &name, const QStringList &pageNames, QWidget *parent)
{
    auto *stack = new QStackedWidget(parent);
    stack->setObjectName(name);
    look::setRole(stack, look::Role::WorkArea);
    for (const QString &pageName : pageNames) {
        QWidget *page = area(pageName, stack);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(page);
    }
    return stack;
}

// Puts `child` into `place`, filling it.
void fill(QWidget *place, QWidget *child)
{
    // The layout is made on the first call for a place. A second child docked in the same place is
    // therefore stacked below the first and does not replace it.
    if (!place->layout()) {
        auto *layout = new QVBoxLayout(place);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    place->layout()->addWidget(child);
    // Overrides an earlier hide() of the child. Where two children share a place and one must stay
    // hidden, visibility has to be set after this, as dockSchemePanel does.
    child->show();
}

ClickLabel *chromeButton(const QString &name, QWidget *parent, look::Role role = look::Role::Chrome)
{
    auto *button = new ClickLabel(name, {}, parent);
    look::setRole(button, role);
    button->setFixedSize(50, TopBarHeight);
    return button;
}

} // namespace

// The order of the build steps matters: the root layout needs pnlTop and pnlMain, buildMenu uses
// imgSet, and buildLookupPanel connects to edtS. Most widget pointers have no initial value, so
// nothing may read them before their step has run.
TMainWinFrm::TMainWinFrm(ClinicSession &session, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_session(session)
{
    setObjectName(QStringLiteral("TMainWinFrm"));
    setWindowTitle(QStringLiteral("中医智能诊断系统"));
    look::setRole(this, look::Role::Panel);

    buildTopBar();
    buildWorkArea();
    buildMenu();

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The window takes the size of any screen, even one narrower than its parts want.
    root->setSizeConstraint(QLayout::SetNoConstraint);
    root->addWidget(pnlTop);
    root->addWidget(pnlMain, 1);

    // The lookup panel and the loading panel stay out of the root layout, so they can float over
    // the work area. placeOverlays positions them by hand.
    buildLookupPanel();

    pnlLoadData = new StartupLoadPanel(this);
    pnlLoadData->hide();

    // Installed last because eventFilter sees the events of the whole application and reads edtS,
    // pgOper and pg, which must exist by then.
    qApp->installEventFilter(this);
}

TMainWinFrm::~TMainWinFrm() = default;

void TMainWinFrm::buildTopBar()
{
    pnlTop = area(QStringLiteral("pnlTop"), this, look::Role::Chrome);
    pnlTop->setFixedHeight(TopBarHeight);

    imgLogo = new QLabel(pnlTop);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedSize(40, 40);
    imgLogo->setPixmap(look::glyph(look::Glyph::Logo, look::palette::Text, 40));

    lblVer = new QLabel(DesignVersionText, pnlTop);
    lblVer->setObjectName(QStringLiteral("lblVer"));
    lblVer->setFont(look::screenFont(16));

    edtS = new QLineEdit(pnlTop);
    edtS->setObjectName(QStringLiteral("edtS"));
    look::setRole(edtS, look::Role::Field);
    edtS->setPlaceholderText(QStringLiteral("输入汉字或拼音查询证候/方剂/中药"));
    edtS->setFixedSize(320, 32);
    edtS->addAction(QIcon(look::glyph(look::Glyph::Search, look::palette::Text, 18)), QLineEdit::TrailingPosition)
        ->setObjectName(QStringLiteral("imgS"));

    pnlSet = new ClickLabel(QStringLiteral("pnlSet"), {}, pnlTop);
    look::setRole(pnlSet, look::Role::Chrome);
    pnlSet->setFixedSize(140, TopBarHeight);
    imgSet = new ClickLabel(QStringLiteral("imgSet"), {}, pnlSet);
    imgSet->setPixmap(look::glyph(look::Glyph::Menu, look::palette::Text, 22));
    imgSet->setToolTip(QStringLiteral("查看帮助说明"));
    lblSet = new ClickLabel(QStringLiteral("lblSet"), QStringLiteral("功能菜单"), pnlSet);
    lblSet->setFont(look::screenFont(16));
    auto *setLayout = new QHBoxLayout(pnlSet);
    setLayout->setContentsMargins(12, 0, 12, 0);
    setLayout->addWidget(imgSet);
    setLayout->addWidget(lblSet);
    // The click that closes the menu must not reach ☰ again and reopen it.
    imgSet->setAttribute(Qt::WA_NoMouseReplay);
    lblSet->setAttribute(Qt::WA_NoMouseReplay);
    connect(imgSet, &ClickLabel::clicked, this, &TMainWinFrm::openFunctionMenu);
    // Hovering opens the menu as a click does, unless the flag is off. buildMenu's aboutToHide
    // handler clears it when the menu closes under the pointer; leaving the icon sets it again.
    connect(imgSet, &ClickLabel::entered, this, [this] {
        if (m_menuOpensOnHover)
            openFunctionMenu();
    });
    connect(imgSet, &ClickLabel::left, this, [this] { m_menuOpensOnHover = true; });
    connect(lblSet, &ClickLabel::clicked, this, &TMainWinFrm::openFunctionMenu);

    pnlMin = chromeButton(QStringLiteral("pnlMin"), pnlTop);
    pnlMin->setPixmap(look::glyph(look::Glyph::Minimise, look::palette::Text, 18));
    connect(pnlMin, &ClickLabel::clicked, this, &QWidget::showMinimized);

    pnlMAx = chromeButton(QStringLiteral("pnlMAx"), pnlTop);
    imgMax = new ClickLabel(QStringLiteral("imgMax"), {}, pnlMAx);
    imgMax->setPixmap(look::glyph(look::Glyph::Maximise, look::palette::Text, 18));
    imgNoraml = new ClickLabel(QStringLiteral("imgNoraml"), {}, pnlMAx);
    imgNoraml->setPixmap(look::glyph(look::Glyph::Restore, look::palette::Text, 18));
    auto *maxLayout = new QHBoxLayout(pnlMAx);
    maxLayout->setContentsMargins(0, 0, 0, 0);
    maxLayout->addWidget(imgMax, 0, Qt::AlignCenter);
    maxLayout->addWidget(imgNoraml, 0, Qt::AlignCenter);
    // The two images lie on top of pnlMAx, so all three labels are connected to toggleSize.
    // setSizeState shows one image at a time.
    for (ClickLabel *toggle : {pnlMAx, imgMax, imgNoraml})
        connect(toggle, &ClickLabel::clicked, this, &TMainWinFrm::toggleSize);

    pnlClose = chromeButton(QStringLiteral("pnlClose"), pnlTop, look::Role::CloseButton);
    pnlClose->setPixmap(look::glyph(look::Glyph::Close, look::palette::Text, 18));
    connect(pnlClose, &ClickLabel::clicked, this, &QWidget::close);

    auto *layout = new QHBoxLayout(pnlTop);
    layout->setContentsMargins(10, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(imgLogo, 0, Qt::AlignVCenter);
    layout->addSpacing(10);
    layout->addWidget(lblVer, 0, Qt::AlignVCenter);
    layout->addSpacing(30);
    layout->addWidget(edtS, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(pnlSet);
    layout->addWidget(pnlMin);
    layout->addWidget(pnlMAx);
    layout->addWidget(pnlClose);

    // The top bar moves the window only while it does not fill the work area.
    auto *mover = new WindowMover(this, [this] { return m_sizeState == 2; });
    for (QWidget *handle : {pnlTop, static_cast<QWidget *>(imgLogo), static_cast<QWidget *>(lblVer)})
        mover->addHandle(handle);
}

// pnlS1: the knowledge lookup's results under edtS, with the "╳" that closes it.
void TMainWinFrm::buildLookupPanel()
{
    pnlS1 = new QWidget(this);
    pnlS1->setObjectName(QStringLiteral("pnlS1"));
    look::setRole(pnlS1, look::Role::Panel);
    Panel2 = new ClickLabel(QStringLiteral("Panel2"), QStringLiteral("╳"), pnlS1);
    look::setRole(Panel2, look::Role::CloseButton);
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setFixedSize(30, 24);
    auto *layout = new QVBoxLayout(pnlS1);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(Panel2, 0, Qt::AlignRight);
    pnlS1->hide();
    connect(Panel2, &ClickLabel::clicked, this, &TMainWinFrm::Panel2Click);
    // Signal to signal: each change of the text is passed on as lookupEdited, and the receiver
    // decides whether to call showLookupList.
    connect(edtS, &QLineEdit::textChanged, this, &TMainWinFrm::lookupEdited);
}

// Creates the docking places, the tabs and both page stacks. pnlPat, pnlSyn, pnlPr and the bars
// have a fixed height or width, so extra window space goes to pnlAI.
void TMainWinFrm::buildWorkArea()
{
    pnlMain = area(QStringLiteral("pnlMain"), this, look::Role::Panel);
    pnlPat = area(QStringLiteral("pnlPat"), pnlMain);
    pnlPat->setFixedHeight(60);
    pnlAI = area(QStringLiteral("pnlAI"), pnlMain);
    pnlSyn = area(QStringLiteral("pnlSyn"), pnlMain);
    pnlSyn->setFixedWidth(450);
    pnlPr = area(QStringLiteral("pnlPr"), pnlMain);
    pnlPr->setFixedHeight(350);

    // The prescription bar: five tabs, the marker strip and the four action buttons.
    pnlPrBar = area(QStringLiteral("pnlPrBar"), pnlPr);
    pnlPrBar->setFixedHeight(50);
    auto *barLayout = new QHBoxLayout(pnlPrBar);
    barLayout->setContentsMargins(5, 0, 10, 0);
    barLayout->setSpacing(10);
    const QList<std::pair<QString, QString>> tabs{{QStringLiteral("pnlPR1"), QStringLiteral("处方")},
                                                  {QStringLiteral("pnlPr2"), QStringLiteral("方剂1")},
                                                  {QStringLiteral("pnlPr3"), QStringLiteral("成方")},
                                                  {QStringLiteral("pnlPr4"), QStringLiteral("针灸")},
                                                  {QStringLiteral("pnlPr5"), QStringLiteral("辅助问诊")}};
    // i is at once the position in arrPnlPr, the OrderPage value and the page index in pgOper.
    // Adding or moving a tab means changing the enum and the names given to pgOper in the same
    // way.
    for (int i = 0; i < tabs.size(); ++i) {
        auto *tab = new ClickLabel(tabs[i].first, tabs[i].second, pnlPrBar);
        look::setRole(tab, look::Role::Tab);
        tab->setFont(look::screenFont(16));
        tab->setFixedSize(96, 32);
        tab->setProperty("tag", i + 1);
        arrPnlPr << tab;
        barLayout->addWidget(tab, 0, Qt::AlignVCenter);
        connect(tab, &ClickLabel::clicked, this, [this, i] { showOrderPage(OrderPage(i)); });
    }
    // The second pad's tab appears when a second formula group is added.
    arrPnlPr[1]->hide();
    barLayout->addStretch(1);
    const QList<std::tuple<QString, QString, QString>> actions{
        {QStringLiteral("imgBtnClear"), QStringLiteral("清空"), QStringLiteral("清空数据")},
        {QStringLiteral("imgBtnBL"), QStringLiteral("病历"), QStringLiteral("查看以往病历")},
        {QStringLiteral("imgBtnComp"), QStringLiteral("保存"), QStringLiteral("保存")},
        {QStringLiteral("imgBtnPRT"), QStringLiteral("打印"), QStringLiteral("方剂打印")}};
    for (const auto &[name, caption, hint] : actions) {
        auto *button = new ClickLabel(name, caption, pnlPrBar);
        look::setRole(button, look::Role::Button);
        button->setFixedSize(50, 40);
        button->setToolTip(hint);
        barLayout->addWidget(button, 0, Qt::AlignVCenter);
        // The action is looked up at the click, not here, so setBarAction may be called long after
        // the bar is built. The name is captured by copy because the actions list ends with this
        // method. A missing key yields an empty function, which leads to the message.
        connect(button, &ClickLabel::clicked, this, [this, buttonName = name] {
            if (const auto action = m_barActions.value(buttonName))
                action();
            else
                ShowMessage(FunctionMenu::NotAvailableText);
        });
    }
    // The marker belongs to no layout; showOrderPage sets its geometry by hand.
    pnlPrCurr = new QWidget(pnlPrBar);
    pnlPrCurr->setObjectName(QStringLiteral("pnlPrCurr"));
    pnlPrCurr->setAttribute(Qt::WA_StyledBackground);

    pgOper = pages(QStringLiteral("pgOper"),
                   {QStringLiteral("tsFJ1"), QStringLiteral("tsFJ2"), QStringLiteral("tsCF"), QStringLiteral("tsCZ"),
                    QStringLiteral("tsFZ")},
                   pnlPr);
    auto *prLayout = new QVBoxLayout(pnlPr);
    prLayout->setContentsMargins(0, 0, 0, 0);
    prLayout->setSpacing(0);
    prLayout->addWidget(pnlPrBar);
    prLayout->addWidget(pgOper, 1);

    // The assisted-inquiry page: seven option titles beside the option pages.
    QWidget *tsFZ = orderPageWidget(OrderPage::AssistedInquiry);
    pnlTitBar = area(QStringLiteral("pnlTitBar"), tsFZ);
    pnlTitBar->setFixedWidth(76);
    auto *titLayout = new QVBoxLayout(pnlTitBar);
    titLayout->setContentsMargins(5, 5, 5, 5);
    titLayout->setSpacing(0);
    const QStringList titles{QStringLiteral("主诉"), QStringLiteral("望诊"), QStringLiteral("闻诊"), QStringLiteral("问诊"),
                             QStringLiteral("舌象"), QStringLiteral("脉象"), QStringLiteral("妇科")};
    for (int i = 0; i < titles.size(); ++i) {
        auto *title = new ClickLabel(QStringLiteral("pnlTit%1").arg(i + 1), titles[i], pnlTitBar);
        look::setRole(title, look::Role::Tab);
        title->setFont(look::screenFont(16));
        // Tags start at 1 while OptionPage starts at 0. SetTitBgColor compares tags, so an object
        // without the property, which reads as 0, matches no title.
        title->setProperty("tag", i + 1);
        arrPnlTit << title;
        titLayout->addWidget(title, 1);
        connect(title, &ClickLabel::clicked, this, [this, i, title] {
            // Sent before the page changes, so a directly connected receiver can still prepare the
            // page that is about to appear. The title's caption goes along as className, for
            // example 主诉 for the first title.
            Q_EMIT optionPageOpened(OptionPage(i), title->text());
            showOptionPage(OptionPage(i));
        });
    }
    pg = pages(QStringLiteral("pg"),
               {QStringLiteral("tsZhusu"), QStringLiteral("tsWZ"), QStringLiteral("tsWenZhi"), QStringLiteral("tsSym"),
                QStringLiteral("tsTongue"), QStringLiteral("tsPulse"), QStringLiteral("tsGynecology")},
               tsFZ);
    // The cast holds because pages() gives each of its pages a QVBoxLayout.
    auto *fzLayout = static_cast<QVBoxLayout *>(tsFZ->layout());
    auto *fzRow = new QHBoxLayout;
    fzRow->setSpacing(0);
    fzRow->addWidget(pnlTitBar);
    fzRow->addWidget(pg, 1);
    fzLayout->addLayout(fzRow);

    auto *leftColumn = new QVBoxLayout;
    leftColumn->setSpacing(10);
    leftColumn->addWidget(pnlAI, 1);
    leftColumn->addWidget(pnlPr);
    auto *work = new QHBoxLayout;
    work->setSpacing(10);
    work->addLayout(leftColumn, 1);
    work->addWidget(pnlSyn);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(20, 10, 20, 30);
    layout->setSpacing(10);
    layout->addWidget(pnlPat);
    layout->addLayout(work, 1);

    // The first pages are chosen after all tabs, titles and stacks exist, because both calls index
    // into those lists. showOptionPage sends no optionPageOpened signal; that comes from a click
    // on a title.
    showOrderPage(OrderPage::FirstPad);
    showOptionPage(OptionPage::Sym);
}

void TMainWinFrm::buildMenu()
{
    pm = new FunctionMenu(m_session, this);
    // Closed with the pointer resting on ☰, the menu stays closed until the pointer leaves it.
    connect(pm, &QMenu::aboutToHide, this, [this] {
        // aboutToHide arrives whichever way the menu closes. With the pointer still inside imgSet
        // the flag becomes false, and the `left` handler in buildTopBar restores it.
        m_menuOpensOnHover = !imgSet->rect().contains(imgSet->mapFromGlobal(QCursor::pos()));
    });
}

// Marks the title that shares its tag with the given object and unmarks the rest. OptionPage::Sym
// is 3, for example, so showOptionPage passes arrPnlTit[3], whose tag is 4. A null object or one
// that is not a widget leaves the marks as they were.
void TMainWinFrm::SetTitBgColor(QObject *obj)
{
    auto *panel = qobject_cast<QWidget *>(obj);
    if (!panel)
        return;
    const int index = panel->property("tag").toInt();
    for (ClickLabel *title : std::as_const(arrPnlTit))
        look::setCurrent(title, title->property("tag").toInt() == index);
}

void TMainWinFrm::SetBgColor()
{
    // The casts give the list a single element type, which the loop over an initialiser list
    // needs.
    for (QWidget *widget : {pnlPat, pnlPrBar, pnlTitBar, static_cast<QWidget *>(pgOper), static_cast<QWidget *>(pg)})
        look::setRole(widget, look::Role::WorkArea);
    for (ClickLabel *tab : std::as_const(arrPnlPr))
        look::setRole(tab, look::Role::Tab);
    for (ClickLabel *title : std::as_const(arrPnlTit))
        look::setRole(title, look::Role::Tab);
}

void TMainWinFrm::dockPatientBar(QWidget *bar) { fill(pnlPat, bar); }
void TMainWinFrm::dockConsultation(QWidget *screen) { fill(pnlAI, screen); }
void TMainWinFrm::dockSyndromePanel(QWidget *panel) { fill(pnlSyn, panel); }
void TMainWinFrm::dockOrderPage(OrderPage page, QWidget *form) { fill(orderPageWidget(page), form); }

void TMainWinFrm::dockSchemePanel(QWidget *panel)
{
    // The panel is wrapped in pnlOpe so that showSchemePanel can tell it from whatever else is
    // docked in pnlSyn. From here on pnlOpe is no longer null.
    pnlOpe = area(QStringLiteral("pnlOpe"), pnlSyn);
    fill(pnlOpe, panel);
    fill(pnlSyn, pnlOpe);
    // fill() has just shown pnlOpe beside the syndrome panel; this call leaves one of the two
    // visible, depending on the current order page.
    showSchemePanel(currentOrderPage() == OrderPage::Therapy);
}

// The scheme panel takes the place of the syndrome panel.
void TMainWinFrm::showSchemePanel(bool shown)
{
    // Null until dockSchemePanel has run. The constructor already gets here through showOrderPage,
    // before pnlSyn has a layout, so the check must come before the loop.
    if (!pnlOpe)
        return;
    for (int i = 0; i < pnlSyn->layout()->count(); ++i) {
        // pnlOpe follows `shown` and every other docked widget gets the opposite, so the two kinds
        // are not visible together.
        if (QWidget *w = pnlSyn->layout()->itemAt(i)->widget())
            w->setVisible(w == pnlOpe ? shown : !shown);
    }
}

void TMainWinFrm::setOrderTabCaption(OrderPage page, const QString &caption)
{
    ClickLabel *tab = arrPnlPr[int(page)];
    tab->setText(caption);
    // 96 is the least width, and the text gets 24 pixels of room. A caption 60 pixels wide gives
    // 84 and stays at 96; one of 100 pixels gives 124.
    tab->setFixedWidth(std::max(96, tab->fontMetrics().horizontalAdvance(caption) + 24));
    if (page == currentOrderPage())
        showOrderPage(page); // the marker follows the tab's new width
}

void TMainWinFrm::setOrderTabShown(OrderPage page, bool shown) { arrPnlPr[int(page)]->setVisible(shown); }

void TMainWinFrm::dockOptionPanel(OptionPage page, QWidget *panel) { fill(optionPageWidget(page), panel); }
// Goes below the closing label Panel2, which buildLookupPanel put into the layout first.
void TMainWinFrm::dockLookupList(QWidget *list) { pnlS1->layout()->addWidget(list); }

void TMainWinFrm::showLookupList()
{
    pnlS1->show();
    // The work area overlaps this panel's place, so it has to come to the front to be seen.
    pnlS1->raise();
}

void TMainWinFrm::Panel2Click()
{
    // Hidden first, because clearing a box with text in it sends lookupEdited with an empty
    // string. Receivers then find the panel already closed.
    pnlS1->hide();
    edtS->clear();
}

void TMainWinFrm::addWorkAreaBuilder(std::function<void(TMainWinFrm &)> builder)
{
    // Builders run in the order they were added, during the start-up loading. One added after that
    // is kept but not run, since m_workAreaBuilt blocks a second pass.
    m_builders << std::move(builder);
}

// Switches the page, the tab mark, the marker strip and the scheme panel together. Callers should
// use this and not set pgOper's index directly, or the four get out of step.
void TMainWinFrm::showOrderPage(OrderPage page)
{
    const int index = int(page);
    pgOper->setCurrentIndex(index);
    for (ClickLabel *tab : std::as_const(arrPnlPr))
        look::setCurrent(tab, tab == arrPnlPr[index]);
    // The marker strip sits at the bottom of the bar, under the current tab.
    const ClickLabel *tab = arrPnlPr[index];
    // A new caption or a tab just shown leaves the layout pending. Activating it now makes
    // tab->x() and tab->width() current before the strip copies them.
    pnlPrBar->layout()->activate();
    // The strip is 3 pixels high; in the bar of 50 it starts at y = 47.
    pnlPrCurr->setGeometry(tab->x(), pnlPrBar->height() - 3, tab->width(), 3);
    pnlPrCurr->raise();
    showSchemePanel(page == OrderPage::Therapy);
}

void TMainWinFrm::showOptionPage(OptionPage page)
{
    pg->setCurrentIndex(int(page));
    SetTitBgColor(arrPnlTit[int(page)]);
}

TMainWinFrm::OrderPage TMainWinFrm::currentOrderPage() const { return OrderPage(pgOper->currentIndex()); }

QWidget *TMainWinFrm::orderPageWidget(OrderPage page) const { return pgOper->widget(int(page)); }
QWidget *TMainWinFrm::optionPageWidget(OptionPage page) const { return pg->widget(int(page)); }

// startupLoading ends with the panel's runAll, so the loaders have to be handed over before that
// point.
void TMainWinFrm::setStartupLoaders(StartupLoaders loaders) { pnlLoadData->setLoaders(std::move(loaders)); }

void TMainWinFrm::setBarAction(const QString &buttonName, std::function<void()> action)
{
    // The key is the button's object name, such as imgBtnPRT. A second call with the same name
    // replaces the earlier action.
    m_barActions.insert(buttonName, std::move(action));
}

void TMainWinFrm::openFunctionMenu()
{
    // Hover and click both lead here, so an open menu is left alone. popup() returns at once,
    // unlike exec(), and the menu opens just below the icon.
    if (!pm->isVisible())
        pm->popup(imgSet->mapToGlobal(QPoint(0, imgSet->height())));
}

void TMainWinFrm::placeAtRightEdge(QWidget *dialog) const
{
    // Reads the dialog's present width, so the dialog must have its final size first. In a window
    // 1920 wide, a dialog of 594 starts at x = 1321 and y = 50, both then mapped to screen
    // coordinates.
    dialog->move(mapToGlobal(QPoint(width() - dialog->width() - 5, pnlTop->height())));
}

// The grid is held through a QPointer and not owned. If it is destroyed before the window closes,
// the entry turns null by itself and an empty value is stored. storeColumnWidths reads two fixed
// keys, so a grid under another key is not saved.
void TMainWinFrm::rememberColumnWidths(const QString &key, QTableView *grid) { m_widthGrids.insert(key, grid); }

void TMainWinFrm::storeColumnWidths() const
{
    AppSettings settings = m_session.settings();
    for (const QString &key : {QStringLiteral("SetParamHerbLst"), QStringLiteral("fmuCol")}) {
        const QTableView *grid = m_widthGrids.value(key);
        settings.setColumnWidths(key, grid ? GetSgCol(grid) : QString()); // failures at the end of the run are ignored
    }
}

// Any state other than 1 goes back to 1.
void TMainWinFrm::toggleSize() { setSizeState(m_sizeState == 1 ? 2 : 1); }

void TMainWinFrm::setSizeState(int state)
{
    QScreen *screen = this->screen();
    // The state and the images change even if no screen is found; just the geometry then stays as
    // it was.
    m_sizeState = state;
    imgMax->setVisible(state == 2);
    imgNoraml->setVisible(state == 1);
    if (!screen)
        return;
    if (state == 1) {
        // Filling the available area by hand keeps the task bar free. The system does not count
        // the window as maximised, so m_sizeState is what tells the two sizes apart.
        setGeometry(screen->availableGeometry());
        return;
    }
    setGeometry(reducedGeometry(screen->geometry(), screen->availableGeometry()));
}

QRect TMainWinFrm::reducedGeometry(const QRect &screen, const QRect &available)
{
    // On a 1920 x 1080 screen this gives 1536 x 864. On 1366 x 768 it would be 1092 x 614, which
    // is raised to the minimum of 1280 x 720.
    const QSize size = QSize(int(screen.width() * 0.8), int(screen.height() * 0.8)).expandedTo(MinimumWorkSize);
    if (size.width() > available.width() || size.height() > available.height())
        return available;
    // The size is known to fit by now, so the lower bounds passed to qBound below cannot exceed
    // the upper ones.
    QRect reduced(QPoint(), size);
    reduced.moveCenter(screen.center());
    // Off the task bar where the centred window would reach under it.
    reduced.moveLeft(qBound(available.left(), reduced.left(), available.right() + 1 - size.width()));
    reduced.moveTop(qBound(available.top(), reduced.top(), available.bottom() + 1 - size.height()));
    return reduced;
}

void TMainWinFrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events also come when the window returns from being hidden; the start-up must run for
    // the first one alone.
    if (m_shown)
        return;
    m_shown = true;
    m_session.setWebSql(true);
    Init();
}

void TMainWinFrm::Init()
{
    setSizeState(1);
    // The timer lets the show event finish and the event loop run before the loading begins. With
    // `this` as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(10, this, &TMainWinFrm::startupLoading);
}

void TMainWinFrm::startupLoading()
{
    SetBgColor();
    // The screens read the local knowledge as soon as they are built (the first
    // option page), so the installation's choice of file is known before.
    const AppSettings settings = m_session.settings();
    const QString version = settings.version();
    m_session.setSqlLiteTag(settings.sqlLiteTag());
    // Without a stored version the label keeps DesignVersionText.
    if (!version.isEmpty())
        lblVer->setText(QStringLiteral("澄砚AI经方系统 v") + version);
    if (!m_workAreaBuilt) {
        // Set before the loop, so a repeated call cannot create and dock the screens twice.
        m_workAreaBuilt = true;
        for (const auto &builder : std::as_const(m_builders))
            builder(*this);
    }
    placeOverlays();
    pnlLoadData->show();
    // Raised above the work area and the lookup panel, so it stays visible while the loaders run.
    pnlLoadData->raise();

    pnlLoadData->runAll();
}

void TMainWinFrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

// Closing the main window ends the program, after keeping two grids' column widths.
void TMainWinFrm::closeEvent(QCloseEvent *event)
{
    // Done while the grids still exist, because their widths are read from the live tables.
    storeColumnWidths();
    event->accept();
    QApplication::quit();
}

// The loading panel in the middle, the search results under the search box.
void TMainWinFrm::placeOverlays()
{

    pnlLoadData->move((width() - pnlLoadData->width()) / 2, (height() - pnlLoadData->height()) / 2);
    // mapTo converts the box's place inside pnlTop to window coordinates. The panel takes the
    // box's width of 320, is 300 high and starts right under the top bar.
    pnlS1->setGeometry(edtS->mapTo(this, QPoint(0, 0)).x(), pnlTop->height(), edtS->width(), 300);
}

bool TMainWinFrm::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer on the lookup box gives it the focus.
    if (watched == edtS && event->type() == QEvent::Enter)
        edtS->setFocus();
    // The widget check has to come before the cast, because an application filter also receives
    // events of objects that are not widgets. Dialogs and popups have a window() of their own, so
    // their wheel events pass through. Inside this window the event is consumed wherever the
    // pointer rests, provided routeWheel found a box to scroll.
    if (event->type() == QEvent::Wheel && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this)
        return routeWheel(static_cast<QWheelEvent *>(event)->angleDelta().y());
    return QWidget::eventFilter(watched, event);
}

// The wheel scrolls the current order's scroll box, or on the assisted-inquiry
// page the current option panel's, one line at a time.
bool TMainWinFrm::routeWheel(int delta)
{
    QWidget *page = nullptr;
    switch (currentOrderPage()) {
    case OrderPage::FirstPad:
    case OrderPage::SecondPad:
    case OrderPage::PatentMedicine:
    case OrderPage::Therapy:
        page = pgOper->currentWidget();
        break;
    case OrderPage::AssistedInquiry:
        page = pg->currentWidget();
        break;
    }
    // Searches the page's descendants, not just its direct children, so a scroll area nested in a
    // docked form is found. Without one, false lets the event go its normal way.
    auto *scrollBox = page->findChild<QAbstractScrollArea *>();
    if (!scrollBox)
        return false;
    // A positive delta means the wheel turned away from the user, which steps the bar up. The size
    // of the delta is ignored, so each event moves a single step.
    scrollBox->verticalScrollBar()->triggerAction(delta >= 0 ? QAbstractSlider::SliderSingleStepSub
                                                             : QAbstractSlider::SliderSingleStepAdd);
    return true;
}
