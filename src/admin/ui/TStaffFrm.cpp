/*
 * Shows the staff list beside a form and moves data between that form and the staff editor, which
 * holds the accounts and does the reading and saving. A click on a row only tells the editor which
 * account is wanted; the fields change when it emits formChanged and showForm() copies its form
 * into the widgets. In the other direction typedForm() collects the widgets into a fresh form for
 * saving or for starting a new account. The two conversions mirror each other, so a field added to
 * one belongs in the other as well.
 */
#include "admin/ui/TStaffFrm.h"

#include "admin/ui/AdminControls.h"
#include "data/AppSettings.h"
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
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The size of the commission grid, shared by building, reading and filling it. The three cells
// match the three header captions and the three column widths, so they have to change together.
constexpr int CommissionRows = 5;
constexpr int CommissionCells = 3;

QGroupBox *group(const QString &title, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setFont(look::screenFont(14));
    return box;
}

// A group of captioned fields, one per row.
void rowsOf(QGroupBox *box, std::initializer_list<std::pair<const char *, QWidget *>> fields)
{
    // The captions come as UTF-8 bytes and the fields already exist when they get here. Label and
    // field share a grid row because the counter moves on only after the field is placed: the
    // first pair lands in row 0, the second in row 1.
    auto *grid = new QGridLayout(box);
    int row = 0;
    for (const auto &[caption, w] : fields) {
        auto *label = new QLabel(QString::fromUtf8(caption), box);
        label->setFont(look::screenFont(14));
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(w, row++, 1);
    }
}

} // namespace

