#pragma once

#include "engine/RuleCodec.h"

#include <QStringList>

#include <optional>

// The group rule whose groups hold these codes and need need.value(g) findings each; none
// when a code does not read or a group is empty, which no writer produces.
inline std::optional<QList<rules::RuleGroup>> groupRule(const QList<QStringList> &groups, const QList<int> &need)
{
    QList<rules::RuleGroup> rule;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        rules::RuleGroup group{{}, need.value(g)};
        for (const QString &code : groups[g]) {
            const std::optional<int> id = rules::readCode(code);
            if (!id)
                return std::nullopt;
            group.ids << *id;
        }
        if (group.ids.isEmpty())
            return std::nullopt;
        rule << group;
    }
    return rule;
}
