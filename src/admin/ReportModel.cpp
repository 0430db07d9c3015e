/*
 * Formats a report into strings once, when it is set, and answers the view from those cells. Until
 * then the table has the daily captions and no rows.
 */
#include "admin/ReportModel.h"

ReportModel::ReportModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(admin::reportColumns(admin::Report::Kind::Daily))
{
}

void ReportModel::setReport(const admin::Report &report)
{
    // Captions and cells are replaced inside one reset, because a change of report kind alters
    // both and views must drop their old indexes.
    beginResetModel();
    m_report = report;
    m_columns = admin::reportColumns(report.kind);
    m_cells.clear();
    for (const admin::ReportLine &line : admin::reportLines(report))
        m_cells << admin::reportCells(line);
    endResetModel();
}

int ReportModel::rowCount(const QModelIndex &parent) const
{
    // A table is flat, so a valid parent, meaning a cell, has no rows below it.
    return parent.isValid() ? 0 : int(m_cells.size());
}

int ReportModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ReportModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return m_cells[index.row()].value(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(index.column() == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return m_columns.value(section);
}
