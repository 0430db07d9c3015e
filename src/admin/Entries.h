#pragma once

#include "catalogue/Money.h"
#include "data/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

// The numbers typed into the price and staff screens, read exactly and checked
// against their ranges before anything is stored. A refusal's message is the
// text the user is shown.
namespace admin::entries {

// A herb's price: 0 to 1000 yuan, to the fen.
Result<Money> herbPrice(const QString &typed);
// A stock figure: 0 to 1,000,000, to a hundredth.
Result<double> stock(const QString &typed);
// The common therapy price: whole yuan, 0 to 100.
Result<int> therapyPrice(const QString &typed);
// A registration fee: whole yuan, 0 or more.
Result<int> fee(const QString &typed);

} // namespace admin::entries
