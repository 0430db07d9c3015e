/*
 * Builds the buttons, edit boxes, grids and pages that the administration windows share, so that
 * fonts, heights and colour roles are set in one place. The object names passed in identify the
 * widgets. Apart from workPage(), the functions that create a widget give it the caller's parent,
 * which then owns it.
 */
#include "admin/ui/AdminControls.h"

#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

namespace adminui {

ClickLabel *button(const QString &name, const QString &caption, QWidget *parent, int width)
{
    auto *b = new ClickLabel(name, caption, parent);
    look::setRole(b, look::Role::Button);
    b->setFont(look::screenFont(14));
    b->setAlignment(Qt::AlignCenter);
    b->setFixedSize(width, 36);
    return b;
}

QLineEdit *field(const QString &name, QWidget *parent, int width)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    look::setRole(edit, look::Role::Field);
    edit->setFont(look::screenFont(14));
    edit->setFixedSize(width, 32);
    return edit;
}

// These are defaults that a window may override afterwards, as long as it does so after this call:
// the columns can be dragged, and one cell at a time is selected, not a row.
void setUpGrid(QTableView *grid, const QString &name)
{
    grid->setObjectName(name);
    grid->setFont(look::screenFont(14));
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(30);
    grid->horizontalHeader()->setFixedHeight(30);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
}

// Call it once the grid has its model: the header ignores a width for a column that does not exist
// yet.
void setWidths(QTableView *grid, const QList<int> &widths)
{
    for (int column = 0; column < widths.size(); ++column)
        grid->setColumnWidth(column, widths[column]);
}

QWidget *workPage(const QString &name)
{
    // Created without a parent, so the caller has to place it in a container that takes ownership.
    auto *page = new QWidget;
    page->setObjectName(name);
    page->setAttribute(Qt::WA_StyledBackground);
    look::setRole(page, look::Role::WorkArea);
    return page;
}

QWidget *buttonRow(QWidget *parent, std::initializer_list<QWidget *> left, std::initializer_list<QWidget *> right)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : left)
        row->addWidget(w);
    // The stretch takes up the spare width and so pushes the second group to the right edge.
    row->addStretch();
    for (QWidget *w : right)
        row->addWidget(w);
    auto *holder = new QWidget(parent);
    // Installing the layout makes the holder the parent of the buttons in it, whatever parent they
    // were created with.
    holder->setLayout(row);
    row->setContentsMargins(0, 0, 0, 0);
    return holder;
}

} // namespace adminui
