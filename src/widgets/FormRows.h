#pragma once

#include <QString>

class ClickLabel;
class QGridLayout;
class QLineEdit;
class QWidget;

// Lays out a small dialog form on a dark client area: a caption and an edit
// box per row, an optional red note under the box, and a button at the end.
class FormRows
{
public:
    explicit FormRows(QWidget *area);

    QLineEdit *addEdit(const QString &name, const QString &caption, const QString &note = {});
    // A row of another control (a combo box) under its caption.
    void addRow(const QString &caption, QWidget *control);
    ClickLabel *addButton(const QString &name, const QString &caption);

private:
    QWidget *m_area;
    QGridLayout *m_grid;
    int m_row = 0;
};
