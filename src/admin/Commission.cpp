/*
 * Converts commission rows between grid cells, the stored string and integers, and works out what
 * fees earn. Both readers build the same rows, but fromCells() refuses the whole grid at the first
 * bad row while fromStored() drops that row and goes on. toStored() joins the texts of cells(), so
 * a change to how the grid shows numbers also changes what is stored.
 */
#include "admin/Commission.h"

#include "data/DelimitedText.h"

#include <algorithm>

namespace {

constexpr int PercentDigits = 2;

// Trailing zeros are dropped: 1200 gives "12", 1250 gives "12.50" and then "12.5".
QString percentText(qint64 hundredths)
{
    const QString whole = QString::number(hundredths / 100);
    const qint64 fraction = hundredths % 100;
    if (fraction == 0)
        return whole;
    // Padding to two digits keeps 1205 as "12.05"; without it the text would read "12.5".
    QString text = whole + QLatin1Char('.') + QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString amountText(Money amount)
{
    return amount.fen() % 100 == 0 ? QString::number(amount.fen() / 100) : amount.toString();
}

} // namespace

namespace admin {

Result<Commission> Commission::fromCells(const QList<QStringList> &cells)
{
    QList<Row> rows;
    for (const QStringList &row : cells) {
        // The size is tested first, because begin() + 3 would run past the end of a shorter row.
        if (row.size() < 3 || std::any_of(row.begin(), row.begin() + 3, [](const QString &c) { return c.trimmed().isEmpty(); }))
            continue;
        const std::optional<Money> lower = Money::parse(row[0]);
        const std::optional<Money> upper = Money::parse(row[1]);
        const std::optional<qint64> percent = decimal::parse(row[2], PercentDigits);
        if (!lower || !upper || !percent || *lower < Money() || *percent < 0)
            return Failure{QStringLiteral("分成比例只能填写数字")};
        // The row before is the last one accepted, since skipped rows never enter the list. Only
        // lower bounds are compared between rows.
        if (*upper <= *lower || (!rows.isEmpty() && *lower <= rows.last().lower))
            return Failure{QStringLiteral("范围2要大于范围1")};
        if (*percent > 100 * 100)
            return Failure{QStringLiteral("分成比例不能大于100")};
        rows.append({*lower, *upper, *percent});
    }
    return Commission(rows);
}

Commission Commission::fromStored(const QString &stored)
{
    QList<Row> rows;
    for (const QString &entry : splitDelimited(stored, QLatin1Char('|'))) {
        const QStringList cells = splitDelimited(entry, QLatin1Char(','));
        if (cells.size() < 3)
            continue;
        const std::optional<Money> lower = Money::parse(cells[0]);
        const std::optional<Money> upper = Money::parse(cells[1]);
        const std::optional<qint64> percent = decimal::parse(cells[2], PercentDigits);
        // Each row is judged alone; unlike in fromCells(), the order between rows is not checked.
        if (lower && upper && percent && *upper > *lower && *percent >= 0 && *percent <= 100 * 100)
            rows.append({*lower, *upper, *percent});
    }
    return Commission(rows);
}

QString Commission::toStored() const
{
    QStringList entries;
    for (const QStringList &row : cells())
        entries << row.join(QLatin1Char(','));
    return entries.join(QLatin1Char('|'));
}

QList<QStringList> Commission::cells() const
{
    QList<QStringList> out;
    for (const Row &row : m_rows)
        out << QStringList{amountText(row.lower), amountText(row.upper), percentText(row.percentHundredths)};
    return out;
}

// With a row from 1000 to 2000 yuan at 12.5 %, fees of 1500 yuan have 500 yuan inside: 50,000 fen
// times 1250 is 62,500,000, and four decimal places less is 6250 fen, or 62.50 yuan.
Money Commission::on(Money fees) const
{
    // Shares are summed in fen times percent hundredths and rounded once.
    qint64 scaled = 0;
    for (const Row &row : m_rows) {
        // Negative or zero when the fees do not reach above the lower bound; such a row adds
        // nothing.
        const Money part = std::min(fees, row.upper) - row.lower;
        if (part > Money())
            scaled += part.fen() * row.percentHundredths;
    }
    return Money::fromFen(decimal::roundScaled(scaled, 4));
}

} // namespace admin
