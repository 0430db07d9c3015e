#pragma once

#include <QString>

// One line of an order's search list: an item the order can take, a formula
// (on a pad), or the separator between them. A value, never a pointer into the
// catalogue: saving prices reloads the catalogue while the list is shown, so a
// pick looks the item up again by its id.
struct OrderSearchEntry
{
    enum class Kind { Item, Separator, Formula };
    Kind kind = Kind::Item;
    QString id;
    QString caption;

    bool selectable() const { return kind != Kind::Separator; }
};
