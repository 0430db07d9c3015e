#pragma once

#include "kb/KbModel.h"

namespace kb {

// Reads the readable knowledge sources of a kb/ folder. Shape errors (columns,
// numbers, unknown keys) are reported with file and line; the names are only
// resolved later by KbCompiler.
KbModel readSources(const QString &dir, Problems &problems);

// Only the tongue pictures (tongue_pictures.tsv), for the picture generator.
QList<TonguePicture> readTonguePictures(const QString &dir, Problems &problems);

// The marks a tongue picture may carry.
const QStringList &tonguePictureMarks();

// Splits a list cell written with "、" (empty cell: empty list).
QStringList splitList(const QString &cell);

} // namespace kb
