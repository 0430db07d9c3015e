#include "admin/ui/TSetParamFrm.h"

#include "admin/Entries.h"
#include "admin/HerbPriceModel.h"
#include "admin/ui/AdminControls.h"
#include "admin/ui/TAddGoodsFrm.h"
#include "data/AppSettings.h"
#include "records/RecordTexts.h"
#include "session/ClinicSession.h"
#include "session/Rights.h"
#include "widgets/ClickLabel.h"
#include "widgets/GridColumns.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int CommissionRows = 5;

void setWidths(QTableView *grid, const QList<int> &widths)
{
    for (int column = 0; column < widths.size(); ++column)
        grid->setColumnWidth(column, widths[column]);
}

// A page of the window on the dark work colour.
QWidget *workPage(const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    page->setAttribute(Qt::WA_StyledBackground);
    look::setRole(page, look::Role::WorkArea);
    return page;
}

QTableWidgetItem *cell(const QString &text, bool editable = false)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QWidget *buttonRow(QWidget *parent, std::initializer_list<QWidget *> left, std::initializer_list<QWidget *> right)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : left)
        row->addWidget(w);
    row->addStretch();
    for (QWidget *w : right)
        row->addWidget(w);
    auto *holder = new QWidget(parent);
    holder->setLayout(row);
    row->setContentsMargins(0, 0, 0, 0);
    return holder;
}

} // namespace

TSetParamFrm::TSetParamFrm(ClinicSession &session, QWidget *parent)
    : TBaseFrm(parent)
    , m_session(session)
    , m_herbs(new HerbPriceModel(this))
{
    setObjectName(QStringLiteral("TSetParamFrm"));
    setFixedSize(1130, 601);
    pg = new QTabWidget(pnlBaseCenter);
    pg->setObjectName(QStringLiteral("pg"));
    pg->setFont(look::screenFont(14));
    pg->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 150px; height: 35px; }"));
    tsHerbPriceSet = buildHerbPage();
    tsOpePriceSet = buildTherapyPage();
    tsPower = buildStaffPage();
    pg->addTab(tsHerbPriceSet, QStringLiteral("中药价格维护"));
    pg->addTab(tsOpePriceSet, QStringLiteral("针灸价格维护"));
    pg->addTab(tsPower, QStringLiteral("员工管理"));
    auto *layout = new QVBoxLayout(pnlBaseCenter);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(pg);
    connect(pg, &QTabWidget::currentChanged, this, [this] {
        // The therapy list is read on the first view of its page.
        if (pg->currentWidget() == tsOpePriceSet && sgOpe->rowCount() == 0)
            GetOpe();
    });
}

QWidget *TSetParamFrm::buildHerbPage()
{
    QWidget *page = workPage(QStringLiteral("tsHerbPriceSet"));
    sgHerbLst = new QTableView(page);
    adminui::setUpGrid(sgHerbLst, QStringLiteral("sgHerbLst"));
    sgHerbLst->setModel(m_herbs);
    setWidths(sgHerbLst, {42, 266, 96, 95, 105, 98, 117, 111});
    sgHerbLst->setContextMenuPolicy(Qt::CustomContextMenu);
    buildHerbMenu();
    edtHerName = adminui::field(QStringLiteral("edtHerName"), page, 260);
    edtHerName->setPlaceholderText(QStringLiteral("药名"));
    pnlSaveherb = adminui::button(QStringLiteral("pnlSaveherb"), QStringLiteral("保存"), page);
    pnlAdd = adminui::button(QStringLiteral("pnlAdd"), QStringLiteral("添加新物品"), page);
    pnlRefresh = adminui::button(QStringLiteral("pnlRefresh"), QStringLiteral("刷新"), page);
    pnlRefresh->hide();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(sgHerbLst);
    layout->addWidget(buttonRow(page, {edtHerName, pnlRefresh}, {pnlAdd, pnlSaveherb}));
    connect(edtHerName, &QLineEdit::textEdited, this, &TSetParamFrm::edtHerNameChange);
    connect(pnlSaveherb, &ClickLabel::clicked, this, &TSetParamFrm::pnlSaveherbClick);
    connect(pnlAdd, &ClickLabel::clicked, this, &TSetParamFrm::openNewItem);
    connect(pnlRefresh, &ClickLabel::clicked, this, &TSetParamFrm::GetHerb);
    return page;
}

