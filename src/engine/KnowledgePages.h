#pragma once

#include <QString>

struct TAliease;

// Where the explanation pages lie on the knowledge site, relative to its root:
// the same layout whether the site is a web server (WEB/Url) or the local pages
// that `cytool kb pages` writes beside the programs.
namespace knowledgepages {

inline const QString HelpPage = QStringLiteral("/help_ai.html");
inline const QString IndexPage = QStringLiteral("/index.html");

QString syndromePage(int id); // "/syn/ID.html"
QString formulaPage(int id);  // "/pre/ID.html"
QString herbPage(int id);     // "/herb/ID.html"
// The page of a syndrome (type "2"), herb ("5") or formula ("6") alias; empty for other types.
QString pageOf(const TAliease &alias);

} // namespace knowledgepages
