#pragma once

#include <QString>

class QTableView;
class QTableWidget;

// The column widths of a grid as the settings file keeps them ("60,120,80"),
// shared by the record and prescription grids, and emptying a grid.

// GetSgCol: the widths of all columns from the first, joined by ",".
QString GetSgCol(const QTableView *grid);
// SetSgCol: applies a stored value to the grid's existing columns (see ColumnWidths::apply);
// an empty value keeps every width.
void SetSgCol(const QString &value, QTableView *grid);
// ClearSg: empties every cell (the header stays) and leaves the grid with rowCount item rows.
void ClearSg(QTableWidget *grid, int rowCount);