void TSetParamFrm::buildHerbMenu()
{
    pmHerb = new QMenu(this);
    pmHerb->setObjectName(QStringLiteral("pmHerb"));
    const auto item = [this](const QString &name, const QString &caption, admin::ItemState state) {
        QAction *action = pmHerb->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, state] { setItemState(sgHerbLst->currentIndex().row(), int(state)); });
    };
    item(QStringLiteral("N5"), QStringLiteral("启用"), admin::ItemState::InUse);
    item(QStringLiteral("N6"), QStringLiteral("不启用"), admin::ItemState::NotInUse);
    pmHerb->addSeparator();
    item(QStringLiteral("N3"), QStringLiteral("删除"), admin::ItemState::Deleted);
    connect(sgHerbLst, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // A press on a data row makes it the current row first.
        const QModelIndex index = sgHerbLst->indexAt(at);
        if (index.isValid())
            sgHerbLst->setCurrentIndex(index);
        pmHerb->popup(sgHerbLst->viewport()->mapToGlobal(at));
    });
}

QWidget *TSetParamFrm::buildTherapyPage()
{
    QWidget *page = workPage(QStringLiteral("tsOpePriceSet"));
    sgOpe = new QTableWidget(0, 3, page);
    adminui::setUpGrid(sgOpe, QStringLiteral("sgOpe"));
    sgOpe->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("穴位名"), QStringLiteral("价格")});
    setWidths(sgOpe, {42, 249, 142});
    sgOpe->setMaximumWidth(42 + 249 + 142 + 20);
    auto *note = new QLabel(QStringLiteral("说明：每个穴位的价格相同"), page);
    note->setFont(look::screenFont(14));
    pnlSaveOpe = adminui::button(QStringLiteral("pnlSaveOpe"), QStringLiteral("保存"), page);
    pnlRefreshOpe = adminui::button(QStringLiteral("pnlRefreshOpe"), QStringLiteral("刷新"), page);
    pnlRefreshOpe->hide();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(sgOpe, 1);
    layout->addWidget(note);
    layout->addWidget(buttonRow(page, {pnlSaveOpe, pnlRefreshOpe}, {}));
    connect(sgOpe, &QTableWidget::cellChanged, this, &TSetParamFrm::copyTherapyPrice);
    connect(pnlSaveOpe, &ClickLabel::clicked, this, &TSetParamFrm::pnlSaveOpeClick);
    connect(pnlRefreshOpe, &ClickLabel::clicked, this, &TSetParamFrm::GetOpe);
    return page;
}

QWidget *TSetParamFrm::buildStaffPage()
{
    QWidget *page = workPage(QStringLiteral("tsPower"));
    sgUser = new QTableWidget(0, 5, page);
    adminui::setUpGrid(sgUser, QStringLiteral("sgUser"));
    sgUser->horizontalHeader()->hide();
    sgUser->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgUser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWidths(sgUser, {101, 73, 63, 117, 78});
    sgUser->setFixedWidth(101 + 73 + 63 + 117 + 78 + 14);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(sgUser);
    layout->addWidget(buildStaffEditor(page), 1);
    connect(sgUser, &QTableWidget::cellClicked, this, [this](int row) { sgUserClick(row); });
    return page;
}

