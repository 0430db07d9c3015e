#pragma once

#include <QString>
#include <QStringList>

// Names shared by the updater, the release tool and the update server.
namespace release {

// What the update server publishes.
inline const QString ArchiveUrlPath = QStringLiteral("/upt/upt_ai_cy.zip");
inline const QString SignatureUrlPath = QStringLiteral("/upt/upt_ai_cy.zip.sig");

// Files in the installation folder.
inline const QString ArchiveFile = QStringLiteral("upt_ai_cy.zip");
inline const QString SignatureFile = QStringLiteral("upt_ai_cy.zip.sig");
inline const QString StageFolder = QStringLiteral("upt");

// The workstation's executable file name on this platform.
QString workstationExecutable();

// The files an installation replaces, in the order it replaces them, relative
// to the installation folder (and to the stage folder, whose layout mirrors it).
QStringList installedFiles();

// Stores the message where the caller asked for one; returns false for `return fail(...)`.
bool fail(QString *error, const QString &message);

} // namespace release
