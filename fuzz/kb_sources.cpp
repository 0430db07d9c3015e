// The knowledge sources: the input's parts, split at form feeds, are the source files of a kb
// folder in the order of SourceFiles (a missing part: a missing file); the sources are read and
// compiled, and every problem must name its file. The part after the last file holds stored rule
// texts for the checks the linter runs on a built database, one a line: 0 SymIdStr, 1 ORValue,
// 2 Weight, 3 a bonus rule, 4 its flags, 5 a herb list, 6 and 7 a formula-group rule's ids and
// idsNum. Texts the checks pass must read.
#include "FuzzInput.h"

#include "data/AppSettings.h"
#include "data/TextCipher.h"
#include "engine/FormulaGroups.h"
#include "engine/RuleCodec.h"
#include "kb/KbCompiler.h"
#include "kb/KbSources.h"
#include "kb/RuleChecks.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>

namespace {

const QStringList SourceFiles{
        "findings.tsv",          "herbs.tsv",         "formulas.tsv",       "syndromes.txt",
        "acupoints.tsv",         "treatments.tsv",    "options.txt",        "followups.txt",
        "formula_groups.tsv",    "adjustments.tsv",   "incompatibilities.tsv", "safety_findings.tsv",
        "tongue_pictures.tsv",   "therapy_tree.txt",  "departments.tsv",    "shop/patent_medicines.tsv",
        "shop/consumables.tsv"};

void writeSources(const FuzzScratch &scratch, const QByteArrayList &parts)
{
    for (qsizetype i = 0; i < SourceFiles.size(); ++i) {
        if (i < parts.size())
            scratch.write(SourceFiles[i], parts[i]);
        else
            QFile::remove(scratch.path(SourceFiles[i]));
    }
}

void checkStoredRules(const QStringList &lines)
{
    const QSet<QString> known{QStringLiteral("00012"), QStringLiteral("00013"), QStringLiteral("00120")};
    const QHash<QString, QString> herbNames{{QStringLiteral("1"), QStringLiteral("麻黄")}, {QStringLiteral("2"), QStringLiteral("桂枝")}};

    if (kb::checkMainString(lines.value(0), lines.value(1), lines.value(2), known).isEmpty()) {
        int orDigit[rules::MainGroupSlots + 1] = {};
        int rate[rules::MainGroupSlots + 1] = {};
        fuzzCheck(rules::readGroupSlots(lines.value(1), lines.value(2), orDigit, rate), "a checked main string's slots read");
    }
    const QString bonus = lines.value(3);
    if (kb::checkScoringGroups(bonus, rules::AlternativeGroups, true, known).isEmpty()) {
        int number = 0;
        for (const QString &alternative : rules::splitAlternatives(bonus)) {
            for (const QString &group : rules::splitGroups(alternative)) {
                try {
                    rules::readGroupHeader(group, ++number, 1, rules::SymModColumn);
                } catch (const rules::RuleDataError &) {
                    fuzzCheck(false, "a checked scoring group reads");
                }
            }
        }
    }
    kb::checkMatchFlags(lines.value(4), bonus);
    if (const QString herbs = lines.value(5); kb::checkHerbList(herbs, herbNames).isEmpty()) {
        // Read as the check saw it: the entries between "|", their fields between ",".
        const QStringList entries = rules::herbEntries(herbs);
        fuzzCheck(entries == herbs.split(rules::HerbSeparator), "a checked herb list reads its entries");
        for (const QString &entry : entries) {
            const std::optional<rules::HerbEntry> herb = rules::readHerbEntry(entry);
            fuzzCheck(herb && QStringList{herb->id, herb->name, herb->dose, herb->unit} == entry.split(rules::HerbFieldSeparator),
                      "a checked herb entry reads its four fields");
        }
    }
    if (kb::checkGroupRule(lines.value(6), lines.value(7), known).isEmpty())
        fuzzCheck(bool(ChkIds(lines.value(6), lines.value(7), QString())), "a checked formula-group rule reads");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzScratch scratch(QStringLiteral("kb"));
    static const TextCipher cipher(AppSettings::DefaultCipherKey);
    const QByteArrayList parts = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)).split('\f');
    const QDir dir(scratch.folder());
    writeSources(scratch, parts);

    kb::Problems problems;
    const kb::KbModel model = kb::readSources(dir.path(), problems);
    kb::compileKb(model, cipher, problems);
    kb::readTonguePictures(dir.path(), problems);
    for (const kb::Problem &p : problems.items()) {
        if (p.message.isEmpty() || !p.file.startsWith(dir.path()))
            std::fprintf(stderr, "%s\n", qPrintable(p.toString()));
        fuzzCheck(!p.message.isEmpty() && p.file.startsWith(dir.path()), "a problem names its source file");
    }

    if (parts.size() > SourceFiles.size())
        checkStoredRules(QString::fromUtf8(parts[SourceFiles.size()]).split(u'\n'));
    return 0;
}
