#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// Shape checks of the coded rule strings (engine/RuleCodec.h), run by the knowledge compiler
// on what it writes and by the linter on built databases. Each returns what is wrong, empty
// when the text is sound; `known` holds the codes of the findings that exist.
namespace kb {

QStringList checkMainString(const QString &symIdStr, const QString &orValue, const QString &weight, const QSet<QString> &known);
QStringList checkScoringGroups(const QString &text, int maxGroups, bool alternatives, const QSet<QString> &known);
// Chief groups: shaped as scoring groups, each with a requirement, or the syndrome is
// never proposed for the chief complaints the group names.
QStringList checkChiefGroups(const QString &text, const QSet<QString> &known);
QStringList checkMatchFlags(const QString &flags, const QString &symMod);
// Herb list: every entry four parts naming a known herb by its name.
QStringList checkHerbList(const QString &list, const QHash<QString, QString> &herbNames);
// Formula-group rule: the groups' codes exist, parentheses close, one number per group.
QStringList checkGroupRule(const QString &ids, const QString &idsNum, const QSet<QString> &known);

} // namespace kb
