#pragma once

#include "kb/KbModel.h"

#include <QByteArray>
#include <QMap>

// The explanation pages of the knowledge site, made from the knowledge sources:
// one page per syndrome, formula and herb, an index of them all and the help
// page, in the layout the workstation opens (engine/KnowledgePages.h). Pages
// are static UTF-8 HTML without scripts and come out the same for the same sources.
namespace kb {

// Every page by its path on the site ("/syn/1.html", "/index.html", ...).
QMap<QString, QByteArray> renderPages(const KbModel &model);

// Writes the pages under dir (dir/syn/1.html, ...); false with the reason when
// a file cannot be written.
bool writePages(const QMap<QString, QByteArray> &pages, const QString &dir, QString *error);

} // namespace kb
