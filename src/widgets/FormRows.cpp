/*
 * Builds a form row by row in a two-column grid, captions on the left and controls on the right.
 * Calls add rows from top to bottom, and m_row is always the next free one. Widgets are created
 * under the area, which also owns the grid.
 */
#include "widgets/FormRows.h"

#include "widgets/ClickLabel.h"
#include "widgets/Look.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

FormRows::FormRows(QWidget *area)
    : m_area(area), m_grid(new QGridLayout(area))
{
    m_grid->setContentsMargins(40, 16, 50, 16);
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(4);
    m_grid->setColumnStretch(1, 1);
}

QLineEdit *FormRows::addEdit(const QString &name, const QString &caption, const QString &note)
{
    auto *edit = new QLineEdit(m_area);
    edit->setObjectName(name);
    addRow(caption, edit);
    if (!note.isEmpty()) {
        auto *hint = new QLabel(note, m_area);
        hint->setObjectName(name + QStringLiteral("Note"));
        hint->setProperty("cyNote", true);
        hint->setFont(look::screenFont(13));
        // addRow has already moved on, so the note lands directly under its box. A first edit with
        // a note takes rows 0 and 1.
        m_grid->addWidget(hint, m_row++, 1);
    }
    return edit;
}

void FormRows::addRow(const QString &caption, QWidget *control)
{
    auto *label = new QLabel(caption, m_area);
    label->setFont(look::screenFont(16));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    look::setRole(control, look::Role::Field);
    control->setFont(look::screenFont(16));
    control->setFixedHeight(34);
    m_grid->addWidget(label, m_row, 0);
    m_grid->addWidget(control, m_row, 1);
    ++m_row;
}

ClickLabel *FormRows::addButton(const QString &name, const QString &caption)
{
    auto *button = new ClickLabel(name, caption, m_area);
    look::setRole(button, look::Role::Button);
    button->setFont(look::screenFont(16));
    button->setFixedSize(150, 40);
    // Uses two rows: an empty one 8 pixels high as a gap, then the button's own.
    m_grid->setRowMinimumHeight(m_row++, 8);
    m_grid->addWidget(button, m_row++, 1, Qt::AlignLeft);
    return button;
}
