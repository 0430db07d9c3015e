#pragma once

#include "catalogue/Money.h"
#include "data/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace admin {

// A staff member's commission: rows of a fee range (lower and upper bound in
// yuan) and the percentage earned on the part of the fees inside that range,
// stored as "lo,hi,pct|lo,hi,pct".
class Commission
{
public:
    struct Row
    {
        Money lower;
        Money upper;
        qint64 percentHundredths = 0; // 12.5 % is 1250

        friend bool operator==(const Row &, const Row &) = default;
    };

    Commission() = default;
    explicit Commission(QList<Row> rows)
        : m_rows(std::move(rows))
    {
    }

    // The rows typed into the commission grid, three cells each. Rows with an
    // empty cell are left out; the others must be numbers with the upper bound
    // above the lower one, lower bounds rising from row to row, and a
    // percentage from 0 to 100. A refusal's message is the text the user sees.
    static Result<Commission> fromCells(const QList<QStringList> &cells);
    // A stored commission string; rows that do not read are left out.
    static Commission fromStored(const QString &stored);

    const QList<Row> &rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    QString toStored() const;
    // The cells of each row as the grid shows them.
    QList<QStringList> cells() const;

    // What fees of this amount earn: each row's percentage of the part of the
    // amount between its bounds, to the nearest fen.
    Money on(Money fees) const;

private:
    QList<Row> m_rows;
};

} // namespace admin
