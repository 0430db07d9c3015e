/*
 * Collects the findings entered for a patient, turns them into codes and text, and ranks syndromes
 * for them. enterFinding looks an id up in the alias list and files it under an area; Ai then
 * joins the codes of those areas with gender and age codes, reads herb groups when a source is
 * given, and asks the syndrome table for candidates. GetMed and GetSymBySymIds are the two
 * directions of the stored form, in which entries are separated by bars and their fields by
 * commas. Failures travel back as values, in a Result or in the error of the AnalysisResult.
 */
#include "engine/Analysis.h"

#include "data/DelimitedText.h"
#include "engine/AliasList.h"
#include "engine/RuleCodec.h"
#include "engine/SyndromeTable.h"

using rules::FmtId;

namespace analysis {

namespace {

const QString Male = QStringLiteral("男");
constexpr int ShownCandidates = 4;
constexpr int LeastScore = 20;

// Both an empty ids and "0" mean that the finding stands for itself and has no other codes to use
// instead.
bool usesOwnId(const QString &ids)
{
    return ids.isEmpty() || ids == u"0";
}

bool isDiagnosis(const QString &classId)
{
    return classId == u"9" || classId == u"10";
}

// What an entered id is called in messages.
QString kindName(const QString &typeId)
{
    if (typeId == u"9")
        return QStringLiteral("TCM diagnosis");
    if (typeId == u"10")
        return QStringLiteral("syndrome");
    return QStringLiteral("finding");
}

// Gives class, id, gender and primary flag, such as "0,123,3,1"; without gender and flag the tail
// is the fixed "3,0", so an entry has four fields either way.
QString item(const QString &classId, const Finding &f, bool withGenderAndFlag)
{
    const QString tail = withGenderAndFlag ? f.gender + QLatin1Char(',') + (f.primary ? u'1' : u'0')
                                           : QStringLiteral("3,0");
    return classId + QLatin1Char(',') + f.id + QLatin1Char(',') + tail;
}

} // namespace

std::optional<Area> areaOfClass(QStringView classId)
{
    if (classId == u"0" || classId == u"1" || classId == u"11")
        return Area::Symptom;
    if (classId == u"5")
        return Area::Tongue;
    if (classId == u"6")
        return Area::Pulse;
    if (classId == u"8")
        return Area::Disease;
    if (classId == u"9" || classId == u"10")
        return Area::Diagnosis;
    return std::nullopt;
}

QList<Finding> &Findings::slot(Area area)
{
    // Diagnosis leaves the switch for the return below it, so the function returns a list on every
    // path.
    switch (area) {
    case Area::Disease: return diseases;
    case Area::Symptom: return symptoms;
    case Area::Tongue: return tongue;
    case Area::Pulse: return pulse;
    case Area::Diagnosis: break;
    }
    return diagnoses;
}

const QList<Finding> &Findings::slot(Area area) const
{
    // Shares the switch of the non-const overload, which changes nothing itself; the result is
    // const again for the caller.
    return const_cast<Findings *>(this)->slot(area);
}

QList<Finding> &Findings::slotFor(const QString &classId)
{
    // A class without an area of its own is filed with the symptoms, so an entered finding is not
    // lost.
    return slot(areaOfClass(classId).value_or(Area::Symptom));
}

Result<Finding> enterFinding(Findings &findings, const AliasList &aliases, const QString &id, const QString &typeId,
                             bool primary)
{
    const TAliease *alias = aliases.entryById(id, typeId);
    if (!alias)
        return Failure{QStringLiteral("%1 %2 is not in the knowledge file").arg(kindName(typeId), id)};
    // Diagnoses and syndromes keep the class they were asked for, since that class also chose the
    // alias type; a finding takes the class of its alias.
    const QString classId = isDiagnosis(typeId) ? typeId : alias->classId;
    Finding finding{classId, alias->id, alias->ids, alias->gender, alias->name, primary, alias->childTag};
    findings.slotFor(classId).append(finding);
    return finding;
}

void GetCode(QStringList &codeLst, const QString &id)
{
    // Duplicates are checked after FmtId, so two spellings that format alike are added once, and
    // the first place in the order is kept.
    for (const QString &one : splitDelimited(id, QLatin1Char(','))) {
        const QString code = FmtId(one);
        if (!codeLst.contains(code))
            codeLst.append(code);
    }
}

// Diagnoses add no codes, so what was already diagnosed does not feed the scoring. Diseases use
// their own id, whereas the other kinds prefer ids when it is set.
QStringList GetCodeList(const Findings &findings)
{
    QStringList codes;
    for (const Finding &f : findings.diseases)
        GetCode(codes, f.id);
    for (const QList<Finding> *kind : {&findings.symptoms, &findings.tongue, &findings.pulse}) {
        for (const Finding &f : *kind)
            GetCode(codes, usesOwnId(f.ids) ? f.id : f.ids);
    }
    return codes;
}

// Reads the leading digits before 岁 and picks the code of the age band: "45岁" gives 45, which is
// past 44 and within 59, hence "00990". Text without leading digits counts as age 0.
QString getAgeCode(const QString &y)
{
    QStringView text(y);
    const qsizetype cut = text.indexOf(u'岁');
    if (cut >= 0)
        text = text.left(cut);
    qint64 age = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        // The cap at 1000 keeps a long run of digits from overflowing and still lands in the
        // oldest band.
        age = qMin<qint64>(age * 10 + (c.unicode() - u'0'), 1000);
    }
    if (age < 6)
        return QStringLiteral("01292");
    if (age <= 13)
        return QStringLiteral("01293");
    if (age <= 44)
        return QStringLiteral("01084");
    if (age <= 59)
        return QStringLiteral("00990");
    return QStringLiteral("00997");
}

