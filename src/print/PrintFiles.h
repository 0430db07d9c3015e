#pragma once

#include "data/Result.h"
#include "print/PrintDocument.h"

#include <QDateTime>
#include <QImage>
#include <QPageSize>

// The printed page as files: a picture for the preview and "保存图片", and a
// PDF file with one page per document, all drawn by the one page layout.
namespace printfiles {

QPageSize pageSize(Paper paper);
// "A4" and "A5" as the settings keep them; anything else reads as A5.
Paper paperNamed(const QString &name);
QString paperName(Paper paper);

// The page as a picture with the paper's proportions at `dpi` dots per inch.
QImage render(const PrintDocument &document, Paper paper, int dpi = 96);

// Writes the documents as the pages of a PDF file.
Result<void> writePdf(const QString &path, const QList<PrintDocument> &documents, Paper paper);

// Saves the picture into `folder` (made when missing) as
// "yyyyMMdd-hhmmss-OUTPATNUM.png", a further "-2", "-3", ... when that name is
// taken, so that no picture is overwritten. Returns the file's path.
Result<QString> savePicture(const QImage &picture, const QString &folder, const QString &outpatNum, const QDateTime &at);

} // namespace printfiles
