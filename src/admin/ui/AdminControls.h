#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

class ClickLabel;
class QLineEdit;
class QTableView;
class QWidget;

// Controls the administration windows build alike.
namespace adminui {

// A button panel of the given width.
ClickLabel *button(const QString &name, const QString &caption, QWidget *parent, int width = 120);
// An edit box on the dark field colour.
QLineEdit *field(const QString &name, QWidget *parent, int width = 200);
// A grid of rows 30 px high without a row header.
void setUpGrid(QTableView *grid, const QString &name);
// The grid's first column widths.
void setWidths(QTableView *grid, const QList<int> &widths);
// A page of a window on the dark work colour.
QWidget *workPage(const QString &name);
// A row of buttons: some at the left edge, the others at the right one.
QWidget *buttonRow(QWidget *parent, std::initializer_list<QWidget *> left, std::initializer_list<QWidget *> right);

} // namespace adminui