QString genderCode(const QString &gender)
{
    // Any text other than 男, the empty one included, gets the second code.
    return gender == Male ? QStringLiteral("01294") : QStringLiteral("01295");
}

QString departmentList(const QString &gender)
{
    // The lists differ in two entries: 15 is only in the first and 3 only in the second.
    return gender == Male
            ? QStringLiteral("16,7,10,13,6,5,4,14,15,17,18,12,11,9,2,1,19,21,20,8,33,34,35,36,37,38,39,40,41,42")
            : QStringLiteral("16,7,10,13,6,5,4,3,14,17,18,12,11,9,2,1,19,21,20,8,33,34,35,36,37,38,39,40,41,42");
}

QString GetName(const QString &str)
{
    const QString s = str.trimmed();
    // A space takes precedence: the full-width comma is tried only when the trimmed text has no
    // space, even if the comma comes earlier.
    qsizetype cut = s.indexOf(u' ');
    if (cut < 0)
        cut = s.indexOf(u'，');
    return cut < 0 ? s : s.left(cut);
}

QString GetMed_1(const Findings &findings)
{
    QStringList names;
    for (const Finding &f : findings.diagnoses)
        names << GetName(f.label);
    return names.join(u'，');
}

// primaryId is overwritten by each primary symptom, so the last one wins, and it keeps the
// caller's value when there is none. Syn is extended with the diagnosis names rather than
// replaced.
QString GetMed(const Findings &findings, QString &primaryId, QString &Syn)
{
    QStringList items;
    for (const Finding &f : findings.diseases)
        items << item(QStringLiteral("8"), f, true);
    for (const Finding &f : findings.symptoms) {
        items << item(QStringLiteral("0"), f, true);
        if (f.primary)
            primaryId = f.id;
    }
    for (const Finding &f : findings.tongue)
        items << item(QStringLiteral("5"), f, false);
    for (const Finding &f : findings.pulse)
        items << item(QStringLiteral("6"), f, false);
    for (const Finding &f : findings.diagnoses)
        items << item(f.classId, f, false);
    const QString names = GetMed_1(findings);
    if (!names.isEmpty())
        Syn = Syn.isEmpty() ? names : Syn + u'，' + names;
    return items.join(QLatin1Char('|'));
}

