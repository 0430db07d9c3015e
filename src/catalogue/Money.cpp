/*
 * Keeps decimals as scaled 64-bit integers, so text and products are handled without binary
 * fractions. parse turns text into such an integer, and roundScaled brings a product or an amount
 * back to fewer digits with a single rounding. Money builds on both with two digits, the fen.
 */
#include "catalogue/Money.h"

#include <cmath>
#include <limits>

namespace decimal {

std::optional<qint64> parse(QStringView text, int digits)
{
    text = text.trimmed();
    const bool negative = text.startsWith(u'-');
    if (negative)
        text = text.mid(1);
    qint64 value = 0;
    int fraction = -1; // digits read after the point; -1 before it
    bool anyDigit = false;
    for (const QChar c : text) {
        if (c == u'.' && fraction < 0) {
            fraction = 0;
            continue;
        }
        // A second point also ends here, since it is not a digit. With two digits allowed, "1.234"
        // is refused at the 4.
        if (c < u'0' || c > u'9' || fraction == digits)
            return std::nullopt;
        // Checked before multiplying, so that value * 10 + 9 still fits.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        anyDigit = true;
        if (fraction >= 0)
            ++fraction;
    }
    if (!anyDigit)
        return std::nullopt;
    // Pads the missing fraction digits: "-9.5" with 3 digits has value 95 and fraction 1, gets two
    // zeros to make 9500, and is negated last.
    for (int i = std::max(fraction, 0); i < digits; ++i) {
        if (value > std::numeric_limits<qint64>::max() / 10)
            return std::nullopt;
        value *= 10;
    }
    return negative ? -value : value;
}

qint64 roundScaled(qint64 n, int digits)
{
    qint64 unit = 1;
    for (int i = 0; i < digits; ++i)
        unit *= 10;
    const qint64 whole = n / unit;
    const qint64 rest = n % unit; // carries the sign of n
    // Division truncates toward zero, so a half or more moves one step away from it: 1250 with 2
    // digits has whole 12 and rest 50, giving 13, while -149 stays at -1.
    if (2 * (rest < 0 ? -rest : rest) >= unit)
        return n < 0 ? whole - 1 : whole + 1;
    return whole;
}

} // namespace decimal

Money Money::fromStoredPrice(double yuan)
{
    // Rounding absorbs the binary error: 0.29 * 100 comes out just under 29, and truncation would
    // lose a fen.
    return Money(qint64(std::llround(yuan * 100)));
}

std::optional<Money> Money::parse(QStringView text)
{
    const std::optional<qint64> fen = decimal::parse(text, 2);
    if (!fen)
        return std::nullopt;
    return Money(*fen);
}

QString Money::toString() const
{
    // The sign is written separately because -50 / 100 is 0 and would lose it. -50 fen gives
    // "-0.50", and 5 fen gives "0.05".
    const qint64 magnitude = m_fen < 0 ? -m_fen : m_fen;
    return QStringLiteral("%1%2.%3")
        .arg(m_fen < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

qint64 Money::roundedYuan() const
{
    return decimal::roundScaled(m_fen, 2);
}

Money Money::times(qint64 scaledQuantity, int digits) const
{
    // 12.35 times 1.5 with 3 digits is 1235 * 1500 = 1852500, which rounds to 1853 fen. The
    // product before rounding must fit 64 bits.
    return Money(decimal::roundScaled(m_fen * scaledQuantity, digits));
}
