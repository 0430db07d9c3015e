#pragma once

#include "engine/Analysis.h"

#include <QString>

// How many findings each area of the consultation screen holds.
namespace consult {

using analysis::Area;

// How many findings the area holds at most, and the message when it is full.
int capacity(Area area);
QString fullMessage(Area area);

} // namespace consult
