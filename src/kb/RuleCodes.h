#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The coded rule strings of the syndrome table and the formula tables: how the
// knowledge tools write them and the shape checks the linter runs on them.
namespace kb::codes {

// The code of an id: left-padded with "0" to five characters.
QString fmtId(int id);

// The character of group 1..15 in a main finding string ("1".."9", "a".."f").
QChar groupChar(int group);

// One unit of the main finding string: group character, first-of-group flag,
// requirement digit, weight digit, a separator the scoring never reads, code.
QString mainUnit(int group, bool first, int need, int weight, int id);

// One scoring group: requirement digit, two-digit score, codes.
QString scoringGroup(int need, int score, const QList<int> &ids);

// Shape checks. Each returns what is wrong, empty when the text is sound;
// `known` holds the codes of the findings that exist.
QStringList checkMainString(const QString &symIdStr, const QString &orValue, const QString &weight, const QSet<QString> &known);
QStringList checkScoringGroups(const QString &text, int maxGroups, bool alternatives, const QSet<QString> &known);
QStringList checkMatchFlags(const QString &flags, const QString &symMod);
// Herb list "id,name,dose,unit|...": every entry four parts naming a known herb.
QStringList checkHerbList(const QString &list, const QHash<QString, QString> &herbNames);
// Formula-group rule: groups of codes joined by "-" (optionally in parentheses),
// groups joined by ","; the numbers one per group.
QStringList checkGroupRule(const QString &ids, const QString &idsNum, const QSet<QString> &known);

} // namespace kb::codes
