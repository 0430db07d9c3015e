/*
 * Reads and applies a grid's column widths as one text value, leaving the text format to
 * ColumnWidths, and empties table grids.
 */
#include "widgets/GridColumns.h"

#include "data/ColumnWidths.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

QList<int> columnWidths(const QTableView *grid)
{
    QList<int> widths;
    for (int column = 0; column < grid->horizontalHeader()->count(); ++column)
        widths << grid->columnWidth(column);
    return widths;
}

} // namespace

QString GetSgCol(const QTableView *grid) { return ColumnWidths::format(columnWidths(grid)); }

void SetSgCol(const QString &value, QTableView *grid)
{
    // The current widths go in with the stored text, so apply can work from both.
    const QList<int> widths = ColumnWidths::apply(value, columnWidths(grid));
    QHeaderView *header = grid->horizontalHeader();
    for (int column = 0; column < widths.size(); ++column) {
        // A stored width applies as it is, even below the style's narrowest column.
        if (widths[column] >= 0 && widths[column] < header->minimumSectionSize())
            header->setMinimumSectionSize(widths[column]);
        grid->setColumnWidth(column, widths[column]);
    }
}

void ClearSg(QTableWidget *grid, int rowCount)
{
    // setRowCount alone would keep the items in the remaining rows.
    grid->clearContents();
    grid->setRowCount(rowCount);
}