TStaffFrm::TStaffFrm(ClinicSession &session, QWidget *parent)
    : TBaseFrm(parent)
    , m_session(session)
    , m_editor(session)
{
    setObjectName(QStringLiteral("TStaffFrm"));
    setTitle(QStringLiteral("员工管理"));
    setFixedSize(1130, 601);
    // Builds the page from the outside in: the list on the left at a fixed width and the editor
    // taking the rest. The signals are connected last, when every widget that showForm() touches
    // exists.
    QWidget *page = adminui::workPage(QStringLiteral("tsPower"));
    sgUser = new QTableView(page);
    adminui::setUpGrid(sgUser, QStringLiteral("sgUser"));
    sgUser->setModel(&m_editor.model());
    sgUser->horizontalHeader()->hide();
    sgUser->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgUser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    adminui::setWidths(sgUser, {101, 73, 63, 117, 78});
    // The five columns make 432 pixels, and 14 more give a fixed width of 446. The sum has to
    // follow the widths in the line above it.
    sgUser->setFixedWidth(101 + 73 + 63 + 117 + 78 + 14);
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->addWidget(sgUser);
    pageLayout->addWidget(buildEditor(page), 1);
    auto *layout = new QVBoxLayout(pnlBaseCenter);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(page);
    // clicked comes from the mouse only, so moving through the list with the arrow keys does not
    // load another account into the form.
    connect(sgUser, &QTableView::clicked, this, [this](const QModelIndex &index) { sgUserClick(index.row()); });
    connect(&m_editor, &admin::StaffEditor::formChanged, this, [this] { showForm(m_editor.form()); });
    // Override cursors form a stack, so each busy(true) has to be followed by exactly one
    // busy(false); a missing one would leave the wait cursor on for the whole program.
    connect(&m_editor, &admin::StaffEditor::busy, this, [](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
    connect(&m_editor, &admin::StaffEditor::notice, this, &ShowMessage);
}

// Creates the form's widgets and stores them in the members that typedForm() and showForm() use.
// The groups are created first and arranged afterwards in two columns: basic data, rights and
// login on the left, commission, fee, role and buttons on the right.
QWidget *TStaffFrm::buildEditor(QWidget *page)
{
    auto *editor = new QWidget(page);
    QGroupBox *basic = group(QStringLiteral("基本信息"), editor);
    edtName1 = adminui::field(QStringLiteral("edtName1"), basic, 150);
    cbbGender1 = new QComboBox(basic);
    cbbGender1->setObjectName(QStringLiteral("cbbGender1"));
    cbbGender1->addItems({QStringLiteral("男"), QStringLiteral("女")});
    rowsOf(basic, {{"姓名", edtName1}, {"性别", cbbGender1}});

    QGroupBox *login = group(QStringLiteral("登陆信息"), editor);
    edtTel1 = adminui::field(QStringLiteral("edtTel1"), login, 150);
    edtPwd1 = adminui::field(QStringLiteral("edtPwd1"), login, 150);
    // Only the display is masked; text() still returns the characters as typed, which is what
    // typedForm() passes on.
    edtPwd1->setEchoMode(QLineEdit::Password);
    rowsOf(login, {{"手机", edtTel1}, {"登陆密码", edtPwd1}});

    QGroupBox *fee = group(QStringLiteral("挂号费"), editor);
    edtFee = adminui::field(QStringLiteral("edtFee"), fee, 150);
    edtFee->setText(QStringLiteral("0"));
    (new QHBoxLayout(fee))->addWidget(edtFee);
    QGroupBox *role = group(QStringLiteral("角色"), editor);
    cbbRole = new QComboBox(role);
    cbbRole->setObjectName(QStringLiteral("cbbRole"));
    // Being editable, the box can show and return a role that is not among the five offered.
    cbbRole->setEditable(true);
    cbbRole->addItems({QStringLiteral("前台"), QStringLiteral("药房"), QStringLiteral("中医师"), QStringLiteral("理疗师"), QStringLiteral("管理")});
    cbbRole->setFixedSize(150, 32);
    (new QHBoxLayout(role))->addWidget(cbbRole);

    pnl1 = adminui::button(QStringLiteral("pnl1"), QStringLiteral("保存"), editor);
    pnl21 = adminui::button(QStringLiteral("pnl21"), QStringLiteral("清除"), editor);
    auto *left = new QVBoxLayout;
    left->addWidget(basic);
    left->addWidget(buildRights(editor));
    left->addWidget(login);
    left->addStretch();
    auto *charges = new QHBoxLayout;
    charges->addWidget(fee);
    charges->addWidget(role);
    auto *right = new QVBoxLayout;
    right->addWidget(buildCommission(editor));
    right->addLayout(charges);
    right->addStretch();
    right->addWidget(adminui::buttonRow(editor, {}, {pnl21, pnl1}));
    auto *layout = new QHBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    connect(pnl1, &ClickLabel::clicked, this, &TStaffFrm::pnl1Click);
    connect(pnl21, &ClickLabel::clicked, this, &TStaffFrm::pnl21Click);
    return editor;
}

// Makes one check box per entry of rights::all(). The caption is also the key by which typedForm()
// and showForm() match a right, so translating or rewording a box would change the right it stands
// for.
QWidget *TStaffFrm::buildRights(QWidget *editor)
{
    QGroupBox *power = group(QStringLiteral("权限"), editor);
    auto *grid = new QGridLayout(power);
    const QStringList captions = rights::all();
    for (int i = 0; i < captions.size(); ++i) {
        auto *box = new QCheckBox(captions[i], power);
        box->setObjectName(QStringLiteral("chkPower%1").arg(i + 1));
        box->setToolTip(QStringLiteral("power"));
        box->setFont(look::screenFont(14));
        // The list is only ever appended to, so this method must run once per window; a second run
        // would make typedForm() report a ticked right twice.
        m_rights << box;
        // Fills two columns row by row: the fourth box, i = 3, goes to row 1, column 1.
        grid->addWidget(box, i / 2, i % 2);
    }
    return power;
}

QWidget *TStaffFrm::buildCommission(QWidget *editor)
{
    QGroupBox *per = group(QStringLiteral("分成比例设置"), editor);
    auto *layout = new QVBoxLayout(per);
    sgPer = new QTableWidget(CommissionRows, CommissionCells, per);
    adminui::setUpGrid(sgPer, QStringLiteral("sgPer"));
    sgPer->setHorizontalHeaderLabels({QStringLiteral("范围1"), QStringLiteral("范围2"), QStringLiteral("比例(%)")});
    adminui::setWidths(sgPer, {126, 102, 136});
    // Five rows and the header at 30 pixels each, plus 4, make 184. Both scroll bars are switched
    // off below, so a row added without this formula would be out of sight.
    sgPer->setFixedHeight(30 * (CommissionRows + 1) + 4);
    sgPer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgPer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgPer->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(sgPer);
    layout->addStretch();
    return per;
}

void TStaffFrm::open()
{
    m_editor.load();
}

void TStaffFrm::showEvent(QShowEvent *event)
{
    TBaseFrm::showEvent(event);
    const AppSettings settings = m_session.settings();
    SetSgCol(settings.columnWidths(QStringLiteral("SetParamUser")), sgUser);
    SetSgCol(settings.columnWidths(QStringLiteral("SetParamPer")), sgPer);
    for (ClickLabel *b : findChildren<ClickLabel *>())
        look::roundCorners(b, 5);
}

// Reads the widgets as they stand, without checking or trimming anything. The leading 0 is fixed
// because no widget supplies that member, so the form itself does not tell which account it
// belongs to.
admin::StaffForm TStaffFrm::typedForm() const
{
    admin::StaffForm form{0, edtName1->text(), cbbGender1->currentText(), edtTel1->text(), edtPwd1->text(),
                          edtFee->text(), {}, {}, cbbRole->currentText()};
    for (QCheckBox *box : m_rights) {
        if (box->isChecked())
            form.rights << box->text();
    }
    // All five rows are returned, including blank ones. A cell nobody has filled has no item, and
    // the null test turns it into an empty string, so each row has exactly three entries.
    for (int r = 0; r < sgPer->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < CommissionCells; ++c)
            cells << (sgPer->item(r, c) ? sgPer->item(r, c)->text() : QString());
        form.commission << cells;
    }
    return form;
}

// Overwrites whatever was typed with the editor's form. Every right is set explicitly, on or off,
// so that no tick survives from the account shown before.
void TStaffFrm::showForm(const admin::StaffForm &form)
{
    edtName1->setText(form.name);
    cbbGender1->setCurrentText(form.gender);
    for (QCheckBox *box : m_rights)
        box->setChecked(form.rights.contains(box->text()));
    edtTel1->setText(form.phone);
    edtPwd1->setText(form.password);
    edtFee->setText(form.fee);
    cbbRole->setCurrentText(form.role);
    // Removes the old cells but keeps the rows and headers; without it a shorter commission list
    // would leave rows of the previous account standing.
    sgPer->clearContents();
    // At most five rows are filled, and value() gives an empty string where a row has fewer than
    // three cells. With two commission rows, rows 0 and 1 get items and rows 2 to 4 stay empty.
    for (int r = 0; r < std::min(int(form.commission.size()), CommissionRows); ++r) {
        for (int c = 0; c < CommissionCells; ++c)
            sgPer->setItem(r, c, new QTableWidgetItem(form.commission[r].value(c)));
    }
}

void TStaffFrm::sgUserClick(int row)
{
    m_editor.select(row);
}

void TStaffFrm::pnl21Click()
{
    // The typed values go along, so the editor decides what a new form keeps of them; the widgets
    // change only through formChanged.
    m_editor.startNew(typedForm());
}

void TStaffFrm::pnl1Click()
{
    m_editor.save(typedForm());
}
