/*
 * A table of cases drives one test: a row holds the kind of text, the value to write, the text
 * itself and the value expected back. write sends the value to the writer for its kind and read
 * gathers the results of that kind's readers, so two readers of the same text are held to the same
 * answer. Values travel as nested variant lists and are compared in the printed form that describe
 * gives them.
 */
#include "engine/RuleCodec.h"

#include <QTest>

// Every coded rule text written by the knowledge compiler's writers reads back, through the
// readers the scoring, the formula-group test and the linter use, as what was written; texts
// the writers never produce read as errors.
namespace {

// Selects the writer and the readers for a row, and with them the layout its value list must have.
// A new kind needs a case in both write and read.
enum class Kind { Code, Number, MainString, GroupSlots, ScoringGroup, Rule, Flag, HerbList, GroupRule };

// Written values and readings are lists: the fields of the piece in order; nested lists for
// the pieces of a piece. An empty reading is a text that does not read.
using Value = QVariantList;

// Prints a value recursively with brackets around each list, so {1, true} becomes [1 true] and an
// empty list []. Numbers and equal digit strings print alike, but a bool prints as true or false,
// so flags must be bools on both sides of a comparison.
QString describe(const QVariant &v)
{
    if (v.typeId() != QMetaType::QVariantList)
        return v.toString();
    QStringList parts;
    for (const QVariant &item : v.toList())
        parts << describe(item);
    return QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
}

// from skips leading fields that are not ids: two for a scoring group, one for a formula rule
// group.
QList<int> ints(const Value &v, qsizetype from = 0)
{
    QList<int> out;
    for (qsizetype i = from; i < v.size(); ++i)
        out << v[i].toInt();
    return out;
}

// Test presentation of the two texts ORValue and Weight, or ids and idsNum.
const QString PairSeparator = QStringLiteral(" / ");

// Takes requirement, score and then any number of ids: {2, 20, 1, 2} becomes 2200000100002, which
// is 2, 20, 00001 and 00002 run together.
QString writeScoringGroup(const Value &g)
{
    return rules::writeScoringGroup(g[0].toInt(), g[1].toInt(), ints(g, 2));
}

// Builds the text for a value with the production writers. The fields are taken by position
// without a length check, so a row must supply complete pieces.
QString write(Kind kind, const Value &v)
{
    switch (kind) {
    case Kind::Code:
        return rules::FmtId(v[0].toInt());
    case Kind::Number:
        return QString::number(v[0].toInt());
    case Kind::MainString: {
        QStringList units;
        // Five values make one unit, so the index moves by five and a list of fifteen values gives
        // three units.
        for (qsizetype i = 0; i < v.size(); i += 5)
            units << rules::writeUnit({.group = v[i].toInt(), .first = v[i + 1].toBool(), .requirement = v[i + 2].toInt(),
                                       .weight = v[i + 3].toInt(), .id = v[i + 4].toInt()});
        return rules::joinUnits(units);
    }
    case Kind::GroupSlots: {
        QString orValue, weight;
        // Each call extends both texts in step, one OR digit against two rate digits. {9, 99, 1,
        // 0} ends as 91 and 9900.
        for (qsizetype i = 0; i < v.size(); i += 2)
            rules::appendGroupSlot(orValue, weight, v[i].toInt(), v[i + 1].toInt());
        return orValue + PairSeparator + weight;
    }
    case Kind::ScoringGroup:
        return writeScoringGroup(v);
    case Kind::Rule: {
        // The value is nested three deep: alternatives, the groups of each, and the fields of each
        // group. Groups are joined with a dash and alternatives with an ampersand.
        QStringList alternatives;
        for (const QVariant &alternative : v) {
            QStringList groups;
            for (const QVariant &group : alternative.toList())
                groups << writeScoringGroup(group.toList());
            alternatives << rules::joinGroups(groups);
        }
        return rules::joinAlternatives(alternatives);
    }
    case Kind::Flag:
        return rules::flagChar(v[0].toBool());
    case Kind::HerbList: {
        QList<rules::HerbEntry> herbs;
        for (qsizetype i = 0; i < v.size(); i += 4)
            herbs.append(rules::HerbEntry{v[i].toString(), v[i + 1].toString(), v[i + 2].toString(), v[i + 3].toString()});
        return rules::writeHerbList(herbs);
    }
    case Kind::GroupRule: {
        QList<rules::RuleGroup> groups;
        // The least count stands before the ids in the test value, although it is the second
        // member of RuleGroup.
        for (const QVariant &group : v)
            groups.append(rules::RuleGroup{.ids = ints(group.toList(), 1), .least = group.toList()[0].toInt()});
        const rules::GroupRuleText rule = rules::writeGroupRule(groups);
        return rule.ids + PairSeparator + rule.idsNum;
    }
    }
    return {};
}

// The units as the linter reads them, one by one.
Value unitsByFields(const QString &text)
{
    Value out;
    for (const QString &unit : text.split(rules::UnitSeparator)) {
        const std::optional<rules::UnitFields> f = rules::readUnit(unit);
        // The code is read only if the unit was split successfully, because f holds nothing
        // otherwise.
        const std::optional<int> id = f ? rules::readCode(f->code) : std::nullopt;
        if (!f || f->group == 0 || !f->first || !f->requirement || !f->weight || !id)
            return {};
        out << f->group << *f->first << *f->requirement << *f->weight << *id;
    }
    return out;
}

// The units as the scoring reads them: the blocks the group tags open (found all at once or
// group by group), the requirement and the code of each unit in its block, and the weight
// and the group around the code.
Value unitsAsScored(const QString &text, bool groupByGroup)
{
    // The blocks and codes below are views into this string, so it has to stay alive and unchanged
    // until the loop is done.
    const QString dashed = rules::dashedUnits(text);
    // Slot 0 is unused, so that a block can be indexed by its group number from 1.
    const std::array<QStringView, rules::MainGroupSlots + 1> blocks = rules::groupBlocks(dashed);
    Value out;
    for (int g = 1; g <= rules::MainGroupSlots; ++g) {
        const QStringView block = groupByGroup ? rules::groupBlock(dashed, g) : blocks[g];
        // Here the first unit is known by its position in the block and not by its own digit, so
        // comparing with the other reading checks that digit as well.
        bool first = true;
        rules::forEachBlockUnit(block, [&](QChar requirement, QStringView code) {
            // The pointer difference is the position of the code in the dashed text, and taking
            // off one for the leading dash gives the position in text. In 1100x00001 the code
            // stands at 5 in text and at 6 in the dashed form.
            const rules::UnitMark mark = rules::unitAt(text, code.constData() - dashed.constData() - 1);
            // The requirement of the first unit comes from the block itself; later units bring
            // theirs through the callback. An unreadable code turns into -1, which no row expects,
            // so it would show as a mismatch.
            out << mark.group << first << (first ? rules::blockRequirement(block) : requirement).digitValue() << mark.weight
                << rules::readCode(code).value_or(-1);
            first = false;
        });
    }
    return out;
}

// Turns both ways of failing, an exception from the header and a code that does not read, into the
// empty value. A group without codes is no failure: 230 gives {2, 30}, which is not empty.
Value readScoringGroup(QStringView group)
{
    try {
        const rules::GroupHeader head = rules::readGroupHeader(group, 1, 1, rules::SymModColumn);
        Value out{head.requirement, head.score};
        // The callback cannot leave the outer function, so a bad code is remembered here and
        // judged after the loop.
        bool codesRead = true;
        rules::forEachCode(head.codes, [&](QStringView code) {
            const std::optional<int> id = rules::readCode(code);
            codesRead = codesRead && id;
            out << id.value_or(-1);
        });
        return codesRead ? out : Value();
    } catch (const rules::RuleDataError &) {
        return {};
    }
}

// Every reading of text by the readers of its kind.
QList<Value> read(Kind kind, const QString &text)
{
    switch (kind) {
    case Kind::Code: {
        const std::optional<int> id = rules::readCode(text);
        return {id ? Value{*id} : Value()};
    }
    case Kind::Number: {
        const std::optional<int> number = rules::digits(text);
        return {number ? Value{*number} : Value()};
    }
    case Kind::MainString: {
        const Value byFields = unitsByFields(text);
        // Text refused field by field is not passed on to the scoring readers, so a row with bad
        // text expects one empty reading.
        if (byFields.isEmpty())
            return {byFields};
        return {byFields, unitsAsScored(text, false), unitsAsScored(text, true)};
    }
    case Kind::GroupSlots: {
        // The text must contain the separator, because the second part is used without a check.
        const QStringList texts = text.split(PairSeparator);
        // Filled by readGroupSlots from index 1, like the blocks of the main string.
        int orDigit[rules::MainGroupSlots + 1] = {};
        int rate[rules::MainGroupSlots + 1] = {};
        if (!rules::readGroupSlots(texts[0], texts[1], orDigit, rate))
            return {Value()};
        Value out;
        // The length of the OR text tells how many slots to report, capped at MainGroupSlots
        // because the arrays end there.
        for (int g = 1; g <= qMin<qsizetype>(texts[0].size(), rules::MainGroupSlots); ++g)
            out << orDigit[g] << rate[g];
        return {out};
    }
    case Kind::ScoringGroup:
        return {readScoringGroup(text)};
    case Kind::Rule: {
        Value out;
        // A single unreadable group rejects the whole rule, even if the other alternatives read
        // well.
        for (const QString &alternative : rules::splitAlternatives(text)) {
            Value groups;
            for (const QString &group : rules::splitGroups(alternative)) {
                const Value g = readScoringGroup(group);
                if (g.isEmpty())
                    return {Value()};
                // Wrapping in QVariant adds the group as one nested item. Appending the bare list
                // would pick the overload that joins lists and flatten the groups into one row of
                // numbers.
                groups.append(QVariant(g));
            }
            out.append(QVariant(groups));
        }
        return {out};
    }
    case Kind::Flag:
        try {
            // Comparing with 1 gives a bool, which is what the written value holds and what
            // describe needs to print the same word.
            return {Value{rules::readFlag(text, 1, 1, rules::MatchModFlagColumn) == 1}};
        } catch (const rules::RuleDataError &) {
            return {Value()};
        }
    case Kind::HerbList: {
        Value out;
        for (const QString &entry : rules::herbEntries(text)) {
            const std::optional<rules::HerbEntry> h = rules::readHerbEntry(entry);
            if (!h)
                return {Value()};
            out << h->id << h->name << h->dose << h->unit;
        }
        return {out};
    }
    case Kind::GroupRule: {
        const QStringList texts = text.split(PairSeparator);
        QString bad;
        // The numbers are read before the groups, so a bad number rejects the rule whatever its
        // codes are. The text stored in bad is not used here.
        const std::optional<QList<int>> numbers = rules::readRuleNumbers(texts[1], &bad);
        if (!numbers)
            return {Value()};
        const QList<QStringList> groups = rules::readRuleGroups(texts[0]);
        Value out;
        for (qsizetype i = 0; i < groups.size(); ++i) {
            // value(i) gives 0 when there are fewer numbers than groups, where indexing would run
            // past the end.
            Value group{numbers->value(i)};
            for (const QString &code : groups[i]) {
                const std::optional<int> id = rules::readCode(code);
                if (!id)
                    return {Value()};
                group << *id;
            }
            out.append(QVariant(group));
        }
        return {out};
    }
    }
    return {};
}

// Nested values: one list per alternative or rule group.
Value nested(std::initializer_list<Value> items)
{
    Value out;
    for (const Value &item : items)
        out.append(QVariant(item));
    return out;
}

// Written, then read back as written.
void roundTrip(const char *name, Kind kind, const Value &value, const QString &text)
{
    QTest::newRow(name) << kind << value << text << value;
}

// Read only: text was not written by the writer (or not as read); readBack empty for an error.
void reads(const char *name, Kind kind, const QString &text, const Value &readBack)
{
    QTest::newRow(name) << kind << Value() << text << readBack;
}

} // namespace

