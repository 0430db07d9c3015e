/*
 * Lists the visits of one day in a table, with a date to pick, a phone search and the total fee.
 * The bar's buttons and the show event put a date into dp1 or read it from there, m_list loads the
 * day, and its listed signal updates the total. Clicks in the table are told apart by column and
 * passed to m_list as row numbers, while a new registration is left to the owner through
 * registrationRequested. The delegate paints the action cell as a button, but the click on it is
 * handled in sbClick.
 */
#include "records/ui/TRegListFrm.h"

#include "records/VisitList.h"
#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr int RowHeight = 45;

// The row's button painted as a button panel, and the ordinal and records
// link underlined like links.
class VisitRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        using Column = records::VisitListModel::Column;
        // The option is const, so the underline is set on a copy before the standard painting.
        // Name, phone and the other plain columns take this path too, with the underline off.
        if (index.column() != Column::Action) {
            QStyleOptionViewItem linked(option);
            linked.font.setUnderline(index.column() == Column::Ordinal || index.column() == Column::Records);
            QStyledItemDelegate::paint(painter, linked, index);
            return;
        }
        // A cell of 100 by 45 pixels leaves a button of 84 by 31. The gap is just visual: sbClick
        // reacts to the whole cell.
        const QRect button = option.rect.adjusted(8, 7, -8, -7);
        // The view uses one painter for many cells; without save and restore, this pen, brush and
        // antialiasing would carry over into the next ones.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(look::palette::Button);
        painter->drawRoundedRect(button, 5, 5);
        painter->setPen(look::palette::Text);
        painter->setFont(option.font);
        painter->drawText(button, Qt::AlignCenter, index.data().toString());
        painter->restore();
    }
};

} // namespace

TRegListFrm::TRegListFrm(records::VisitList &list, QWidget *parent)
    : TBaseFrm(parent)
    , m_list(list)
{
    setObjectName(QStringLiteral("TRegListFrm"));
    setTitle(QStringLiteral("就诊记录"));
    resize(1040, 640);
    // Must exist before buildBar and buildGrid, which fetch it from pnlBaseCenter and cast it to
    // QVBoxLayout. Their order puts the bar above the table.
    auto *layout = new QVBoxLayout(pnlBaseCenter);
    layout->setContentsMargins(20, 10, 20, 10);
    buildBar();
    buildGrid();
    connect(&m_list, &records::VisitList::listed, this, [this] { lblFee->setText(m_list.totalText()); });
}

void TRegListFrm::buildBar()
{
    auto *bar = new QHBoxLayout;
    bar->setSpacing(10);
    dp1 = new QDateEdit(pnlBaseCenter);
    dp1->setObjectName(QStringLiteral("dp1"));
    dp1->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    dp1->setMinimumDate(QDate(2025, 1, 1));
    dp1->setCalendarPopup(true);
    look::setRole(dp1, look::Role::Field);
    dp1->setFixedSize(140, 32);

    pnlSearch = new ClickLabel(QStringLiteral("pnlSearch"), QStringLiteral("查 询"), pnlBaseCenter);
    pnlDJ = new ClickLabel(QStringLiteral("pnlDJ"), QStringLiteral("+  登 记"), pnlBaseCenter);
    for (ClickLabel *button : {pnlSearch, pnlDJ}) {
        look::setRole(button, look::Role::Button);
        button->setAlignment(Qt::AlignCenter);
        button->setFixedSize(90, 32);
    }
    auto *pnlTel = new QWidget(pnlBaseCenter);
    pnlTel->setObjectName(QStringLiteral("pnlTel"));
    edtTel = new QLineEdit(pnlTel);
    edtTel->setObjectName(QStringLiteral("edtTel"));
    edtTel->setPlaceholderText(QStringLiteral("手机尾号后4位查询"));
    look::setRole(edtTel, look::Role::Field);
    edtTel->setFixedSize(220, 32);
    lblFee = new QLabel(pnlBaseCenter);
    lblFee->setObjectName(QStringLiteral("lblFee"));

    for (QWidget *w : std::initializer_list<QWidget *>{dp1, pnlSearch, pnlTel, edtTel, pnlDJ, lblFee})
        w->setFont(look::screenFont(12));
    bar->addWidget(dp1);
    bar->addWidget(pnlSearch);
    bar->addSpacing(20);
    bar->addWidget(edtTel);
    bar->addWidget(pnlDJ);
    bar->addStretch();
    bar->addWidget(lblFee);
    static_cast<QVBoxLayout *>(pnlBaseCenter->layout())->addLayout(bar);

    connect(pnlSearch, &ClickLabel::clicked, this, &TRegListFrm::pnlSearchClick);
    connect(pnlDJ, &ClickLabel::clicked, this, &TRegListFrm::pnlDJClick);
    // Searches with every change the user types. The clear() calls in this class do not emit
    // textEdited, so they start no search.
    connect(edtTel, &QLineEdit::textEdited, &m_list, &records::VisitList::search);
}

