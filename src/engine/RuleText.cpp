/*
 * Turns the coded rule texts of a syndrome into numbers and settles the main score from them.
 * Texts are cut as views, so a block or a code text stays valid only as long as the string it came
 * from. The header and flag readers throw RuleDataError on a non-digit, while readGroupSlots
 * returns false and leaves the choice to its caller. Counts gathered by countMatch go to
 * settleGroups last.
 */
#include "engine/RuleText.h"

namespace rules {

QString RuleDataError::message() const
{
    return QStringLiteral("规则数据错误：证候 %1 的 %2 %3").arg(syndromeId).arg(column, detail);
}

// Precondition: idx is 1 to 15, since it indexes the literal directly. Index 10 gives "-a1".
QString groupTag(int idx)
{
    return QStringLiteral("-") + QChar(u"123456789abcdef"[idx - 1]) + QLatin1Char('1');
}

QStringView groupBlock(QStringView dashed, int idx)
{
    const qsizetype start = dashed.indexOf(groupTag(idx));
    if (start < 0)
        return {};
    qsizetype end = dashed.size();
    if (idx < MainGroupSlots) {
        const qsizetype next = dashed.indexOf(groupTag(idx + 1));
        if (next >= 0)
            end = next;
    }
    // A next tag that stands before this one would give a negative length; the clamp turns it into
    // an empty block.
    return dashed.mid(start, qMax<qsizetype>(0, end - start));
}

std::array<QStringView, MainGroupSlots + 1> groupBlocks(QStringView dashed)
{
    std::array<qsizetype, MainGroupSlots + 2> tag;
    tag.fill(-1);
    // The first occurrence of each tag wins, as with indexOf in groupBlock. When the tag of group
    // g + 1 is absent, block g runs to the end of the text, even over later groups.
    for (qsizetype i = 0; i + 2 < dashed.size(); ++i) {
        if (dashed[i] != u'-' || dashed[i + 2] != u'1')
            continue;
        const int g = chrToInt(dashed[i + 1]);
        if (g > 0 && tag[g] < 0)
            tag[g] = i;
    }
    std::array<QStringView, MainGroupSlots + 1> blocks;
    for (int g = 1; g <= MainGroupSlots; ++g) {
        if (tag[g] < 0)
            continue;
        const qsizetype end = g < MainGroupSlots && tag[g + 1] >= 0 ? tag[g + 1] : dashed.size();
        blocks[g] = dashed.mid(tag[g], qMax<qsizetype>(0, end - tag[g]));
    }
    return blocks;
}

int chrToInt(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'1' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return 0;
}

std::optional<int> digits(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

GroupHeader readGroupHeader(QStringView group, int number, int syndromeId, const QString &column)
{
    const QStringView requirementText = group.left(1);
    const std::optional<int> requirement = digits(requirementText);
    if (!requirement)
        throw RuleDataError{syndromeId, column,
                            QStringLiteral("第 %1 组的要求位“%2”不是数字").arg(number).arg(requirementText)};
    // "120" followed by codes reads as requirement 1 and score 20, with the codes starting at
    // offset 3.
    const QStringView scoreText = group.mid(1, 2);
    const std::optional<int> score = digits(scoreText);
    if (!score)
        throw RuleDataError{syndromeId, column,
                            QStringLiteral("第 %1 组的分值“%2”不是数字").arg(number).arg(scoreText)};
    return {*requirement, *score, group.mid(3)};
}

int readFlag(QStringView flags, int position, int syndromeId, const QString &column)
{
    // A position past the end yields an empty view, which digits rejects, so a missing flag throws
    // too.
    const QStringView flag = flags.mid(position - 1, 1);
    const std::optional<int> value = digits(flag);
    if (!value)
        throw RuleDataError{syndromeId, column,
                            QStringLiteral("第 %1 位“%2”不是数字").arg(position).arg(flag)};
    return *value;
}

bool readGroupSlots(QStringView orValue, QStringView weight, int *orDigit, int *rate)
{
    for (int i = 1; i <= orValue.size() && i <= MainGroupSlots; ++i) {
        const std::optional<int> o = digits(orValue.mid(i - 1, 1));
        // Slot i owns two characters of the weight text from offset 2i - 2: slot 3 reads offsets 4
        // and 5.
        const std::optional<int> r = digits(weight.mid(2 * i - 2, 2));
        if (!o || !r)
            return false;
        orDigit[i] = *o;
        rate[i] = *r;
    }
    return true;
}

MainScore settleGroups(const int *orDigit, const int *rate, const int *count, int additions, int matchSymIdFlag)
{
    MainScore score;
    int considered = 0;
    int full = 0;
    for (int g = 1; g <= MainGroupSlots; ++g) {
        // An excluded group has a negative count and is left out of considered as well, so it does
        // not stand in the way of the bonus below.
        if (count[g] < 0 || orDigit[g] <= 0)
            continue;
        ++considered;
        score.count += count[g];
        if (count[g] >= orDigit[g]) {
            score.rate += rate[g];
            ++full;
        } else {
            // The division comes first and drops the remainder: rate 30, OR digit 4 and count 3
            // give 7 * 3 = 21, while count 4 earns the full 30 above.
            score.rate += rate[g] / orDigit[g] * count[g];
        }
    }
    score.rate += additions;
    if (considered > 4 && full == considered) {
        score.rate += 50;
        // The flag replaces the sum, additions and bonus included, instead of adding to it.
        if (matchSymIdFlag == 1)
            score.rate = 150;
    }
    return score;
}

} // namespace rules