QWidget *TSetParamFrm::buildStaffEditor(QWidget *page)
{
    auto *editor = new QWidget(page);
    const auto group = [editor](const QString &title) {
        auto *box = new QGroupBox(title, editor);
        box->setFont(look::screenFont(14));
        return box;
    };
    // A group of captioned fields, one per row.
    const auto rowsOf = [](QGroupBox *box, std::initializer_list<std::pair<const char *, QWidget *>> fields) {
        auto *grid = new QGridLayout(box);
        int row = 0;
        for (const auto &[caption, w] : fields) {
            auto *label = new QLabel(QString::fromUtf8(caption), box);
            label->setFont(look::screenFont(14));
            grid->addWidget(label, row, 0, Qt::AlignRight);
            grid->addWidget(w, row++, 1);
        }
    };

    QGroupBox *basic = group(QStringLiteral("基本信息"));
    edtName1 = adminui::field(QStringLiteral("edtName1"), basic, 150);
    cbbGender1 = new QComboBox(basic);
    cbbGender1->setObjectName(QStringLiteral("cbbGender1"));
    cbbGender1->addItems({QStringLiteral("男"), QStringLiteral("女")});
    rowsOf(basic, {{"姓名", edtName1}, {"性别", cbbGender1}});

    QGroupBox *power = group(QStringLiteral("权限"));
    auto *powerGrid = new QGridLayout(power);
    const QStringList captions = rights::all();
    for (int i = 0; i < captions.size(); ++i) {
        auto *box = new QCheckBox(captions[i], power);
        box->setObjectName(QStringLiteral("chkPower%1").arg(i + 1));
        box->setToolTip(QStringLiteral("power"));
        box->setFont(look::screenFont(14));
        m_rights << box;
        powerGrid->addWidget(box, i / 2, i % 2);
    }

    QGroupBox *login = group(QStringLiteral("登陆信息"));
    edtTel1 = adminui::field(QStringLiteral("edtTel1"), login, 150);
    edtPwd1 = adminui::field(QStringLiteral("edtPwd1"), login, 150);
    edtPwd1->setEchoMode(QLineEdit::Password);
    rowsOf(login, {{"手机", edtTel1}, {"登陆密码", edtPwd1}});

    QGroupBox *fee = group(QStringLiteral("挂号费"));
    edtFee = adminui::field(QStringLiteral("edtFee"), fee, 150);
    edtFee->setText(QStringLiteral("0"));
    (new QHBoxLayout(fee))->addWidget(edtFee);
    QGroupBox *role = group(QStringLiteral("角色"));
    cbbRole = new QComboBox(role);
    cbbRole->setObjectName(QStringLiteral("cbbRole"));
    cbbRole->setEditable(true);
    cbbRole->addItems({QStringLiteral("前台"), QStringLiteral("药房"), QStringLiteral("中医师"), QStringLiteral("理疗师"), QStringLiteral("管理")});
    cbbRole->setFixedSize(150, 32);
    (new QHBoxLayout(role))->addWidget(cbbRole);

    QGroupBox *per = group(QStringLiteral("分成比例设置"));
    auto *perLayout = new QVBoxLayout(per);
    sgPer = new QTableWidget(CommissionRows, 3, per);
    adminui::setUpGrid(sgPer, QStringLiteral("sgPer"));
    sgPer->setHorizontalHeaderLabels({QStringLiteral("范围1"), QStringLiteral("范围2"), QStringLiteral("比例(%)")});
    setWidths(sgPer, {126, 102, 136});
    sgPer->setFixedHeight(30 * (CommissionRows + 1) + 4);
    sgPer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgPer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgPer->horizontalHeader()->setStretchLastSection(true);
    perLayout->addWidget(sgPer);
    perLayout->addStretch();

    pnl1 = adminui::button(QStringLiteral("pnl1"), QStringLiteral("保存"), editor);
    pnl21 = adminui::button(QStringLiteral("pnl21"), QStringLiteral("清除"), editor);
    auto *left = new QVBoxLayout;
    for (QGroupBox *box : {basic, power, login})
        left->addWidget(box);
    left->addStretch();
    auto *charges = new QHBoxLayout;
    charges->addWidget(fee);
    charges->addWidget(role);
    auto *right = new QVBoxLayout;
    right->addWidget(per);
    right->addLayout(charges);
    right->addStretch();
    right->addWidget(buttonRow(editor, {}, {pnl21, pnl1}));
    auto *layout = new QHBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    connect(pnl1, &ClickLabel::clicked, this, &TSetParamFrm::pnl1Click);
    connect(pnl21, &ClickLabel::clicked, this, &TSetParamFrm::pnl21Click);
    return editor;
}

void TSetParamFrm::open(Mode mode)
{
    FromFlag = int(mode);
    const bool prices = mode == Mode::Prices;
    setTitle(prices ? QStringLiteral("收费项目价格维护") : QStringLiteral("员工管理"));
    pg->setTabVisible(pg->indexOf(tsHerbPriceSet), prices);
    pg->setTabVisible(pg->indexOf(tsOpePriceSet), prices);
    pg->setTabVisible(pg->indexOf(tsPower), !prices);
    pg->setCurrentWidget(prices ? tsHerbPriceSet : tsPower);
    GetHerb();
    if (!prices)
        GetUser();
}

