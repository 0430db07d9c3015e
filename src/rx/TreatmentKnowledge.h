#pragma once

#include "engine/RuleCodec.h"
#include "rx/TherapyOrder.h"

#include <QList>
#include <QString>

#include <optional>

class TDMServer;
class TextCipher;

// What the order forms read from the local knowledge database: a formula's
// herbs, the therapy scheme tree and the schemes it names.
namespace treatments {

// GetPre: the herbs of a formula of the local formula table, entries of four
// fields only; empty when the formula is missing. nullopt when the read failed
// (already reported by the gateway).
std::optional<QList<rules::HerbEntry>> GetPre(TDMServer &db, int sqlLiteTag, const TextCipher &cipher, const QString &preId);

// One node of the scheme tree: its depth by leading tabs and its text. A leaf at
// depth 2 or more is a scheme.
struct TreeNode
{
    int depth = 0;
    QString text;
    bool scheme = false;
    friend bool operator==(const TreeNode &, const TreeNode &) = default;
};
QList<TreeNode> parseTree(const QString &text);
// The tree text of tbltree ('ope'); nullopt when the read failed.
std::optional<QString> loadTree(TDMServer &db, int sqlLiteTag);

// The scheme of this name in the local treatment definitions (looked up by its
// enciphered name); nullopt when there is none or the read failed.
std::optional<TherapyScheme> findScheme(TDMServer &db, int sqlLiteTag, const TextCipher &cipher, const QString &name);

} // namespace treatments
