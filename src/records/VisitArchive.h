#pragma once

#include "data/Result.h"

#include <QDate>

class TDMServer;

namespace records {

// Moves the visits of a closed year from the visit table into the year's
// archive (tcm_YYYY), whose catalog must be on the server: all of them in one
// transaction, keeping their ids, so that the records screens find them there.
// The number of visits moved.
Result<int> archiveVisits(TDMServer &db, int year, const QDate &today = QDate::currentDate());

} // namespace records