void TSetParamFrm::showEvent(QShowEvent *event)
{
    TBaseFrm::showEvent(event);
    applyColumnWidths();
    for (ClickLabel *b : findChildren<ClickLabel *>())
        look::roundCorners(b, 5);
}

void TSetParamFrm::applyColumnWidths()
{
    const AppSettings settings = m_session.settings();
    SetSgCol(settings.columnWidths(QStringLiteral("SetParamHerbLst")), sgHerbLst);
    SetSgCol(settings.columnWidths(QStringLiteral("SetParamUser")), sgUser);
    SetSgCol(settings.columnWidths(QStringLiteral("SetParamPer")), sgPer);
}

void TSetParamFrm::GetHerb()
{
    showHerbs(admin::PriceLists(m_session.db(), m_session.login().ShopId.toLongLong()).herbs());
}

void TSetParamFrm::edtHerNameChange(const QString &text)
{
    if (records::ChkChr(text))
        return;
    showHerbs(admin::PriceLists(m_session.db(), m_session.login().ShopId.toLongLong()).findHerbs(text));
}

void TSetParamFrm::showHerbs(const Result<QList<admin::HerbItem>> &herbs)
{
    pnlRefresh->setVisible(!herbs);
    if (!herbs) {
        ShowMessage(QStringLiteral("网络异常，获取数据失败"));
        return;
    }
    m_herbs->load(*herbs);
}

void TSetParamFrm::pnlSaveherbClick()
{
    const QList<admin::HerbEdit> edits = m_herbs->edits();
    if (edits.isEmpty())
        return;
    if (const QString problem = admin::PriceLists::checkHerbEdits(edits); !problem.isEmpty()) {
        ShowMessage(problem);
        return;
    }
    if (!admin::PriceLists(m_session.db(), m_session.login().ShopId.toLongLong()).saveHerbs(edits)) {
        ShowMessage(QStringLiteral("保存失败"));
        return;
    }
    m_herbs->acceptEdits();
    pricesSaved();
    ShowMessage(QStringLiteral("保存成功"));
}

void TSetParamFrm::setItemState(int row, int state)
{
    const qint64 id = m_herbs->itemId(row);
    if (id == 0)
        return;
    const auto itemState = admin::ItemState(state);
    if (!admin::PriceLists(m_session.db(), m_session.login().ShopId.toLongLong()).setState(id, itemState)) {
        ShowMessage(QStringLiteral("操作失败，重新操作"));
        return;
    }
    m_herbs->setState(row, itemState);
    pricesSaved();
}

void TSetParamFrm::GetOpe()
{
    const Result<QList<admin::TherapyItem>> items = admin::PriceLists(m_session.db(), m_session.login().ShopId.toLongLong()).therapies();
    pnlRefreshOpe->setVisible(!items);
    if (!items) {
        ShowMessage(QStringLiteral("获取穴位数据失败"));
        return;
    }
    m_fillingTherapy = true;
    sgOpe->setRowCount(int(items->size()));
    for (int row = 0; row < items->size(); ++row) {
        const admin::TherapyItem &item = items->at(row);
        sgOpe->setItem(row, 0, cell(QString::number(row + 1)));
        sgOpe->setItem(row, 1, cell(item.name));
        auto *price = cell(item.price.yuanText(), true);
        price->setData(Qt::UserRole, price->text()); // the loaded price
        sgOpe->setItem(row, 2, price);
    }
    m_fillingTherapy = false;
}

// One price applies to every therapy item: a price typed in one row is copied to all.
void TSetParamFrm::copyTherapyPrice(int row, int column)
{
    if (m_fillingTherapy || column != 2)
        return;
    m_fillingTherapy = true;
    const QString typed = sgOpe->item(row, column)->text();
    for (int other = 0; other < sgOpe->rowCount(); ++other)
        sgOpe->item(other, 2)->setText(typed);
    m_fillingTherapy = false;
}

