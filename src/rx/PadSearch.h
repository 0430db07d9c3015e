#pragma once

#include <QList>
#include <QString>

class AliasList;
class HerbPriceCatalogue;

// One line of a pad's search list: a herb of the clinic, the separator, or a formula.
struct PadSearchEntry
{
    enum class Kind { Herb, Separator, Formula };
    Kind kind = Kind::Herb;
    QString id;
    QString name;

    static const QString SeparatorText; // 28 hyphens
    QString caption() const { return kind == Kind::Separator ? SeparatorText : name; }
};

// What the search of a pad offers for a typed text: up to six herbs in use
// whose pinyin initials or name begin with the text, then (fewer than five so
// far) those holding it further on; below a separator up to six formulas, ranked
// the same way. Shorter names come first within each pass.
QList<PadSearchEntry> searchPad(const HerbPriceCatalogue &catalogue, const AliasList &aliases, const QString &text);
