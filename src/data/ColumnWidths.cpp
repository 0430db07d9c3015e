/*
 * Turns grid column widths into one comma-joined text and back, with apply starting from the
 * current widths so that unusable text cannot change the column count.
 */
#include "data/ColumnWidths.h"

#include "data/DelimitedText.h"

#include <QStringList>

namespace ColumnWidths {

QString format(const QList<int> &widths)
{
    QStringList items;
    items.reserve(widths.size());
    for (int w : widths)
        items.append(QString::number(w));
    return items.join(QLatin1Char(','));
}

QList<int> apply(const QString &value, QList<int> widths)
{
    constexpr int Fallback = 100;
    constexpr int Widest = 300;
    const QStringList items = splitDelimited(value, QLatin1Char(','));
    for (qsizetype i = 0; i < items.size() && i < widths.size(); ++i) {
        bool ok = false;
        const int w = items[i].toInt(&ok);
        // For widths 50, 60, 70, 80 the value "12,abc,400" gives 12, 100, 100, 80.
        widths[i] = (!ok || w == -1 || w > Widest) ? Fallback : w;
    }
    return widths;
}

} // namespace ColumnWidths
