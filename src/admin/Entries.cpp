/*
 * Turns typed texts into prices, stock figures and fees. Each function parses the text as an exact
 * decimal, checks the range on that exact value and returns either the number or a failure with
 * the message for the user. They share no state and can be called in any order.
 */
#include "admin/Entries.h"

namespace admin::entries {

namespace {

constexpr int StockDigits = 2;
constexpr qint64 MaxStock = 1'000'000;

Failure refused(const char *message)
{
    return Failure{QString::fromUtf8(message)};
}

} // namespace

Result<Money> herbPrice(const QString &typed)
{
    const std::optional<Money> price = Money::parse(typed);
    if (!price)
        return refused("药品价格只能填写数字");
    if (*price > Money::fromYuan(1000))
        return refused("药品价格太大");
    if (*price < Money())
        return refused("药品价格不能小于0");
    return *price;
}

Result<double> stock(const QString &typed)
{
    const std::optional<qint64> hundredths = decimal::parse(typed, StockDigits);
    if (!hundredths)
        return refused("库存只能填写数字");
    if (*hundredths < 0)
        return refused("库存不能小于0");
    // Both sides are in hundredths, so the limit itself, 100,000,000, still passes.
    if (*hundredths > MaxStock * 100)
        return refused("库存太大");
    // The step to floating point comes last, after the checks: "12.34" is 1234 until here.
    return double(*hundredths) / 100;
}

Result<int> therapyPrice(const QString &typed)
{
    const std::optional<qint64> yuan = decimal::parse(typed, 0);
    if (!yuan)
        return refused("价格只能填写数字");
    if (*yuan > 100)
        return refused("价格太大");
    if (*yuan < 0)
        return refused("价格不能小于0");
    // The range check above keeps this narrowing to int lossless.
    return int(*yuan);
}

Result<int> fee(const QString &typed)
{
    const std::optional<qint64> yuan = decimal::parse(typed, 0);
    if (!yuan || *yuan < 0 || *yuan > 100'000)
        return refused("挂号费只能填写0或大于0");
    return int(*yuan);
}

} // namespace admin::entries
