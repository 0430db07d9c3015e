/*
 * Builds site-relative page paths from ids and picks an alias's page by its type.
 */
#include "engine/KnowledgePages.h"

#include "engine/Knowledge.h"

namespace knowledgepages {

QString syndromePage(int id) { return QStringLiteral("/syn/%1.html").arg(id); }
QString formulaPage(int id) { return QStringLiteral("/pre/%1.html").arg(id); }
QString herbPage(int id) { return QStringLiteral("/herb/%1.html").arg(id); }

QString pageOf(const TAliease &alias)
{
    // toInt gives 0 for text that is not a number, so a syndrome alias would then get
    // "/syn/0.html".
    const int id = alias.id.toInt();
    if (alias.types == u"2")
        return syndromePage(id);
    if (alias.types == u"5")
        return herbPage(id);
    if (alias.types == u"6")
        return formulaPage(id);
    return {};
}

} // namespace knowledgepages
