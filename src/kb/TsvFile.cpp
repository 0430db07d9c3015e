/*
 * Reads tab-separated tables into rows that keep their line number, so later checks can still name
 * the place. read() gets its lines from readLines(), compares the header with the expected columns
 * and keeps the rows of matching width; cell() then finds values by column name.
 */
#include "kb/TsvFile.h"

#include <QDir>
#include <QFile>

namespace kb {

QString Problem::toString() const
{
    return line > 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message)
                    : QStringLiteral("%1: %2").arg(file, message);
}

QStringList readLines(const QString &path, Problems &problems)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        problems.add({path, 0}, QStringLiteral("cannot read the file"));
        return {};
    }
    QString text = QString::fromUtf8(f.readAll());
    // Otherwise Windows line ends would stick to the last header cell and fail the comparison.
    text.remove(QLatin1Char('\r'));
    return text.split(QLatin1Char('\n'));
}

TsvFile TsvFile::read(const QString &dir, const QString &name, const QStringList &columns, Problems &problems)
{
    TsvFile t;
    t.m_file = QDir(dir).filePath(name);
    t.m_columns = columns;
    const QStringList lines = readLines(t.m_file, problems);
    bool headerSeen = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &text = lines[i];
        if (text.trimmed().isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        QStringList cells = text.split(QLatin1Char('\t'));
        if (!headerSeen) {
            headerSeen = true;
            // Order counts too, because cell() uses a column's position in this list.
            if (cells != columns) {
                problems.add({t.m_file, i + 1}, QStringLiteral("the header must name the columns %1").arg(columns.join(QLatin1Char(' '))));
                return t;
            }
            continue;
        }
        if (cells.size() != columns.size()) {
            problems.add({t.m_file, i + 1}, QStringLiteral("%1 columns, expected %2").arg(cells.size()).arg(columns.size()));
            continue;
        }
        // Trimming the whole line before the split would lose empty cells at its ends.
        for (QString &c : cells)
            c = c.trimmed();
        t.m_rows.append({i + 1, cells});
    }
    return t;
}

QString TsvFile::cell(const Row &row, const QString &column) const
{
    const qsizetype i = m_columns.indexOf(column);
    Q_ASSERT(i >= 0);
    return row.cells.value(i);
}

} // namespace kb