// Lets Kind be used as a column type in the test table. The macro specialises a Qt template and so
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

class TestRuleCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writtenTextReadsBack_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Value>("value");   // written unless empty
        QTest::addColumn<QString>("text");  // what the writer writes, what the readers read
        QTest::addColumn<Value>("readBack"); // empty: the text does not read

        roundTrip("code of id 0", Kind::Code, {0}, "00000");
        roundTrip("code of a one-digit id", Kind::Code, {7}, "00007");
        roundTrip("code of a five-digit id", Kind::Code, {99999}, "99999");
        // The writer pads to five digits but does not cut, so 123456 is written with six, and the
        // reader takes exactly five. Such rows are added directly because the value and the
        // reading differ.
        QTest::newRow("a six-digit id is no code") << Kind::Code << Value{123456} << "123456" << Value();
        reads("code cut short", Kind::Code, "0012", {});
        reads("code with a letter", Kind::Code, "0001a", {});
        reads("empty code", Kind::Code, "", {});
        roundTrip("largest number", Kind::Number, {2147483647}, "2147483647");
        reads("number beyond int", Kind::Number, "2147483648", {});
        reads("digit column read as one number", Kind::Number, "11500001001050008500030001000000300154", {});

        // group, first, requirement, weight, id per unit
        roundTrip("unit of group 1", Kind::MainString, {1, true, 0, 0, 1}, "1100x00001");
        roundTrip("unit of id 0", Kind::MainString, {1, true, 0, 0, 0}, "1100x00000");
        roundTrip("requirement and weight 9", Kind::MainString, {1, true, 9, 9, 99999}, "1199x99999");
        roundTrip("later units carry their own digits", Kind::MainString, {1, true, 2, 3, 5, 1, false, 2, 0, 6, 1, false, 0, 7, 8},
                  "1123x00005-1020x00006-1007x00008");
        // Group numbers are a single hexadecimal digit, so 10 is written as a and 15 as f, the
        // highest group there is.
        roundTrip("groups 9 and 10 are 9 and a", Kind::MainString, {9, true, 1, 0, 90, 10, true, 0, 4, 100}, "9110x00090-a104x00100");
        roundTrip("groups 14 and 15 are e and f", Kind::MainString, {14, true, 0, 1, 140, 15, true, 1, 0, 150, 15, false, 1, 2, 151},
                  "e101x00140-f110x00150-f012x00151");
        QTest::newRow("a six-digit id breaks its unit") << Kind::MainString << Value{1, true, 0, 0, 123456} << "1100x123456" << Value();
        reads("unit cut short", Kind::MainString, "1101x0002", {});
        reads("group character beyond f", Kind::MainString, "g101x00002", {});
        reads("neither first nor later", Kind::MainString, "1201x00002", {});
        reads("requirement not a digit", Kind::MainString, "11x1x00002", {});
        reads("weight not a digit", Kind::MainString, "110yx00002", {});
        reads("code with a letter in a unit", Kind::MainString, "1101x0000a", {});

        // OR digit, rate per group
        roundTrip("one group slot", Kind::GroupSlots, {2, 40}, "2 / 40");
        roundTrip("rate below ten", Kind::GroupSlots, {1, 5}, "1 / 05");
        roundTrip("OR digit and rate at their limits", Kind::GroupSlots, {9, 99, 1, 0}, "91 / 9900");
        // The writer always pads a rate to two characters, but a lone 4 at the end still reads as
        // 4.
        reads("a rate of one character", Kind::GroupSlots, "2 / 4", {2, 4});
        Value fifteenSlots;
        for (int g = 1; g <= rules::MainGroupSlots; ++g)
            fifteenSlots << 1 << 11;
        // Sixteen OR digits and sixteen two-digit rates go in. The first fifteen come back as
        // digit 1 with rate 11; the last OR digit, a 2, must leave no trace.
        reads("only fifteen slots are read", Kind::GroupSlots, "1111111111111112 / " + QString(32, u'1'), fifteenSlots);
        reads("OR digit not a digit", Kind::GroupSlots, "x / 40", {});
        reads("rate not digits", Kind::GroupSlots, "2 / 4x", {});

        // requirement, score, ids
        roundTrip("scoring group without requirement", Kind::ScoringGroup, {0, 0, 1}, "00000001");
        roundTrip("requirement and score at their limits", Kind::ScoringGroup, {9, 99, 99999}, "99999999");
        roundTrip("score below ten", Kind::ScoringGroup, {1, 5, 12, 345}, "1050001200345");
        roundTrip("scoring group of id 0", Kind::ScoringGroup, {0, 10, 0}, "01000000");
        roundTrip("scoring group without codes", Kind::ScoringGroup, {2, 30}, "230");
        // After requirement 1 and score 10 the codes are cut every five characters: 12345 reads,
        // the leftover 6 does not, and the group fails.
        QTest::newRow("a six-digit id breaks the codes after it") << Kind::ScoringGroup << Value{1, 10, 123456} << "110123456" << Value();
        reads("requirement a letter", Kind::ScoringGroup, "a1500001", {});
        reads("score not digits", Kind::ScoringGroup, "1x500001", {});
        reads("empty group", Kind::ScoringGroup, "", {});

        // The second group is requirement 0, score 05 and code 00003, which shows the zero padding
        // inside a joined rule.
        roundTrip("groups of one alternative", Kind::Rule, nested({nested({{2, 20, 1, 2}, {0, 5, 3}})}), "2200000100002-00500003");
        roundTrip("alternatives", Kind::Rule, nested({nested({{1, 30, 4}}), nested({{0, 10, 5}, {1, 15, 6, 7}})}),
                  "13000004&01000005-1150000600007");

        roundTrip("decisive flag", Kind::Flag, {true}, "1");
        roundTrip("flag not decisive", Kind::Flag, {false}, "0");
        reads("flag not a digit", Kind::Flag, "x", {});

        // id, name, dose, unit per herb
        roundTrip("one herb", Kind::HerbList, {"1", "麻黄", "9", "g"}, "1,麻黄,9,g");
        roundTrip("two herbs", Kind::HerbList, {"1", "麻黄", "9", "g", "363", "炙甘草", "1.5", "g"}, "1,麻黄,9,g|363,炙甘草,1.5,g");
        roundTrip("herb without an id", Kind::HerbList, {"", "麻黄", "9", "g"}, ",麻黄,9,g");
        // The writer keeps the space in the name, but the reader treats it as a break between
        // herbs, and neither half has the four fields an entry needs.
        QTest::newRow("a space splits a herb") << Kind::HerbList << Value{"2", "桂 枝", "6", "g"} << "2,桂 枝,6,g" << Value();
        reads("herb of three fields", Kind::HerbList, "1,麻黄,9", {});
        reads("a fifth field is not read", Kind::HerbList, "1,麻黄,9,g,x", {"1", "麻黄", "9", "g"});

        // per group: least, ids
        roundTrip("rule of one code", Kind::GroupRule, nested({{1, 5}}), "00005 / 1");
        roundTrip("codes in parentheses", Kind::GroupRule, nested({{1, 5, 20}}), "(00005-00020) / 1");
        roundTrip("two rule groups", Kind::GroupRule, nested({{2, 5, 20, 371}, {1, 0}}), "(00005-00020-00371),00000 / 2,1");
        // Group i asks for at least one of the single code i. All sixteen are written, while the
        // expected reading stops after the fifteenth.
        Value sixteen;
        for (int i = 1; i <= 16; ++i)
            sixteen.append(QVariant(Value{1, i}));
        QTest::newRow("only fifteen rule groups are read") << Kind::GroupRule << sixteen
                                                           << "00001,00002,00003,00004,00005,00006,00007,00008,00009,00010,00011,"
                                                              "00012,00013,00014,00015,00016 / 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"
                                                           << sixteen.mid(0, 15);
        reads("rule number not an integer", Kind::GroupRule, "00005 / x", {});
        reads("rule code with a letter", Kind::GroupRule, "0000a / 1", {});
    }

    void writtenTextReadsBack()
    {
        QFETCH(Kind, kind);
        QFETCH(Value, value);
        QFETCH(QString, text);
        QFETCH(Value, readBack);
        // Writing is checked first, so a text the writer would not produce fails here before any
        // reader is blamed for it.
        if (!value.isEmpty())
            QCOMPARE(write(kind, value), text);
        // Every kind returns at least one reading, so the loop does not pass without comparing
        // something.
        for (const Value &reading : read(kind, text))
            QCOMPARE(describe(reading), describe(readBack));
    }
};

QTEST_GUILESS_MAIN(TestRuleCodec)
#include "tst_rulecodec.moc"
