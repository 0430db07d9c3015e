#pragma once

#include <QList>
#include <QString>

// The column-width value of a grid kept in the settings file: widths in pixels
// from the first column on, joined by ",".
namespace ColumnWidths {

QString format(const QList<int> &widths);

// Applies a stored value to a grid's current widths: item i sets column i when
// the grid has one; an item that is not an integer, is -1 or exceeds 300 sets 100;
// extra items are ignored, missing ones keep their column, an empty value keeps all.
QList<int> apply(const QString &value, QList<int> widths);

} // namespace ColumnWidths
