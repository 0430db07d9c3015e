/*
 * Builds a pad's search list from two runs of the same prefix-first search, first over the
 * catalogue's herbs and then over the formulas of the alias list, copying the id and name of each
 * hit. The text is searched as given, so the caller trims and upper-cases it first, as
 * PrescriptionPad::search does.
 */
#include "rx/PadSearch.h"

#include "catalogue/HerbPriceCatalogue.h"
#include "engine/AliasList.h"
#include "engine/AliasSearch.h"

namespace {

constexpr int Listed = 6;
constexpr int InnerBelow = 5;

} // namespace

QList<OrderSearchEntry> searchPad(const HerbPriceCatalogue &catalogue, const AliasList &aliases, const QString &text)
{
    QList<OrderSearchEntry> entries;
    const auto herbs = searchPrefixFirst(catalogue.items(), text, Listed, InnerBelow,
                                         [](const CatalogueItem &item) { return item.classId == u"1" && item.inUse; });
    for (const CatalogueItem *herb : herbs)
        entries.append({OrderSearchEntry::Kind::Item, herb->id, herb->name});
    // The separator depends on the herbs alone: it is added even when no formula follows, and
    // without herbs the list starts with the formulas.
    if (!herbs.isEmpty())
        entries.append({OrderSearchEntry::Kind::Separator, {}, QString(28, u'-')});
    const auto formulas = searchPrefixFirst(aliases.items(), text, Listed, InnerBelow,
                                            [](const TAliease &alias) { return alias.types == u"6"; });
    for (const TAliease *formula : formulas)
        entries.append({OrderSearchEntry::Kind::Formula, formula->id, formula->name});
    return entries;
}
