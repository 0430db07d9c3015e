/*
 * Turns print documents into pictures and PDF files. Both render() and writePdf() size their
 * surface by pageSize() and hand the drawing to PrintLayout::draw, so page content is laid out in
 * one place. savePicture() stores an image under a time-based name that is not yet taken. Failures
 * to create folders or write files come back as a Failure with a message for the user.
 */
#include "print/PrintFiles.h"

#include "print/PrintLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace printfiles {

QPageSize pageSize(Paper paper)
{
    return QPageSize(paper == Paper::A4 ? QPageSize::A4 : QPageSize::A5);
}

Paper paperNamed(const QString &name)
{
    return name.trimmed().compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0 ? Paper::A4 : Paper::A5;
}

QString paperName(Paper paper)
{
    return paper == Paper::A4 ? QStringLiteral("A4") : QStringLiteral("A5");
}

QImage render(const PrintDocument &document, Paper paper, int dpi)
{
    const QSize size = pageSize(paper).sizePixels(dpi);
    QImage image(size, QImage::Format_RGB32);
    // An inch is 0.0254 m, so 96 dpi gives 3780 dots per meter.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PrintLayout::draw(painter, size, document);
    return image;
}

Result<void> writePdf(const QString &path, const QList<PrintDocument> &documents, Paper paper)
{
    // first() below needs at least one document, and returning here leaves an existing file
    // untouched.
    if (documents.isEmpty())
        return Failure{QStringLiteral("没有可打印的内容")};
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return Failure{QStringLiteral("无法创建文件夹：") + target.absolutePath()};
    QPdfWriter writer(path);
    writer.setPageSize(pageSize(paper));
    // Without margins, the writer's width and height span the whole sheet, as the picture does.
    writer.setPageMargins(QMarginsF());
    writer.setResolution(300);
    writer.setTitle(documents.first().title);
    writer.setCreator(QStringLiteral("澄砚AI经方系统"));
    QPainter painter;
    if (!painter.begin(&writer))
        return Failure{QStringLiteral("无法写入文件：") + path};
    for (qsizetype i = 0; i < documents.size(); ++i) {
        // The writer starts with a page open, so a new one is needed only between documents.
        if (i > 0)
            writer.newPage();
        PrintLayout::draw(painter, QSizeF(writer.width(), writer.height()), documents[i]);
    }
    // Finishes the PDF, so the size read next is that of the complete file; a missing or empty
    // file counts as failure.
    painter.end();
    if (!QFileInfo(path).size())
        return Failure{QStringLiteral("无法写入文件：") + path};
    return {};
}

Result<QString> savePicture(const QImage &picture, const QString &folder, const QString &outpatNum, const QDateTime &at)
{
    if (!QDir().mkpath(folder))
        return Failure{QStringLiteral("无法创建文件夹：") + folder};
    // The number comes from the database: only its letters, digits and dashes name a file.
    QString number = outpatNum;
    // "A/12 b" becomes "A12b", so no path separator reaches the file name.
    number.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z-]")));
    QString stem = at.toString(QStringLiteral("yyyyMMdd-hhmmss"));
    if (!number.isEmpty())
        stem += u'-' + number;
    const QDir dir(folder);
    QFile file(dir.filePath(stem + QStringLiteral(".png")));
    // NewOnly makes opening fail when the name exists, so testing and claiming it are one step.
    // Names run up to "-999"; a failure without an existing file ends the search at once.
    for (int n = 2; !file.open(QIODevice::WriteOnly | QIODevice::NewOnly); ++n) {
        if (!file.exists() || n > 999)
            return Failure{QStringLiteral("图片保存失败：") + file.fileName() + u' ' + file.errorString()};
        file.setFileName(dir.filePath(stem + QStringLiteral("-%1.png").arg(n)));
    }
    if (!picture.save(&file, "PNG")) {
        // Removes the partly written file, which also frees its name.
        file.remove();
        return Failure{QStringLiteral("图片保存失败：") + file.fileName()};
    }
    return file.fileName();
}

} // namespace printfiles
