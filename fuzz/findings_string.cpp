// The findings string of a stored visit read against a small alias list; what it reads,
// written back and read again, writes the same string.
#include "FuzzInput.h"

#include "engine/AliasList.h"
#include "engine/Analysis.h"

using namespace analysis;

namespace {

// The names include plain and bracketed forms side by side: 感冒 and 感冒[外感] are separate entries
// with their own ids.
AliasList makeAliases()
{
    AliasList aliases;
    const auto add = [&](const char *id, const char *classId, const char *name) {
        TAliease a;
        a.id = QString::fromLatin1(id);
        a.classId = QString::fromLatin1(classId);
        a.types = a.classId;
        a.name = QString::fromUtf8(name);
        a.stdTag = QStringLiteral("1");
        aliases.append(a);
    };
    add("12", "0", "头痛");
    add("30", "5", "舌红");
    add("41", "6", "脉浮");
    add("7", "8", "感冒");
    add("3", "9", "感冒[外感]");
    add("5", "10", "风寒束表证 [表证]");
    return aliases;
}

Findings findingsOf(const QList<StoredFinding> &stored)
{
    Findings findings;
    // Findings keep their stored order within the list of their kind, but the order between kinds
    // is not carried over.
    for (const StoredFinding &s : stored) {
        Finding f{s.classId, QString::number(s.id), {}, s.gender, s.name, s.primary, {}};
        switch (s.kind) {
        case StoredFinding::Symptom: findings.symptoms << f; break;
        case StoredFinding::Tongue: findings.tongue << f; break;
        case StoredFinding::Pulse: findings.pulse << f; break;
        case StoredFinding::Disease: findings.diseases << f; break;
        case StoredFinding::Diagnosis: findings.diagnoses << f; break;
        }
    }
    return findings;
}

QString written(const Findings &findings)
{
    // These exist only to be passed to GetMed; the round trip compares its return value alone.
    QString primaryId, names;
    return GetMed(findings, primaryId, names);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const AliasList aliases = makeAliases();
    // Arbitrary input cannot be the yardstick, since it may hold text that is not written back as
    // it stood. The first pass yields a string the writer itself produced, and only that one must
    // survive a second pass unchanged.
    const QString once = written(findingsOf(GetSymBySymIds(fuzzText(data, size), aliases)));
    fuzzCheck(written(findingsOf(GetSymBySymIds(once, aliases))) == once, "findings string round trip");
    return 0;
}
