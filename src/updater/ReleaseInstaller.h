#pragma once

#include "data/AppPaths.h"

#include <QString>

// Installs a downloaded release into the installation folder: checks the
// archive's signature, unpacks it into the stage folder `upt` and replaces the
// workstation's files with the ones the archive holds.
class ReleaseInstaller
{
public:
    explicit ReleaseInstaller(AppPaths paths);

    QString archivePath() const;   // root/upt_ai_cy.zip
    QString signaturePath() const; // root/upt_ai_cy.zip.sig
    QString stageFolder() const;   // root/upt

    // Installs only an archive whose signature verifies against the key text.
    // Each new file is written beside its target and renamed over it once all
    // of them are written, so any failure before that leaves every installed
    // file as it was. False with the reason otherwise.
    bool install(const QString &publicKeyText, QString *error) const;

    bool workstationInstalled() const;
    // Removes the stage folder when nothing is left in it.
    void removeEmptyStageFolder() const;
    // Deletes the downloaded archive and its signature.
    void discardDownload() const;

private:
    bool replaceInstalledFiles(QString *error) const;

    AppPaths m_paths;
};
