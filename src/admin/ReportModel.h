#pragma once

#include "admin/Reports.h"

#include <QAbstractTableModel>

// The lines of a report as a table: a label and the figures per line, the
// total last.
class ReportModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ReportModel(QObject *parent = nullptr);

    void setReport(const admin::Report &report);
    const admin::Report &report() const { return m_report; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    admin::Report m_report;
    QList<QStringList> m_cells;
    QStringList m_columns;
};
