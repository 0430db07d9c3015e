/*
 * Shows the patent-medicine order in a grid that works directly on the order as its model, so the
 * form keeps no copy of the lines. Cell edits pass through OptionDelegate into the model, while
 * typing in a name cell is caught by eventFilter() and goes to the search panel, which enters the
 * picked medicine in the order. The order answers with changed, from which render() refreshes
 * price and tab caption, or with refused, which is shown as a message.
 */
#include "rx/ui/TCFFrm.h"

#include "data/AppSettings.h"
#include "rx/PatentMedicineOrder.h"
#include "rx/PrescriptionOrders.h"
#include "rx/ui/OrderBar.h"
#include "rx/ui/OrderSearchPanel.h"
#include "session/ClinicSession.h"
#include "widgets/GridColumns.h"
#include "widgets/Look.h"
#include "widgets/MessageService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString TabHint = QStringLiteral("成方");
constexpr int RowHeight = 28;

// The option box cbbUFQ over a cell of usage, frequency or meal timing; a
// plain edit for the dose and the packages.
class OptionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The column alone decides the editor: one with a list of options gets the box, one
        // without falls back to the standard edit.
        const QStringList choices = PatentMedicineOrder::options(PatentMedicineOrder::Column(index.column()));
        if (choices.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("cbbUFQ"));
        box->addItems(choices);
        // The activated signal comes from a user's choice and not from setCurrentText(), so
        // filling the box in setEditorData() does not commit it. It also fires when the current
        // choice is picked again, which then closes the box.
        connect(box, &QComboBox::activated, this, &OptionDelegate::commitAndClose);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The cast tells the two kinds of editor apart: a box drops its list down as soon as it is
        // filled, and the plain edit is left to the base class.
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            box->setCurrentText(index.data(Qt::EditRole).toString());
            box->showPopup();
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor))
            model->setData(index, box->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // A choice made in the box is written at once.
    void commitAndClose()
    {
        // The box is the sender of activated, so this slot has to be reached by that signal and
        // not by a plain call. The value is committed first, because closing lets the view dispose
        // of the editor.
        auto *box = qobject_cast<QWidget *>(sender());
        Q_EMIT commitData(box);
        Q_EMIT closeEditor(box);
    }
};

} // namespace

TCFFrm::TCFFrm(ClinicSession &session, PrescriptionOrders &orders, QWidget *parent)
    : OrderForm(parent)
    , m_orders(orders)
{
    setObjectName(QStringLiteral("CFFrm"));
    look::setRole(this, look::Role::WorkArea);

    sgFmu = new QTableView(this);
    sgFmu->setObjectName(QStringLiteral("sgFmu"));
    // The model comes before the column widths, since the header has no sections to size until it
    // knows the columns.
    sgFmu->setModel(&order());
    // A view does not own its delegate, so the grid is also given as its parent.
    sgFmu->setItemDelegate(new OptionDelegate(sgFmu));
    sgFmu->setSelectionBehavior(QAbstractItemView::SelectItems);
    sgFmu->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing start an edit in a dose or packages cell; in the name column
    // eventFilter() takes printable characters before the grid sees them.
    sgFmu->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked
                           | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    sgFmu->verticalHeader()->hide();
    sgFmu->verticalHeader()->setDefaultSectionSize(RowHeight);
    sgFmu->setContextMenuPolicy(Qt::CustomContextMenu);
    // One width for each column from the left, set before the widths from the settings are
    // applied, so that those have the last word.
    const QList<int> designWidths{29, 220, 80, 70, 110, 100, 91, 80};
    for (int c = 0; c < designWidths.size(); ++c)
        sgFmu->setColumnWidth(c, designWidths[c]);
    SetSgCol(session.settings().columnWidths(QStringLiteral("fmuCol")), sgFmu);
    sgFmu->installEventFilter(this);

    pnlLst = new OrderSearchPanel(order(), QStringLiteral("lstHerb"), QSize(400, 200), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 0);
    layout->setSpacing(4);
    layout->addWidget(sgFmu, 1);
    layout->addWidget(buildBar());

    // After a pick the current cell moves to the packages of the filled row, and the grid takes
    // the focus back from the closed panel, so the user can type on.
    connect(pnlLst, &OrderSearchPanel::picked, this, [this](int row) {
        sgFmu->setCurrentIndex(order().index(row, PatentMedicineOrder::Packages));
        sgFmu->setFocus();
    });
    connect(sgFmu, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        // The cell under the pointer becomes current because removeCurrent() works on the current
        // cell. A click below the last row gives an invalid index, and the deletion then does
        // nothing.
        sgFmu->setCurrentIndex(sgFmu->indexAt(pos));
        QMenu menu(this);
        menu.addAction(QStringLiteral("删除"), this, &TCFFrm::removeCurrent);
        menu.exec(sgFmu->viewport()->mapToGlobal(pos));
    });
    // A cell of a row with a medicine: the option box drops down at once.
    connect(sgFmu, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (!PatentMedicineOrder::options(PatentMedicineOrder::Column(index.column())).isEmpty())
            sgFmu->edit(index);
    });
    connect(&order(), &PatentMedicineOrder::changed, this, &TCFFrm::render);
    connect(&order(), &PatentMedicineOrder::refused, this, [](const QString &message) { ShowMessage(message); });
    // The first render fills price and caption before any change of the order; it needs lblPrice,
    // which buildBar() has set above.
    render();
}

PatentMedicineOrder &TCFFrm::order() const { return m_orders.patent(); }

QWidget *TCFFrm::buildBar()
{
    auto *hint = new QLabel(QStringLiteral("在空行的药名处输入拼音首字母或药名查找成药，右键可删除"));
    hint->setObjectName(QStringLiteral("lblHint"));
    auto *bar = new OrderBar(hint, QMargins(0, 0, 0, 4), this);
    lblPrice = bar->price();
    return bar;
}

QString TCFFrm::tabCaption() const
{
    // With three medicines charged the caption reads 成方(3种).
    return QStringLiteral("%1(%2种)").arg(TabHint).arg(order().chargedKinds());
}

void TCFFrm::render()
{
    lblPrice->setText(QString::number(order().amountYuan()));
    Q_EMIT tabCaptionChanged(tabCaption());
}

// Typing into the name cell of an empty row opens the search with the typed
// character; the name of a row with a medicine is not typed over.
bool TCFFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == sgFmu && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QModelIndex current = sgFmu->currentIndex();
        // Trimming leaves nothing of a space or of Enter, so these keys stay with the grid; the
        // isPrint() test below also lets control characters such as Backspace through to it.
        const QString typed = key->text().trimmed();
        if (current.isValid() && current.column() == PatentMedicineOrder::Name && !typed.isEmpty() && typed[0].isPrint()) {
            // Both branches consume the key, otherwise the grid would open its own editor on the
            // name. The panel is placed at the lower left corner of the cell, converted from
            // viewport to form coordinates because the panel is a child of the form.
            if (order().row(current.row()).holdsItem())
                ShowMessage(QStringLiteral("请先右键删除此行"));
            else
                pnlLst->open(sgFmu->viewport()->mapTo(this, sgFmu->visualRect(current).bottomLeft()), current.row(), typed);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCFFrm::removeCurrent()
{
    const QModelIndex current = sgFmu->currentIndex();
    if (current.isValid())
        order().removeItem(current.row());
}
