#pragma once

#include "kb/KbProblem.h"

#include <QStringList>

namespace kb {

// A tab-separated table of the knowledge sources: lines starting with "#" and
// blank lines are comments, the first other line names the columns.
class TsvFile
{
public:
    struct Row
    {
        int line = 0;
        QStringList cells;
    };

    // Reads dir/name; a missing or malformed file is reported and gives no rows.
    static TsvFile read(const QString &dir, const QString &name, const QStringList &columns, Problems &problems);

    const QList<Row> &rows() const { return m_rows; }
    QString file() const { return m_file; }
    SourceRef at(const Row &row) const { return {m_file, row.line}; }
    // The cell of a named column (the columns given to read()).
    QString cell(const Row &row, const QString &column) const;

private:
    QString m_file;
    QStringList m_columns;
    QList<Row> m_rows;
};

// Reads a UTF-8 text file into lines; reports a missing file.
QStringList readLines(const QString &path, Problems &problems);

} // namespace kb
