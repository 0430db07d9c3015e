#pragma once

#include <QUrl>

class AppPaths;

// Where an explanation page of the knowledge site (a path such as "/syn/1.html")
// opens: on the web site the settings name (WEB/Url); without one, among the
// local pages written beside the programs (web/); nowhere when neither has it.
struct ExplanationLink
{
    QUrl url;           // empty: nowhere
    bool local = false; // a file of the local pages

    static ExplanationLink of(const QString &siteUrl, const AppPaths &paths, const QString &page);
    bool isValid() const { return !url.isEmpty(); }
};
