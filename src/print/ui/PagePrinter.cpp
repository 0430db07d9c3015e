/*
 * Sends a list of documents to the default printer as one job, drawing each on a page of its own
 * and stopping at the first step the printer refuses.
 */
#include "print/ui/PagePrinter.h"

#include "print/PrintFiles.h"
#include "print/PrintLayout.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace pageprinter {

Result<void> print(const QList<PrintDocument> &documents, Paper paper)
{
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull())
        return Failure{QStringLiteral("没有找到默认打印机")};
    QPrinter printer(target, QPrinter::HighResolution);
    printer.setPageSize(printfiles::pageSize(paper));
    // Full-page mode puts the painter's origin at the corner of the paper, which matches the full
    // page rectangle the layout is given below.
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("处方"));
    QPainter painter;
    if (!painter.begin(&printer))
        return Failure{QStringLiteral("打印机%1无法开始打印").arg(target.printerName())};
    for (qsizetype i = 0; i < documents.size(); ++i) {
        // The job opens on its first page, so two documents need one page break.
        if (i > 0 && !printer.newPage())
            return Failure{QStringLiteral("打印机%1无法换页").arg(target.printerName())};
        const QRect page = printer.pageLayout().fullRectPixels(printer.resolution());
        PrintLayout::draw(painter, page.size(), documents[i]);
    }
    if (!painter.end())
        return Failure{QStringLiteral("打印机%1未能完成打印").arg(target.printerName())};
    return {};
}

} // namespace pageprinter
