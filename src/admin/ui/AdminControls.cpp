#include "admin/ui/AdminControls.h"

#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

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

} // namespace adminui