void TSetParamFrm::pnlSaveOpeClick()
{
    if (sgOpe->rowCount() == 0)
        return;
    const Result<int> price = admin::entries::therapyPrice(sgOpe->item(0, 2)->text());
    if (!price) {
        ShowMessage(price.error());
        return;
    }
    bool changed = false;
    for (int row = 0; row < sgOpe->rowCount(); ++row)
        changed = changed || sgOpe->item(row, 2)->text() != sgOpe->item(row, 2)->data(Qt::UserRole).toString();
    if (!changed)
        return;
    if (!admin::PriceLists(m_session.db(), m_session.login().ShopId.toLongLong()).setTherapyPrice(*price)) {
        ShowMessage(QStringLiteral("保存失败"));
        return;
    }
    for (int row = 0; row < sgOpe->rowCount(); ++row)
        sgOpe->item(row, 2)->setData(Qt::UserRole, sgOpe->item(row, 2)->text());
    pricesSaved();
    ShowMessage(QStringLiteral("保存成功"));
}

void TSetParamFrm::openNewItem()
{
    if (!m_addGoods) {
        m_addGoods = new TAddGoodsFrm(m_session, this);
        connect(m_addGoods, &TAddGoodsFrm::itemAdded, this, &TSetParamFrm::pricesSaved);
    }
    m_addGoods->show();
    m_addGoods->raise();
}

// The pads price from the session's catalogue: it is read again after every change.
void TSetParamFrm::pricesSaved()
{
    m_session.reloadPrices();
}

void TSetParamFrm::GetUser()
{
    const Result<QList<admin::StaffMember>> members =
        admin::StaffStore(m_session.db(), m_session.cipher(), m_session.login().ShopId.toLongLong(), m_session.login().ShopName).members();
    if (!members)
        return; // the list stays as it was
    m_staff = *members;
    sgUser->setRowCount(std::max(int(m_staff.size()), 10));
    sgUser->clearContents();
    for (int row = 0; row < m_staff.size(); ++row) {
        const admin::StaffMember &m = m_staff[row];
        sgUser->setItem(row, 0, cell(m.name));
        sgUser->setItem(row, 1, cell(m.gender));
        sgUser->setItem(row, 3, cell(m.phone));
        sgUser->setItem(row, 4, cell(m.address));
    }
}

void TSetParamFrm::sgUserClick(int row)
{
    if (row < 0 || row >= m_staff.size() || m_staff[row].name.isEmpty())
        return;
    const admin::StaffMember &m = m_staff[row];
    for (QCheckBox *box : m_rights)
        box->setChecked(rights::holds(m.power, box->text()));
    edtName1->setText(m.name);
    cbbGender1->setCurrentText(m.gender);
    edtTel1->setText(m.phone);
    edtPwd1->setText(m.password);
    edtFee->setText(QString::number(m.fee));
    cbbRole->setCurrentText(m.role);
    m_staffId = m.id;
    sgPer->clearContents();
    const QList<QStringList> rows = m.commission.cells();
    for (int r = 0; r < std::min(int(rows.size()), CommissionRows); ++r) {
        for (int c = 0; c < 3; ++c)
            sgPer->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    }
}

void TSetParamFrm::pnl21Click()
{
    edtName1->clear();
    edtTel1->clear();
    edtPwd1->clear();
    m_staffId = 0;
}

void TSetParamFrm::pnl1Click()
{
    admin::StaffForm form{m_staffId, edtName1->text(), cbbGender1->currentText(), edtTel1->text(), edtPwd1->text(),
                          edtFee->text(), {}, {}, cbbRole->currentText()};
    for (QCheckBox *box : m_rights) {
        if (box->isChecked())
            form.rights << box->text();
    }
    for (int r = 0; r < sgPer->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 3; ++c)
            cells << (sgPer->item(r, c) ? sgPer->item(r, c)->text() : QString());
        form.commission << cells;
    }
    const Result<admin::StaffMember> member = admin::StaffStore::check(form);
    if (!member) {
        ShowMessage(member.error());
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<qint64> saved =
        admin::StaffStore(m_session.db(), m_session.cipher(), m_session.login().ShopId.toLongLong(), m_session.login().ShopName).save(*member);
    QGuiApplication::restoreOverrideCursor();
    if (!saved) {
        ShowMessage(saved.failure().kind == Failure::Kind::UniqueViolation ? saved.error() : QStringLiteral("保存失败"));
        return;
    }
    m_staffId = *saved;
    ShowMessage(QStringLiteral("保存成功"));
    GetUser();
}
