#pragma once

#include "data/AppPaths.h"

#include <QString>

// The tongue pictures beside the program: image/tongue/NAME.jpg in the
// program's own folder (not the working folder). A stored name is only ever a
// file name: one that could lead out of the folder has no picture.
class TonguePictures
{
public:
    explicit TonguePictures(const AppPaths &paths) : m_dir(paths.tonguePicturesDir()) {}

    // The picture file of a finding's name; empty when the name is refused or the file is missing.
    QString fileOf(const QString &name) const;
    bool has(const QString &name) const { return !fileOf(name).isEmpty(); }

    // A name without path separators, "..", drive letters or control characters.
    static bool isPlainName(const QString &name);

private:
    QString m_dir;
};
