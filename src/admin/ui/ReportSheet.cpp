/*
 * Draws a report as a bordered table on A4 pages, for a printer or a PDF file alike. paint()
 * measures everything from the size of the page, so the same code fits any resolution; writePdf()
 * prepares a writer, hands it to paint() and then looks at the resulting file. Each page repeats
 * the title block and the column headings.
 */
#include "admin/ui/ReportSheet.h"

#include "admin/Reports.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace ReportSheet {

namespace {

// Printed text uses a serif face where it is installed.
QFont printFont(int points, bool bold = false)
{
    QFont font(QStringList{QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("serif")}, points);
    font.setBold(bold);
    return font;
}

// Relative widths of the columns: the label takes the most.
constexpr int ColumnShares[] = {30, 14, 12, 12, 16, 16};

} // namespace

void paint(const admin::Report &report, const QString &clinic, QPagedPaintDevice &device)
{
    // The layout has to be set before the painter starts, since the measurements below depend on
    // it and a printer refuses a change while it is being painted on.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    QPainter painter(&device);
    const QRect page = painter.viewport();
    // A page is 36 lines high. The title block takes three and the column headings one, which
    // leaves 32 report lines per page. At 300 dpi the printable height is about 3153 pixels, so a
    // line is 87.
    const int line = page.height() / 36;
    const auto header = [&] {
        painter.setFont(printFont(16, true));
        painter.drawText(QRect(0, 0, page.width(), line * 2), Qt::AlignCenter, clinic + QLatin1Char(' ') + report.title());
        painter.setFont(printFont(9));
        painter.drawText(QRect(0, line * 2, page.width(), line), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("打印时间 ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        // Answers where the table begins, so the callers need not know the height of the title
        // block.
        return line * 3;
    };
    const auto row = [&](int top, const QStringList &cells, bool bold) {
        painter.setFont(printFont(10, bold));
        int left = 0;
        for (int c = 0; c < cells.size(); ++c) {
            // The shares add up to 100: a page 1000 pixels wide gives columns of 300, 140, 120,
            // 120, 160 and 160. A row may have at most as many cells as there are shares.
            const int width = page.width() * ColumnShares[c] / 100;
            const QRect box(left, top, width, line);
            painter.drawRect(box);
            painter.drawText(box.adjusted(line / 4, 0, -line / 4, 0), (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, cells[c]);
            left += width;
        }
    };

    int top = header();
    row(top, admin::reportColumns(report.kind), true);
    top += line;
    for (const admin::ReportLine &l : admin::reportLines(report)) {
        // Tested before a line is drawn, so a page is begun only when there is a line to put on it
        // and a full last page is not followed by an empty one.
        if (top + line > page.height()) {
            device.newPage();
            top = header();
            row(top, admin::reportColumns(report.kind), true);
            top += line;
        }
        row(top, admin::reportCells(l), l.total);
        top += line;
    }
}

bool writePdf(const admin::Report &report, const QString &clinic, const QString &file, QString *error)
{
    // Checked up front because paint() reports no errors. The error pointer is written without a
    // test and must not be null.
    if (!QFileInfo(file).absoluteDir().exists()) {
        *error = QStringLiteral("no folder for %1").arg(file);
        return false;
    }
    QPdfWriter writer(file);
    writer.setTitle(report.title());
    // Must come before paint(), which takes its measurements in pixels of this resolution.
    writer.setResolution(300);
    paint(report, clinic, writer);
    // The painter has ended with paint(), so the file is written out by now. The size is 0 for a
    // missing file as well as for an empty one.
    if (QFileInfo(file).size() == 0) {
        *error = QStringLiteral("could not write %1").arg(file);
        return false;
    }
    return true;
}

} // namespace ReportSheet
