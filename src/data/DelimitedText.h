#pragma once

#include <QStringList>

// Splits a stored list the way the program has always read them: besides the
// delimiter, spaces and control characters separate items, double quotes group
// (a doubled quote inside stands for one), a delimiter right after another gives
// an empty item, and a delimiter at the very end adds one empty item.
QStringList splitDelimited(QStringView text, QChar delimiter);
