#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

// A decimal number with a fixed count of fraction digits, read exactly from its
// text: "9.5" with 3 digits is 9500. Doses, counts and prices are typed as text
// and never pass through binary floating point.
namespace decimal {

// nullopt for anything but an optional "-", digits and at most `digits`
// fraction digits (a trailing "." is allowed, leading and trailing blanks too).
std::optional<qint64> parse(QStringView text, int digits);
// n / 10^digits rounded half away from zero to a whole number.
qint64 roundScaled(qint64 n, int digits);

} // namespace decimal

// An amount of money, exact to the fen (1/100 yuan).
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromFen(qint64 fen) { return Money(fen); }
    static constexpr Money fromYuan(qint64 yuan) { return Money(yuan * 100); }
    // A price the database keeps as a floating-point number, to the nearest fen.
    static Money fromStoredPrice(double yuan);
    // "12", "12.5", "12.50"; nullopt for more than two fraction digits or anything else.
    static std::optional<Money> parse(QStringView text);

    constexpr qint64 fen() const { return m_fen; }
    bool isZero() const { return m_fen == 0; }

    // The price form "12.50".
    QString toString() const;
    // Whole yuan, halves away from zero: 12.50 gives 13, -0.50 gives -1.
    qint64 roundedYuan() const;
    // The amount form "13": whole yuan as rounded above.
    QString yuanText() const { return QString::number(roundedYuan()); }

    // The amount of `quantity` units at this price, where quantity has
    // `digits` fraction digits (as decimal::parse gives it), to the nearest fen.
    Money times(qint64 scaledQuantity, int digits) const;
    Money times(qint64 count) const { return Money(m_fen * count); }

    Money &operator+=(Money other)
    {
        m_fen += other.m_fen;
        return *this;
    }
    Money &operator-=(Money other)
    {
        m_fen -= other.m_fen;
        return *this;
    }
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    constexpr explicit Money(qint64 fen)
        : m_fen(fen)
    {
    }

    qint64 m_fen = 0;
};
Q_DECLARE_METATYPE(Money)