void TRegListFrm::buildGrid()
{
    using Column = records::VisitListModel::Column;
    sb = new QTableView(pnlBaseCenter);
    sb->setObjectName(QStringLiteral("sb"));
    sb->setModel(&m_list.model());
    sb->setItemDelegate(new VisitRowDelegate(sb));
    sb->setSelectionMode(QAbstractItemView::NoSelection);
    sb->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sb->setFocusPolicy(Qt::NoFocus);
    sb->setShowGrid(false);
    sb->setWordWrap(false);
    sb->verticalHeader()->hide();
    sb->verticalHeader()->setDefaultSectionSize(RowHeight);
    sb->horizontalHeader()->setFixedHeight(32);
    sb->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sb->horizontalHeader()->setStretchLastSection(false);
    sb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sb->setFont(look::screenFont(12));
    look::setRole(sb, look::Role::WorkArea);
    // Every column needs its pair: the array has ColumnCount places, and a place left out is
    // filled with zeros, which would ask for width 0 on column 0.
    const std::array<std::pair<Column, int>, Column::ColumnCount> widths{{
        {Column::Name, 85}, {Column::Gender, 55}, {Column::Age, 60}, {Column::Tel, 135}, {Column::Diagnosis, 200},
        {Column::Fee, 80}, {Column::Ordinal, 80}, {Column::Records, 55}, {Column::Date, 115}, {Column::Action, 100},
    }};
    for (const auto &[column, width] : widths)
        sb->setColumnWidth(column, width);
    // Set after the general Fixed mode, which would otherwise override it. The other nine columns
    // take 765 pixels and the diagnosis gets what remains of the table's width, so its 200 is no
    // more than a starting value.
    sb->horizontalHeader()->setSectionResizeMode(Column::Diagnosis, QHeaderView::Stretch);
    static_cast<QVBoxLayout *>(pnlBaseCenter->layout())->addWidget(sb, 1);
    connect(sb, &QTableView::clicked, this, &TRegListFrm::sbClick);
}

void TRegListFrm::showEvent(QShowEvent *event)
{
    TBaseFrm::showEvent(event);
    look::roundCorners(this, 5);
    for (ClickLabel *button : {pnlSearch, pnlDJ})
        look::roundCorners(button, 5);
    // Each show starts over with today's visits and an empty phone field.
    edtTel->clear();
    dp1->setDate(m_list.today());
    // The day is read back from dp1 rather than from today(), so the list matches the date
    // displayed even if the field's minimum of 2025/01/01 has adjusted it.
    m_list.listDay(dp1->date());
    edtTel->setFocus();
}

void TRegListFrm::sbClick(const QModelIndex &index)
{
    using Column = records::VisitListModel::Column;
    // The view shows the model without a sorting or filtering layer between them, so index.row()
    // is the row m_list expects. Clicks on the remaining columns do nothing.
    switch (index.column()) {
    case Column::Action:
        m_list.takeOver(index.row());
        break;
    case Column::Ordinal:
    case Column::Records:
        m_list.openRecords(index.row());
        break;
    default:
        break;
    }
}

void TRegListFrm::pnlSearchClick()
{
    // Picking a date does not list anything by itself; this click does. The phone is emptied
    // because the whole day is listed, not a search result.
    edtTel->clear();
    m_list.listDay(dp1->date());
}

void TRegListFrm::pnlDJClick()
{
    edtTel->clear();
    // Moves the date field to today without loading that day: the rows stay as they are until
    // m_list lists again.
    dp1->setDate(m_list.today());
    Q_EMIT registrationRequested();
}
