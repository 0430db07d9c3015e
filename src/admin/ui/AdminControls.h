#pragma once

#include <QString>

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

} // namespace adminui
