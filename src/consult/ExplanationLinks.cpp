/*
 * Turns a page path into a URL, on the configured site first, else as an existing local file.
 */
#include "consult/ExplanationLinks.h"

#include "data/AppPaths.h"

#include <QFileInfo>

ExplanationLink ExplanationLink::of(const QString &siteUrl, const AppPaths &paths, const QString &page)
{
    QString site = siteUrl.trimmed();
    if (!site.isEmpty()) {
        // The page path brings its own leading slash, so "site//" and "/syn/1.html" join as
        // "site/syn/1.html".
        while (site.endsWith(u'/'))
            site.chop(1);
        return {QUrl(site + page), false};
    }
    const QString file = paths.knowledgePagesDir() + page;
    if (page.contains(QLatin1String("..")) || !QFileInfo(file).isFile())
        return {};
    return {QUrl::fromLocalFile(file), true};
}
