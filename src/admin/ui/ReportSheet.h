#pragma once

#include <QString>

class QPagedPaintDevice;

namespace admin {
struct Report;
}

// The printed form of a report: its title, the clinic and the day it was
// made, and the table of its lines, on as many A4 pages as it needs.
namespace ReportSheet {

// Draws the report onto a printer or a PDF writer.
void paint(const admin::Report &report, const QString &clinic, QPagedPaintDevice &device);
// Writes the report as a PDF file; false with a reason when it cannot.
bool writePdf(const admin::Report &report, const QString &clinic, const QString &file, QString *error);

} // namespace ReportSheet
