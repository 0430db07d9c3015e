#pragma once

#include "rx/OrderSearchEntry.h"

#include <QList>
#include <QString>

class AliasList;
class HerbPriceCatalogue;

// What the search of a pad offers for a typed text: up to six herbs in use
// whose pinyin initials or name begin with the text, then (fewer than five so
// far) those holding it further on; below a separator of 28 hyphens up to six
// formulas, ranked the same way. Shorter names come first within each pass.
QList<OrderSearchEntry> searchPad(const HerbPriceCatalogue &catalogue, const AliasList &aliases, const QString &text);
