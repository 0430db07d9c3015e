/*
 * Generates patients and consultations from a seeded random generator and the knowledge base. The
 * constructor selects the syndromes that can yield a full consultation, and consultation() relies
 * on that selection when it follows names to formulas and herbs. patient() and consultation() draw
 * from the same generator, so the order of calls affects what each returns. The object keeps a
 * reference to the model and pointers into it, so the model must outlive it unchanged.
 */
#include "DemoVisits.h"

#include "engine/Analysis.h"
#include "records/PatientRules.h"

namespace {

const QStringList Surnames{"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡", "郭", "何", "林", "罗", "高"};
const QStringList MaleNames{"伟", "强", "磊", "军", "勇", "杰", "涛", "明", "建国", "志强", "海波", "文斌", "国华", "子轩"};
const QStringList FemaleNames{"芳", "娜", "敏", "静", "丽", "艳", "秀英", "桂兰", "玉梅", "晓燕", "雨涵", "淑珍", "红霞", "梓萱"};
const QStringList Streets{"城关镇解放路", "人民路", "中山路", "建设街", "文化路", "和平里", "朝阳小区", "新华街", "东风路", "滨江花园"};

// The usage entry of a pad: doses, usage, frequency, timing, decoction.
const QStringList Frequencies{"每日1剂，水煎400ml，分2次服", "每日1剂，水煎400ml，少量多次服"};
const QStringList Timings{"餐前", "餐后", "不限", "睡前"};

} // namespace

DemoVisits::DemoVisits(const kb::KbModel &model, quint32 seed)
    : m_model(model)
    , m_random(seed)
{
    for (const kb::Syndrome &syndrome : model.syndromes) {
        // Only the first formula named by the syndrome counts. The emptiness test comes before
        // first(), which needs a non-empty list.
        const auto formula = std::find_if(model.formulas.begin(), model.formulas.end(), [&](const kb::Formula &f) {
            return !syndrome.formulas.isEmpty() && f.name == syndrome.formulas.first();
        });
        // The formula is looked into only after it was found; herb() returns a pointer, and null
        // here means an unknown herb.
        const bool herbsKnown = formula != model.formulas.end()
            && std::all_of(formula->herbs.begin(), formula->herbs.end(), [this](const kb::HerbDose &h) { return herb(h.herb); });
        const bool hasFindings = std::any_of(syndrome.rules.begin(), syndrome.rules.end(), [](const kb::RuleLine &line) {
            return line.kind == kb::RuleLine::Kind::Group && !line.units.isEmpty();
        });
        // Dropping any of these tests would let consultation() follow a missing formula or herb.
        if (syndrome.open && herbsKnown && hasFindings)
            m_syndromes << &syndrome;
    }
}

// Matches the name or a synonym and returns the first hit in model order, or null. The pointer
// refers into the model.
const kb::Finding *DemoVisits::finding(const QString &name) const
{
    for (const kb::Finding &f : m_model.findings) {
        if (f.name == name || f.synonyms.contains(name))
            return &f;
    }
    return nullptr;
}

// Matches the exact name only, with null when there is none.
const kb::Herb *DemoVisits::herb(const QString &name) const
{
    for (const kb::Herb &h : m_model.herbs) {
        if (h.name == name)
            return &h;
    }
    return nullptr;
}

records::PatientEntry DemoVisits::patient()
{
    const bool male = m_random.bounded(2) == 0;
    const QString name = pick(Surnames) + (male ? pick(MaleNames) : pick(FemaleNames));
    // The third digit is 5 to 9, as the upper bound is exclusive, and the rest is padded to eight
    // digits: 7 and 42 give 13700000042.
    const QString tel = QStringLiteral("13%1%2").arg(m_random.bounded(5, 10)).arg(m_random.bounded(100000000), 8, 10, QLatin1Char('0'));
    const QString address = pick(Streets) + QStringLiteral("%1号").arg(m_random.bounded(1, 200));
    ++m_patients;
    // The result is used without a test, so the names, phones, addresses and the ages 3 to 85 made
    // here must stay within what checkPatient accepts.
    return *records::checkPatient({name, male ? QStringLiteral("男") : QStringLiteral("女"),
                                   QString::number(m_random.bounded(3, 86)), tel, address});
}

records::Consultation DemoVisits::consultation()
{
    // At least one syndrome must have passed the constructor's selection, as pick() needs a
    // non-empty list.
    const kb::Syndrome &syndrome = *pick(m_syndromes);
    analysis::Findings findings;
    for (const kb::RuleLine &line : syndrome.rules) {
        if (line.kind != kb::RuleLine::Kind::Group)
            continue;
        // One to three findings of each group, the first symptom the chief one.
        const int take = qMin(int(line.units.size()), m_random.bounded(1, 4));
        // Units are taken from the front of the group: a draw of 3 on a group of two gives both.
        // An unknown name is skipped without a replacement, so a group may yield fewer.
        for (int i = 0; i < take; ++i) {
            const kb::Finding *f = finding(line.units.at(i).finding);
            if (!f)
                continue;
            analysis::Finding entered{QString::number(f->classId), QString::number(f->id), {}, f->gender, f->name};
            QList<analysis::Finding> &slot = findings.slotFor(entered.classId);
            // Groups can name the same finding twice, also through a synonym, so the comparison
            // uses the id.
            const bool known = std::any_of(slot.begin(), slot.end(), [&](const analysis::Finding &e) { return e.id == entered.id; });
            if (known)
                continue;
            // Only the first entry in the symptoms slot can become the chief one. If that symptom
            // is not marked primary in the model, the consultation has none.
            entered.primary = f->primary && findings.symptoms.isEmpty() && &slot == &findings.symptoms;
            slot << entered;
        }
    }
    findings.diagnoses << analysis::Finding{QStringLiteral("10"), QString::number(syndrome.id), {}, QStringLiteral("3"), syndrome.name};

    // The first formula on the first pad, priced per gram and dose.
    const kb::Formula &formula = *std::find_if(m_model.formulas.begin(), m_model.formulas.end(),
                                               [&](const kb::Formula &f) { return f.name == syndrome.formulas.first(); });
    const int days = m_random.bounded(3, 15);
    QStringList pad{QStringLiteral("1")};
    Money perDose;
    for (const kb::HerbDose &dose : formula.herbs) {
        const kb::Herb &h = *herb(dose.herb);
        // A price or dose that cannot be parsed counts as zero. A herb at 0.12 per gram with 10
        // grams adds 1.20 to a dose, and seven days make 8.40.
        const Money price = Money::parse(h.price).value_or(Money());
        pad << QStringLiteral("%1,%2,%3").arg(h.id).arg(dose.dose, price.toString());
        perDose += price.times(decimal::parse(dose.dose, 2).value_or(0), 2);
    }
    // The last part holds five fields split by plain commas; the commas inside the frequency texts
    // are full-width and so do not add fields. Joined, the pad reads 1, then a part per herb, then
    // this one, separated by bars.
    pad << QStringLiteral("%1,口服,%2,%3,不代煎").arg(days).arg(pick(Frequencies), pick(Timings));

    QString primaryId;
    QString names;
    const QString symIds = analysis::GetMed(findings, primaryId, names);
    return {analysis::GetMed_1(findings), symIds, pad.join(u'|') + QStringLiteral("&&"), perDose.times(days), {}};
}
