// The readable record of a stored visit over any stored columns. Lines: 0 name, 1 tel,
// 2 wrDate (ISO), 3 symIds, 4 prContent, 5 returnPhone. The record shows each block once at most
// and names nothing the knowledge does not know.
#include "FuzzInput.h"

#include "engine/AliasList.h"
#include "records/RecordText.h"

#include <QStringList>

namespace {

// The names here and the known list in the entry point belong together: a name added here that can
// show up in a finding line must be added there too, or its check fails.
AliasList makeAliases()
{
    AliasList aliases;
    const auto add = [&](const char *types, const char *id, const char *name) {
        TAliease a;
        a.types = QString::fromLatin1(types);
        a.id = QString::fromLatin1(id);
        a.name = QString::fromUtf8(name);
        a.stdTag = QStringLiteral("1");
        aliases.append(a);
    };
    add("1", "100", "头痛");
    add("1", "500", "舌淡红");
    add("1", "600", "脉浮");
    add("1", "800", "感冒");
    add("2", "30", "太阳中风[桂枝汤证]");
    add("4", "7", "合谷");
    return aliases;
}

// An id other than 11 or 12 gets a null string, which stands for a herb without a name.
QString herbName(const QString &id)
{
    return id == u"11" ? QStringLiteral("桂枝") : id == u"12" ? QStringLiteral("白芍") : QString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const AliasList aliases = makeAliases();
    // Constructed from aliases, so it has to be declared after it; both are built on the first run
    // and kept.
    static const records::RecordText builder(aliases, herbName);
    const QStringList lines = fuzzText(data, size).split(u'\n');
    // QStringList::value gives an empty string past the end, so short input still makes a full
    // record. A date that does not parse becomes an invalid QDateTime and is passed on as such.
    const records::StoredRecord record{lines.value(0), lines.value(1), QDateTime::fromString(lines.value(2), Qt::ISODate),
                                       lines.value(3), lines.value(4), lines.value(5)};
    const QString text = builder.text(record);
    const QString findings = builder.findingsBlock(record.symIds);
    const QString prescriptions = builder.prescriptionBlock(record.prContent);
    // An empty block passes, because every string contains the empty one.
    fuzzCheck(text.contains(findings) && text.contains(prescriptions), "the record holds its blocks");

    for (const char *caption : {"【症状】", "【疾病诊断】", "【舌象】", "【脉象】", "【诊断/辩证】"})
        fuzzCheck(findings.count(QString::fromUtf8(caption)) <= 1, "each kind of finding shown once");
    fuzzCheck(prescriptions.count(QStringLiteral("【方剂】")) <= 2 && prescriptions.count(QStringLiteral("【取穴】")) <= 1,
              "at most two prescriptions and one acupuncture");
    // A finding line lists names the knowledge gives (a diagnosis without its bracket).
    static const QStringList known{QStringLiteral("头痛"), QStringLiteral("舌淡红"), QStringLiteral("脉浮"), QStringLiteral("感冒"),
                                   QStringLiteral("太阳中风"), QStringLiteral("太阳中风[桂枝汤证]"), QStringLiteral("合谷")};
    const QStringList findingLines = findings.split(u'\n');
    for (qsizetype i = 1; i < findingLines.size(); i += 2) {
        for (const QString &name : findingLines[i].split(QStringLiteral("，")))
            fuzzCheck(known.contains(name), "a finding shown by its name");
    }
    return 0;
}
