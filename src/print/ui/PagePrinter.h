#pragma once

#include "data/Result.h"
#include "print/PrintDocument.h"

// Prints pages on the system's default printer in one job, laid out for the
// chosen paper. A failure (no printer, a job that cannot start) says why.
namespace pageprinter {

Result<void> print(const QList<PrintDocument> &documents, Paper paper);

} // namespace pageprinter
