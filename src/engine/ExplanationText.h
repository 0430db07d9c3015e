#pragma once

#include "engine/ScoreExplanation.h"

#include <QStringList>

#include <functional>

class AliasList;

// The explanation of a score as the short lines a syndrome card shows, such as
// "第1组（2项满分40）：恶寒重发热轻+5、无汗+4 → 49", "减分：咽喉肿痛 -20", "合计：83".
namespace explanation {

// The name of a finding code; empty when it has none (the code is shown instead).
using FindingName = std::function<QString(const QString &code)>;

// Finding names from the standard names of the alias list.
FindingName aliasNames(const AliasList &aliases);

// The lines of an explanation: chief findings, main-rule groups, bonuses, penalties, the
// decisive match and the total, in that order.
QStringList lines(const ScoreExplanation &explanation, const FindingName &name);

} // namespace explanation