QList<StoredFinding> GetSymBySymIds(const QString &symIds, const AliasList &aliases)
{
    QList<StoredFinding> out;
    QString text = symIds;
    text.remove(u' ');
    for (const QString &entry : text.split(u'|', Qt::SkipEmptyParts)) {
        const QStringList f = entry.split(u',');
        // Entries with fewer than four fields are dropped, while further fields are ignored.
        if (f.size() < 4)
            continue;
        StoredFinding s;
        s.classId = f[0];
        s.id = f[1].toInt();
        s.gender = f[2];
        s.primary = f[3] == u"1";
        s.name = aliases.GetSymName(s.id, s.classId);
        if (s.classId == u"0" || s.classId == u"1") {
            s.kind = StoredFinding::Symptom;
        } else if (s.classId == u"5") {
            s.kind = StoredFinding::Tongue;
        } else if (s.classId == u"6") {
            s.kind = StoredFinding::Pulse;
        } else if (s.classId == u"8") {
            s.kind = StoredFinding::Disease;
            // GetMed can write a disease with the flag set, but on reading only the other kinds
            // keep it.
            s.primary = false;
        } else if (s.classId == u"9" || s.classId == u"10") {
            s.kind = StoredFinding::Diagnosis;
            // Cuts a bracketed suffix off the name; without a bracket indexOf gives -1, and
            // left(-1) returns the whole name.
            s.name = s.name.left(s.name.indexOf(u'[')).trimmed();
        } else {
            continue;
        }
        out << s;
    }
    return out;
}

AnalysisResult Ai(const Findings &findings, const QString &PrimaryId, const QString &gender, const QString &age,
                  const SyndromeTable &syndromes, HerbGroupSource *groups, Explanations explanations)
{
    AnalysisResult result;
    result.codes = GetCodeList(findings);
    // Checked before the gender and age codes are added, so they do not count towards the two
    // codes needed when there is no chief finding. The early result keeps ran as it was.
    if (PrimaryId.isEmpty() && result.codes.size() < 2)
        return result;
    result.ran = true;
    result.codes << genderCode(gender) << getAgeCode(age);
    result.SymIds = result.codes.join(QLatin1Char(','));

    if (groups) {
        const Result<void> read = GetHerbGrp(*groups, PrimaryId, result.SymIds,
                                             [&](const HerbGroup &g) { result.groups.append(g); });
        // A failed read of the groups ends the analysis before scoring, so the result then carries
        // an error and no syndromes.
        if (!read) {
            result.error = read.error();
            return result;
        }
    }

    ScoreRequest request;
    request.codes = result.codes;
    request.outCountLmt = ShownCandidates;
    request.outPreLmt = LeastScore;
    request.sortType = 1;
    request.depStr = departmentList(gender);
    request.chief = PrimaryId.isEmpty() ? QString() : FmtId(PrimaryId);
    request.explain = explanations == Explanations::Include;
    ScoreResult scored = syndromes.GetIllBySymLst(request);
    // The chief finding can rule out every candidate. The same request then runs once more without
    // it, and withoutChief tells the caller that the list came from that rerun; a scoring error is
    // not retried.
    if (scored.ok() && scored.candidates.isEmpty() && !PrimaryId.isEmpty()) {
        request.chief.clear();
        scored = syndromes.GetIllBySymLst(request);
        result.withoutChief = true;
    }
    if (!scored.ok()) {
        result.error = scored.error;
        return result;
    }
    // A best score of 100 or more hides the weak candidates; the rerun shows all it finds.
    const bool onlyAbove30 = !result.withoutChief && !scored.candidates.isEmpty()
            && scored.candidates.first().SymWeight >= 100;
    for (const TIll &ill : scored.candidates) {
        // With weights 120, 45 and 30 the last is dropped, as 30 itself is not above the bound;
        // with 99, 45 and 30 all three stay.
        if (!onlyAbove30 || ill.SymWeight > 30)
            result.syndromes.append(ill);
    }
    return result;
}

} // namespace analysis
