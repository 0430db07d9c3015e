/*
 * Turns typed text into a list of order entries and hands the chosen one to the order. The path
 * runs from open(), which fixes the target row, through search(), which refills m_entries and the
 * list together, to pick(), which gives the entry to the order and then closes the panel and emits
 * picked(). The list and m_entries hold the same entries in the same order, so a list row serves
 * as the index into m_entries.
 */
#include "rx/ui/OrderSearchPanel.h"

#include "rx/OrderModel.h"
#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

OrderSearchPanel::OrderSearchPanel(OrderModel &order, const QString &listName, QSize size, QWidget *parent)
    : QWidget(parent)
    , m_order(order)
{
    setObjectName(QStringLiteral("pnlSearch"));
    look::setRole(this, look::Role::Panel);
    setFixedSize(size);

    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    look::setRole(edtSearch, look::Role::Field);
    edtSearch->setFixedHeight(28);
    pnlCloseSearch = new ClickLabel(QStringLiteral("pnlCloseSearch"), QStringLiteral("关闭"), this);
    look::setRole(pnlCloseSearch, look::Role::Button);
    pnlCloseSearch->setAlignment(Qt::AlignCenter);
    pnlCloseSearch->setFixedSize(50, 28);
    m_list = new QListWidget(this);
    m_list->setObjectName(listName);
    look::setRole(m_list, look::Role::WorkArea);

    auto *top = new QHBoxLayout;
    top->addWidget(edtSearch, 1);
    top->addWidget(pnlCloseSearch);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    hide();

    connect(edtSearch, &QLineEdit::textChanged, this, &OrderSearchPanel::search);
    connect(pnlCloseSearch, &ClickLabel::clicked, this, &OrderSearchPanel::close);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { pick(m_list->row(item)); });
    // The filter sits on both children because the focus moves between them, and Enter means
    // something different in each.
    edtSearch->installEventFilter(this);
    m_list->installEventFilter(this);
}

void OrderSearchPanel::open(QPoint pos, int row, const QString &text)
{
    m_row = row;
    move(pos);
    show();
    raise();
    // Setting the text is what starts the search, through textChanged, so m_row is stored first.
    // An unchanged text emits nothing; close() leaves the edit empty, so the next typed character
    // counts as a change.
    edtSearch->setText(text);
    edtSearch->setFocus();
    edtSearch->end(false);
}

void OrderSearchPanel::close()
{
    hide();
    m_list->clear();
    m_entries.clear();
    // Without the blocker, clearing the edit would run search() on an empty text and could refill
    // the list just emptied, or call close() again.
    QSignalBlocker blocker(edtSearch);
    edtSearch->clear();
}

void OrderSearchPanel::search(const QString &text)
{
    if (m_closesWhenEmptied && text.trimmed().isEmpty()) {
        close();
        return;
    }
    m_entries = m_order.search(text);
    m_list->clear();
    for (const OrderSearchEntry &entry : std::as_const(m_entries)) {
        // An entry that cannot be selected is still listed, without flags, so that the list rows
        // keep matching the indexes of m_entries.
        auto *item = new QListWidgetItem(entry.caption, m_list);
        if (!entry.selectable())
            item->setFlags(Qt::NoItemFlags);
    }
}

// The entry is a value, looked up again by the order: the catalogue may have
// been reloaded since the list was filled.
void OrderSearchPanel::pick(int index)
{
    // The index is -1 when Enter is pressed in a list without a current item, and a double click
    // can name an entry that is not selectable; both end here.
    if (index < 0 || index >= m_entries.size() || !m_entries[index].selectable())
        return;
    const int row = m_row;
    if (!m_order.pick(m_entries[index], row))
        return; // held already or the order is full: the search stays open
    close();
    Q_EMIT picked(row);
}

void OrderSearchPanel::focusList()
{
    m_list->setFocus();
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

bool OrderSearchPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Down is taken over in the edit alone; in the list it falls through and moves the selection
    // as usual.
    if (watched == edtSearch && (enter || key == Qt::Key_Down)) {
        focusList();
        return true;
    }
    if (watched == m_list && enter) {
        pick(m_list->currentRow());
        return true;
    }
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
