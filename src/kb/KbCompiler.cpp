/*
 * Turns the parsed knowledge model into rows for the local database, the central catalog and the
 * template price lists. A first stage indexes the items by name and checks how they refer to each
 * other; a second stage makes one table per function, replacing names by ids through those
 * indexes. Faults in the data never stop the work: they are added to a shared problem list, a
 * reference that cannot be resolved is dropped from the output, and rows still come back. The
 * caller therefore has to look at the problem list before it uses the result.
 */
#include "kb/KbCompiler.h"

#include "kb/RuleChecks.h"

#include "catalogue/Money.h"
#include "data/Pinyin.h"
#include "data/TextCipher.h"
#include "engine/RuleCodec.h"

#include <QHash>
#include <QSet>

namespace kb {

namespace {

const QStringList OptionPageNames = {"主诉", "望诊", "闻诊", "问诊", "舌象", "脉象", "妇科"};
const int MaxOptionRows = 150;   // what a page reads
// Title rows count towards the row limit as well as this one: 130 findings under 20 titles make
// 150 rows and just fit on a page. Going over a limit is reported, but no row is cut.
const int MaxOptionTitles = 20;
const int MaxFollowUpRows = 100;
// The function aliasType repeats this value as a literal, so the two have to change together.
const int DiagnosisClass = 9;
const int TongueClass = 5;
const QString SchemeClass = QStringLiteral("针灸方案");
const QString AcupointClass = QStringLiteral("针灸");
// Both sides of a dose comparison are parsed with this same number of digits, which keeps the
// resulting integers on one scale.
const int DoseDigits = 3; // doses as low as 0.003 g

// Characters that would break the lists and the formula list text the program
// splits without a parser.
bool safeListText(const QString &s)
{
    // Commas divide the fields and bars the entries of the lists, while quotes, braces and
    // brackets frame the formula objects that formulaListText writes without escaping. A herb
    // called "a,b" would read as two fields. An empty text passes.
    static const QString forbidden = QStringLiteral(",|&\"{}[] \t");
    for (QChar c : s) {
        if (forbidden.contains(c))
            return false;
    }
    return true;
}

// Good for one run per object: the indexes are filled but never cleared, so a second run would
// report the items as duplicates and append the herb pairs again. The indexes point into the lists
// of the model, which must stay alive and unchanged meanwhile.
class Compiler
{
public:
    Compiler(const KbModel &model, const TextCipher &cipher, Problems &problems)
        : m_model(model)
        , m_cipher(cipher)
        , m_problems(problems)
    {
    }

    // The order of the index steps matters. Findings come first because herbs and tongue pictures
    // name them, herbs come before formulas, acupoints before treatments, and formulas and
    // treatments before syndromes. A step moved ahead of one it depends on would report valid
    // names as unknown.
    CompiledKb run()
    {
        indexFindings();
        indexHerbs();
        indexFormulas();
        indexAcupoints();
        indexTreatments();
        indexSyndromes();
        indexTonguePictures();
        CompiledKb out;
        // The elements of a brace list are evaluated from left to right, so problems found while
        // making tables are added in this order. The options and follow-ups need the follow-up and
        // picture sets, which the index steps above have completed.
        out.local = {aliases(), options(), followUps(), ope(), symptomAcu(), localPre(), tree(), herbSafety(), herbPairs(), safetyFindings()};
        out.catalog = {syn(), catalogPre(), synPre(), preAdjust(), preHerbGroups()};
        out.herbShop = herbShop();
        out.opeShop = opeShop();
        return out;
    }

private:
    const KbModel &m_model;
    const TextCipher &m_cipher;
    Problems &m_problems;

    QHash<QString, const Finding *> m_findingByName; // standard names and synonyms
    QHash<int, const Finding *> m_findingById;
    // Ids in the text form the coded strings use. The checks of rule strings receive this set as
    // the codes that exist; diagnoses are left out of it on purpose.
    QSet<QString> m_codes;
    // Ids of the findings that own a follow-up page. They decide the childTag column in the
    // aliases and in both option tables.
    QSet<int> m_withFollowUps;
    // Ids of the findings named by a tongue picture. They decide the tongTag column of the option
    // tables.
    QSet<int> m_withPictures;
    QHash<QString, const Herb *> m_herbByName;
    QHash<QString, QString> m_herbNameById;
    QHash<QString, const Formula *> m_formulaByName;
    QHash<QString, const Acupoint *> m_acupointByName;
    QHash<QString, const Treatment *> m_treatmentByName;
    QHash<QString, const Syndrome *> m_syndromeByName;

    // A pair is kept in one direction only, so whoever searches for the partners of a herb has to
    // compare both sides, as sbfOf does. The kind is that of the first entry that produced the
    // pair.
    struct HerbPair
    {
        QString kind;
        const Herb *herb;
        const Herb *other;
    };
    QList<HerbPair> m_pairs;

    QString enc(const QString &s) const { return m_cipher.EnCrypt(s); }

    // Names are stored in code page 936; one that does not survive the round
    // trip would be read back with question marks.
    void checkStorable(const QString &name, const SourceRef &at) const
    {
        if (m_cipher.DeCrypt(enc(name)) != name)
            m_problems.add(at, QStringLiteral("\"%1\" holds a character outside code page 936").arg(name));
    }

    // Indexes one kind of item by name, reporting an id or a name listed twice.
    template<typename Item>
    void indexByName(const QList<Item> &items, QHash<QString, const Item *> &byName, const QString &kind)
    {
        QSet<int> ids;
        for (const Item &item : items) {
            // Either match is enough for one message: after (3, A), the item (3, B) is reported
            // although B is a new name. Ids are compared within one kind only, so a herb and a
            // formula may share a number.
            if (ids.contains(item.id) || byName.contains(item.name))
                m_problems.add(item.at, QStringLiteral("%1 %2 (id %3) is listed twice").arg(kind, item.name).arg(item.id));
            ids.insert(item.id);
            // A duplicate is entered all the same, so the last item with a name wins. The address
            // is that of the element in the model's own list, not of a copy.
            byName.insert(item.name, &item);
            checkStorable(item.name, item.at);
        }
    }

    // The item of that name, or a problem reported at the place that names it.
    template<typename Item>
    const Item *lookUp(const QHash<QString, const Item *> &byName, const QString &name, const SourceRef &at,
                       const QString &kind) const
    {
        // A missing name gives null here, with the problem already filed, so callers need only
        // skip it. Table functions often read the hash directly instead, where an index step has
        // already reported the name and a second message would be noise.
        const Item *item = byName.value(name);
        if (!item)
            m_problems.add(at, QStringLiteral("unknown %1 \"%2\"").arg(kind, name));
        return item;
    }

    // --- names ---------------------------------------------------------------

    void indexFindings()
    {
        // All names go in before any is resolved, because a finding may exclude one that is listed
        // further down and a follow-up page may use any name or synonym.
        for (const Finding &f : m_model.findings) {
            if (m_findingById.contains(f.id))
                m_problems.add(f.at, QStringLiteral("finding id %1 is used twice").arg(f.id));
            m_findingById.insert(f.id, &f);
            if (f.classId != DiagnosisClass) // diagnoses never reach the patient's code list
                m_codes.insert(rules::FmtId(f.id));
            // This set tells a name repeated within one finding from a name shared by two. If A
            // lists the synonyms B and A, the second A is caught here once; the test against other
            // findings then meets the same finding and stays silent.
            QSet<QString> own;
            for (const QString &name : QStringList{f.name} + f.synonyms) {
                checkStorable(name, f.at);
                if (own.contains(name))
                    m_problems.add(f.at, QStringLiteral("the name %1 is listed twice").arg(name));
                own.insert(name);
                if (const Finding *other = m_findingByName.value(name); other && other != &f)
                    m_problems.add(f.at, QStringLiteral("the name %1 also names finding %2").arg(name).arg(other->id));
                // When two findings claim a name, the later one takes it over, and every later
                // look-up resolves to that one.
                m_findingByName.insert(name, &f);
            }
        }
        // The look-up is made for its report alone. Later, mutexOf drops unknown names without a
        // word and relies on this pass having named them.
        for (const Finding &f : m_model.findings) {
            for (const QString &name : f.mutex)
                finding(name, f.at);
        }
        for (const OptionPage &page : m_model.followUps) {
            // The page may be named by a synonym, so repeats are recognised by id: one page under
            // the standard name and one under a synonym count as two pages of the same finding.
            if (const Finding *f = finding(page.name, page.at)) {
                if (m_withFollowUps.contains(f->id))
                    m_problems.add(page.at, QStringLiteral("%1 has follow-up options twice").arg(f->name));
                m_withFollowUps.insert(f->id);
            }
        }
    }

    const Finding *finding(const QString &name, const SourceRef &at) const
    {
        return lookUp(m_findingByName, name, at, QStringLiteral("finding"));
    }

    void indexHerbs()
    {
        indexByName(m_model.herbs, m_herbByName, QStringLiteral("herb"));
        for (const Herb &h : m_model.herbs) {
            m_herbNameById.insert(QString::number(h.id), h.name);
            if (!safeListText(h.name))
                m_problems.add(h.at, QStringLiteral("the herb name must not hold spaces, commas or list characters"));
            // Called only to report unknown names; herbShop leaves them out of the taboo column in
            // silence.
            for (const QString &name : h.taboo)
                finding(name, h.at);
        }
        for (const Herb &h : m_model.herbs)
            checkSafety(h);
        indexPairs();
    }

    // The safety data a herb needs: its form names a base herb, and a herb in
    // use has a maximum daily dose at least its usual dose.
    void checkSafety(const Herb &h)
    {
        // Only one level of forms is allowed, since baseName follows a single step. If C were a
        // form of B and B a form of A, C would be filed under B, and an incompatibility listed for
        // A would reach A and B but miss C.
        if (!h.formOf.isEmpty()) {
            const Herb *base = herb(h.formOf, h.at);
            if (base && (!base->formOf.isEmpty() || base == &h))
                m_problems.add(h.at, QStringLiteral("%1 is a form of %2, which is itself a form of another herb; name the base herb").arg(h.name, h.formOf));
        }
        // The form check above holds for every herb, while the dose checks below are only for
        // herbs in use; others may leave the maximum empty.
        if (!h.inUse())
            return;
        const std::optional<qint64> max = decimal::parse(h.maxDose, DoseDigits);
        // A missing, unreadable, zero or negative maximum counts as not given. The return keeps
        // the comparisons below from working with it.
        if (!max || *max <= 0) {
            m_problems.add(h.at, QStringLiteral("a herb in use needs its maximum daily dose"));
            return;
        }
        if (h.doseSource.isEmpty())
            m_problems.add(h.at, QStringLiteral("say where the maximum daily dose comes from (doseSource)"));
        // Equality is allowed: with a maximum of 10, a usual dose of 10 passes and 10.5 is
        // reported.
        if (decimal::parse(h.dose, DoseDigits).value_or(0) > *max)
            m_problems.add(h.at, QStringLiteral("the usual dose %1 is above the maximum daily dose %2").arg(h.dose, h.maxDose));
    }

    // A dose a formula or an adjustment gives a herb must not be above its
    // maximum, or every prescription of that formula would warn.
    void checkDoses(const QList<HerbDose> &herbs, const QString &owner, const SourceRef &at) const
    {
        // A herb that is unknown or has no readable maximum is passed over here, because this
        // function judges doses only. Unknown names are left to the look-ups through herb(), and
        // missing maximums to checkSafety.
        for (const HerbDose &hd : herbs) {
            const Herb *h = m_herbByName.value(hd.herb);
            const std::optional<qint64> max = h ? decimal::parse(h->maxDose, DoseDigits) : std::nullopt;
            if (max && decimal::parse(hd.dose, DoseDigits).value_or(0) > *max)
                m_problems.add(at, QStringLiteral("%1 gives %2 %3 g, above its maximum daily dose %4 g").arg(owner, hd.herb, hd.dose, h->maxDose));
        }
    }

    // The base herb of a herb: the one it is a form of, or itself.
    QString baseName(const Herb &h) const { return h.formOf.isEmpty() ? h.name : h.formOf; }

    // Every pair of incompatible herbs by id: each side stands for its base herb
    // and every form the herb list names for it, never for a name that merely contains it.
    void indexPairs()
    {
        // A herb that is no form is filed under its own name, so each base herb heads a group that
        // also contains itself. A herb with two forms makes a group of three.
        QHash<QString, QList<const Herb *>> forms; // base name -> the herb and its forms
        for (const Herb &h : m_model.herbs)
            forms[baseName(h)].append(&h);
        QSet<QPair<int, int>> seen;
        for (const Incompatibility &i : m_model.incompatibilities) {
            if (!IncompatibilityKinds.contains(i.kind))
                m_problems.add(i.at, QStringLiteral("kind must be one of %1").arg(IncompatibilityKinds.join(QChar(0x3001))));
            // Both sides must name base herbs, since the groups above are keyed by base name. The
            // name of a form normally finds no group and so yields no pairs, which is why it is
            // reported.
            for (const QString &name : QStringList{i.herb} + i.against) {
                if (const Herb *h = herb(name, i.at); h && !h->formOf.isEmpty())
                    m_problems.add(i.at, QStringLiteral("%1 is a form of %2; name the base herb").arg(name, h->formOf));
            }
            for (const QString &against : i.against) {
                // Every member of one group is paired with every member of the other: a base herb
                // with one form against another base herb with one form gives 2 x 2 = 4 pairs.
                for (const Herb *a : forms.value(i.herb)) {
                    for (const Herb *b : forms.value(against)) {
                        // The smaller id goes first, so 12 against 7 and 7 against 12 both give
                        // the key (7, 12). An incompatibility listed again from the other side
                        // adds nothing, and the kind given first is the one that stays.
                        const QPair<int, int> key{std::min(a->id, b->id), std::max(a->id, b->id)};
                        if (seen.contains(key))
                            continue;
                        seen.insert(key);
                        m_pairs.append({i.kind, a, b});
                    }
                }
            }
        }
    }

    const Herb *herb(const QString &name, const SourceRef &at) const
    {
        return lookUp(m_herbByName, name, at, QStringLiteral("herb"));
    }

    void indexFormulas()
    {
        indexByName(m_model.formulas, m_formulaByName, QStringLiteral("formula"));
        for (const Formula &f : m_model.formulas) {
            if (f.herbs.isEmpty())
                m_problems.add(f.at, QStringLiteral("the formula lists no herb"));
            // Reports unknown herbs once for the formula here; aliases() later skips them
            // silently.
            for (const HerbDose &hd : f.herbs)
                herb(hd.herb, f.at);
            checkDoses(f.herbs, f.name, f.at);
            if (!safeListText(f.name))
                m_problems.add(f.at, QStringLiteral("the formula name must not hold spaces, commas or list characters"));
            // Cautions are joined by bars and placed between quotes in the formula list of a
            // syndrome, so they fall under the same character rule as names.
            for (const QString &c : f.cautions) {
                if (!safeListText(c))
                    m_problems.add(f.at, QStringLiteral("the caution \"%1\" must not hold spaces, commas or list characters").arg(c));
            }
        }
    }

    const Formula *formula(const QString &name, const SourceRef &at) const
    {
        return lookUp(m_formulaByName, name, at, QStringLiteral("formula"));
    }

    void indexAcupoints()
    {
        indexByName(m_model.acupoints, m_acupointByName, QStringLiteral("acupoint"));
    }

    const Acupoint *acupoint(const QString &name, const SourceRef &at) const
    {
        return lookUp(m_acupointByName, name, at, QStringLiteral("acupoint"));
    }

    void indexTreatments()
    {
        indexByName(m_model.treatments, m_treatmentByName, QStringLiteral("treatment"));
        for (const Treatment &t : m_model.treatments) {
            // Acupoints and treatments are written to the same tables, ope and ope_shop, where a
            // shared name would make two entries look alike. This needs the acupoint index to be
            // filled already.
            if (m_acupointByName.contains(t.name))
                m_problems.add(t.at, QStringLiteral("treatment %1 (id %2) has the name of an acupoint").arg(t.name).arg(t.id));
            // A scheme is a set of acupoints and may go without a price, while any other treatment
            // is an item of its own and must have one. A treatment without a price is left out of
            // ope_shop.
            if (t.className == SchemeClass && t.points.isEmpty())
                m_problems.add(t.at, QStringLiteral("a scheme needs its acupoints"));
            if (t.className != SchemeClass && t.price.isEmpty())
                m_problems.add(t.at, QStringLiteral("a treatment item needs its price"));
            for (const QString &name : t.points)
                acupoint(name, t.at);
        }
    }

    void indexSyndromes()
    {
        QSet<QString> departments;
        // The syndromes hold their departments as text, so the ids are turned into text once for
        // the comparison.
        for (const Department &d : m_model.departments)
            departments.insert(QString::number(d.id));
        indexByName(m_model.syndromes, m_syndromeByName, QStringLiteral("syndrome"));
        QHash<QString, const Syndrome *> named; // synonyms, which the syndrome search offers beside the names
        for (const Syndrome &s : m_model.syndromes) {
            for (const QString &name : s.synonyms) {
                checkStorable(name, s.at);
                // Standard names are tried first, then the synonyms read so far. As all standard
                // names are indexed by now, a clash with a syndrome further down is found too, and
                // so is a synonym equal to its own syndrome's name.
                const Syndrome *other = m_syndromeByName.value(name, named.value(name));
                if (other)
                    m_problems.add(s.at, QStringLiteral("the synonym %1 also names syndrome %2").arg(name, other->name));
                // Synonyms stay in this local hash and never join the main index, so adjustments
                // and formula groups must name a syndrome by its standard name.
                named.insert(name, &s);
            }
        }
        for (const Syndrome &s : m_model.syndromes) {
            for (const QString &d : QStringList{s.dep1} + s.dep2) {
                if (!departments.contains(d))
                    m_problems.add(s.at, QStringLiteral("unknown department \"%1\"").arg(d));
            }
            if (s.treat.isEmpty() || s.source.isEmpty() || s.formulas.isEmpty())
                m_problems.add(s.at, QStringLiteral("a syndrome needs its treatment method, formulas and source"));
            for (const QString &f : s.formulas)
                formula(f, s.at);
            if (!s.acu.isEmpty()) {
                // One message covers both cases: no treatment has this name, or one does but
                // belongs to another class. An empty name means the syndrome has no scheme and is
                // left alone.
                const Treatment *t = m_treatmentByName.value(s.acu);
                if (!t || t->className != SchemeClass)
                    m_problems.add(s.at, QStringLiteral("unknown acupuncture scheme \"%1\"").arg(s.acu));
            }
        }
    }

    void indexTonguePictures()
    {
        for (const TonguePicture &p : m_model.tonguePictures) {
            const Finding *f = finding(p.finding, p.at);
            if (!f)
                continue;
            // A finding of the wrong class gets only that message; the test for a second picture
            // is made for tongue findings alone.
            if (f->classId != TongueClass)
                m_problems.add(p.at, QStringLiteral("%1 is no tongue finding").arg(p.finding));
            else if (m_withPictures.contains(f->id))
                m_problems.add(p.at, QStringLiteral("%1 has a picture twice").arg(p.finding));
            // The look-up also accepts synonyms, so a picture named by one does resolve, but it is
            // still reported because pictures must carry the standard name.
            if (p.finding != f->name)
                m_problems.add(p.at, QStringLiteral("name the picture by the standard name %1").arg(f->name));
            m_withPictures.insert(f->id);
        }
    }

    // --- syndrome rules ------------------------------------------------------

    struct CodedSyndrome
    {
        // The rule columns of one syndrome as syn() stores them. The text in orValue and weight
        // grows by one slot per group, and matchFlags by one character per plus line, so positions
        // in them have to stay in step with symIdStr and symMod.
        QString symIdStr, orValue, weight, cardinal, symMod, matchFlags, decWeight, differential;
    };

    // A finding a rule may name: one that reaches the patient's code list.
    const Finding *ruleFinding(const QString &name, const SourceRef &at) const
    {
        // Null covers both an unknown name and a diagnosis, each with its problem already
        // reported, so callers need a single test.
        const Finding *f = finding(name, at);
        if (f && f->classId == DiagnosisClass) {
            m_problems.add(at, QStringLiteral("%1 is a TCM diagnosis; diagnoses never reach the scoring").arg(name));
            return nullptr;
        }
        return f;
    }

    QList<int> ids(const RuleLine &line) const
    {
        // Ids keep the order of the line. Findings that cannot be used are dropped, so the list
        // may be shorter than the line or even empty.
        QList<int> out;
        for (const RuleLine::Unit &u : line.units) {
            if (const Finding *f = ruleFinding(u.finding, line.at))
                out.append(f->id);
        }
        return out;
    }

    // Works in three steps whose order matters: the readable lines are coded, columns written
    // directly then replace the coded ones, and the final strings are checked. As syn() makes the
    // call, rule problems appear while that table is built and not during indexing.
    CodedSyndrome code(const Syndrome &s) const
    {
        CodedSyndrome c;
        QStringList units, cardinal, symMod, decWeight, differential;
        // Remembers which group line first used a finding, across all groups of the syndrome.
        // Chief, plus, minus and differ lines are not entered, so a finding may stand in a group
        // and on a chief line, as checkChiefLine even demands for some.
        QHash<int, const RuleLine *> usedBy;
        int group = 0;
        for (const RuleLine &line : s.rules) {
            switch (line.kind) {
            case RuleLine::Kind::Group: {
                // Counting up before use makes the first group number 1. Surplus groups are
                // counted too, each with its own message.
                ++group;
                if (group > rules::MainGroupSlots) {
                    m_problems.add(line.at, QStringLiteral("more than %1 groups").arg(rules::MainGroupSlots));
                    // Leaves the switch only: the surplus group is not coded, but the lines after
                    // it still are.
                    break;
                }
                if (line.orDigit > line.units.size())
                    m_problems.add(line.at, QStringLiteral("the OR digit %1 exceeds the %2 findings of the group").arg(line.orDigit).arg(line.units.size()));
                // Values from RequireAll upwards are not counts and are exempt from the size test,
                // and so is 0. For a group of three findings, a need of 3 passes and 4 is
                // reported, provided 4 is below RequireAll.
                if (line.need > 0 && line.need < rules::RequireAll && line.need > line.units.size())
                    m_problems.add(line.at, QStringLiteral("need %1 exceeds the %2 findings of the group").arg(line.need).arg(line.units.size()));
                // Stays true until a unit has really been written. If the first finding of the
                // line is unknown, the second one takes the mark, so the group does not lose its
                // opening unit.
                bool first = true;
                for (const RuleLine::Unit &u : line.units) {
                    const Finding *f = ruleFinding(u.finding, line.at);
                    if (!f)
                        continue;
                    if (usedBy.contains(f->id))
                        m_problems.add(line.at, QStringLiteral("%1 is already a finding of this syndrome (line %2)").arg(u.finding).arg(usedBy.value(f->id)->at.line));
                    // A repeated finding is reported but coded again all the same, and the later
                    // line becomes the one that further messages refer to.
                    usedBy.insert(f->id, &line);
                    units.append(rules::writeUnit({.group = group, .first = first, .requirement = line.need, .weight = u.weight, .id = f->id}));
                    first = false;
                }
                // Appended even when no finding of the group could be resolved. Skipping it would
                // shift the slots of all later groups against their numbers.
                rules::appendGroupSlot(c.orValue, c.weight, line.orDigit, line.score);
                break;
            }
            case RuleLine::Kind::Chief:
                // A chief line that states no need asks for one finding. The other kinds hand
                // their value on as it is written.
                cardinal.append(rules::writeScoringGroup(line.need > 0 ? line.need : 1, line.score, ids(line)));
                break;
            case RuleLine::Kind::Plus:
                symMod.append(rules::writeScoringGroup(line.need, line.score, ids(line)));
                // Has to be added together with the group above: the flag at position n belongs to
                // the plus line at position n, and checkCoded compares the two strings.
                c.matchFlags += rules::flagChar(line.decisive);
                break;
            case RuleLine::Kind::Minus:
                decWeight.append(rules::writeScoringGroup(line.need, line.score, ids(line)));
                break;
            case RuleLine::Kind::Differ:
                differential.append(rules::writeScoringGroup(line.need, line.score, ids(line)));
                break;
            }
        }
        if (cardinal.isEmpty())
            m_problems.add(s.at, QStringLiteral("a syndrome needs a chief line: without one it is never proposed for a chief complaint"));
        // Works on the readable lines alone, so it does not depend on the strings assembled below.
        checkChiefLine(s);
        if (cardinal.size() > rules::CardinalGroups)
            m_problems.add(s.at, QStringLiteral("more than %1 chief lines; only %1 are read").arg(rules::CardinalGroups));
        c.symIdStr = rules::joinUnits(units);
        c.cardinal = rules::joinGroups(cardinal);
        c.symMod = rules::joinAlternatives(symMod);
        c.decWeight = rules::joinAlternatives(decWeight);
        c.differential = rules::joinAlternatives(differential);
        // A directly written column replaces the whole text built from the lines and is not merged
        // with it. Columns beside it keep their built text: coding SymMod alone leaves the flags
        // of the plus lines in place, and the check that follows compares the mixture.
        for (const CodedRule &r : s.coded) {
            // Differential is the last branch and has no test of its own, so any other column name
            // would end up there. A new column needs its own branch in this chain.
            QString *target = r.column == QLatin1String("SymIdStr") ? &c.symIdStr
                : r.column == QLatin1String("OR")                   ? &c.orValue
                : r.column == QLatin1String("Weight")               ? &c.weight
                : r.column == QLatin1String("CardinalSymptom")      ? &c.cardinal
                : r.column == QLatin1String("SymMod")               ? &c.symMod
                : r.column == QLatin1String("MatchModFlag")         ? &c.matchFlags
                : r.column == QLatin1String("DecWeight")            ? &c.decWeight
                                                                    : &c.differential;
            *target = r.text;
        }
        checkCoded(s, c);
        return c;
    }

    // The chief lines and the groups must agree both ways. A finding that may lead a
    // consultation but is missing from the chief lines hides the syndrome whenever the
    // doctor makes it the chief complaint; a finding on a chief line that may not lead,
    // or that scores in none of the groups, never brings the syndrome up on its own.
    void checkChiefLine(const Syndrome &s) const
    {
        // The sets hold addresses, not names, so a standard name on one line and a synonym on
        // another count as the same finding. Unknown names put a null into the sets, which does no
        // harm because the second loop skips them.
        QSet<const Finding *> chief, scored;
        for (const RuleLine &line : s.rules) {
            for (const RuleLine::Unit &u : line.units) {
                const Finding *f = m_findingByName.value(u.finding);
                if (line.kind == RuleLine::Kind::Chief)
                    chief.insert(f);
                else if (line.kind == RuleLine::Kind::Group)
                    scored.insert(f);
            }
        }
        // A second pass is needed because a chief line may stand before or after the groups it has
        // to agree with. Problems are placed at the line that holds the finding, not at the
        // syndrome.
        for (const RuleLine &line : s.rules) {
            for (const RuleLine::Unit &u : line.units) {
                const Finding *f = m_findingByName.value(u.finding);
                if (!f)
                    continue;
                // For example, if a group holds the primary findings A and B and the chief line
                // names only A, then B is reported at the group line.
                if (line.kind == RuleLine::Kind::Group && f->primary && !chief.contains(f))
                    m_problems.add(line.at, QStringLiteral("%1 may be a chief complaint; name it on the chief line too").arg(f->name));
                // A finding that may not lead gets this message alone; whether it scores in a
                // group is asked only of findings that may lead.
                if (line.kind == RuleLine::Kind::Chief && !f->primary)
                    m_problems.add(line.at, QStringLiteral("%1 cannot be a chief complaint (primary is 0); the syndrome is never reached from it").arg(f->name));
                else if (line.kind == RuleLine::Kind::Chief && !scored.contains(f))
                    m_problems.add(line.at, QStringLiteral("%1 leads to the syndrome but scores in none of its groups").arg(f->name));
            }
        }
    }

    // The coded strings as stored, whether built from readable lines or written
    // directly; problems point at the coded line when there is one.
    void checkCoded(const Syndrome &s, const CodedSyndrome &c) const
    {
        // Gives the place of the first directly written line for one of the columns, or else the
        // place of the syndrome. With several columns checked together, the order of the coded
        // lines decides, not the order of the names passed in.
        auto at = [&s](const QStringList &columns) {
            for (const CodedRule &r : s.coded) {
                if (columns.contains(r.column))
                    return r.at;
            }
            return s.at;
        };
        // The check functions return plain messages without a place, which is added here.
        auto report = [this](const SourceRef &where, const QStringList &messages) {
            for (const QString &msg : messages)
                m_problems.add(where, msg);
        };
        // These three are checked in one call because the group numbers in the first correspond to
        // the slots of the other two.
        report(at({"SymIdStr", "OR", "Weight"}), checkMainString(c.symIdStr, c.orValue, c.weight, m_codes));
        report(at({"CardinalSymptom"}), prefixed(QStringLiteral("CardinalSymptom"), checkChiefGroups(c.cardinal, m_codes)));
        report(at({"SymMod"}), prefixed(QStringLiteral("SymMod"), checkScoringGroups(c.symMod, rules::AlternativeGroups, true, m_codes)));
        // The flags make sense only beside the groups they belong to, so a line written directly
        // for either column can be named as the place.
        report(at({"MatchModFlag", "SymMod"}), checkMatchFlags(c.matchFlags, c.symMod));
        report(at({"DecWeight"}), prefixed(QStringLiteral("DecWeight"), checkScoringGroups(c.decWeight, rules::AlternativeGroups, true, m_codes)));
        report(at({"Differential"}), prefixed(QStringLiteral("Differential"), checkScoringGroups(c.differential, rules::AlternativeGroups, true, m_codes)));
    }

    static QStringList prefixed(const QString &column, QStringList messages)
    {
        // The list was taken by value, so the change stays in this copy and the caller's messages
        // are untouched.
        for (QString &msg : messages)
            msg = column + QStringLiteral(": ") + msg;
        return messages;
    }

    // --- shared row pieces -----------------------------------------------------

    // The herb list of a formula's herbs or an adjustment.
    QString herbList(const QList<HerbDose> &herbs, const SourceRef &at) const
    {
        QList<rules::HerbEntry> entries;
        for (const HerbDose &hd : herbs) {
            // The unit comes from the herb, as a dose carries only a number. An unknown herb is
            // left out, which makes the list shorter than the recipe.
            if (const Herb *h = herb(hd.herb, at))
                entries.append({QString::number(h->id), h->name, hd.dose, h->unit});
        }
        return rules::writeHerbList(entries);
    }

    QString formulaHerbs(const Formula &f) const { return herbList(f.herbs, f.at); }

    // "id,name|..." of acupoints.
    QString acupointList(const QStringList &names, const SourceRef &at) const
    {
        QStringList entries;
        for (const QString &name : names) {
            // With the points 3 and 8, the text is "3,name|8,name". No points, or only unknown
            // ones, give an empty text.
            if (const Acupoint *a = acupoint(name, at))
                entries.append(QStringLiteral("%1,%2").arg(a->id).arg(a->name));
        }
        return entries.join(QLatin1Char('|'));
    }

    QString mutexOf(const Finding &f) const
    {
        // Names are resolved to ids, so a finding excluded through one of its synonyms counts like
        // one given by its standard name.
        QList<int> ids;
        for (const QString &name : f.mutex) {
            if (const Finding *o = m_findingByName.value(name))
                ids.append(o->id);
        }
        // Exclusion works both ways: a finding also excludes those that name it.
        for (const Finding &o : m_model.findings) {
            // If finding 5 names finding 9 and 9 names nothing, 5 still gets "9" and 9 gets "5".
            // When both name each other, the test for a known id keeps the second mention out.
            // Each call walks through all findings.
            for (const QString &name : o.mutex) {
                if (m_findingByName.value(name) == &f && !ids.contains(o.id))
                    ids.append(o.id);
            }
        }
        QStringList out;
        for (int id : ids)
            out.append(QString::number(id));
        return out.join(QLatin1Char(','));
    }

    // Findings are split over two alias types, 8 for class 9 and 1 for the rest. The other kinds
    // that aliases() writes use 2, 4, 5 and 6.
    static int aliasType(const Finding &f) { return f.classId == 9 ? 8 : 1; }

    // --- local tables ----------------------------------------------------------

    TableData aliases() const
    {
        TableData t{QStringLiteral("aliases"),
                    {"type", "id", "name2", "pinyin", "ids", "classid", "mutex", "gender", "childTag", "PrimaryTag", "stdTag", "exTag", "strLen"},
                    {}};
        // The arguments follow the column order except for pinyin and strLen, which are derived
        // from the plain name. Only the name itself is encrypted, so both must be computed from
        // the text before encryption.
        auto add = [&](int type, int id, const QString &name, const QString &ids, int classId, const QString &mutex,
                       const QString &gender, bool child, bool primary, bool std, bool ex) {
            t.add({type, id, enc(name), GetHZPYStr(name), ids, classId, mutex, gender, child ? "1" : "0", primary ? "1" : "0",
                   std ? "1" : "0", ex ? "1" : "0", int(name.size())});
        };
        for (const Finding &f : m_model.findings) {
            const QString mutex = mutexOf(f);
            const bool child = m_withFollowUps.contains(f.id);
            // A finding gives one row per name. All of them share the id and the other properties,
            // and stdTag is 1 only on the row of the standard name, which is how it is told from
            // the synonyms.
            add(aliasType(f), f.id, f.name, {}, f.classId, mutex, f.gender, child, f.primary, true, false);
            for (const QString &synonym : f.synonyms)
                add(aliasType(f), f.id, synonym, {}, f.classId, mutex, f.gender, child, f.primary, false, false);
        }
        for (const Syndrome &s : m_model.syndromes) {
            // The value follows from the main department alone: "3" gives "2", "15" gives "1" and
            // any other gives "3", the value that acupoints, herbs and formulas also receive.
            const QString gender = s.dep1 == QLatin1String("3") ? "2" : s.dep1 == QLatin1String("15") ? "1" : "3";
            add(2, s.id, s.name, {}, 10, {}, gender, false, false, true, true);
            for (const QString &synonym : s.synonyms)
                add(2, s.id, synonym, {}, 10, {}, gender, false, false, false, true);
        }
        for (const Acupoint &a : m_model.acupoints)
            add(4, a.id, a.name, {}, 0, {}, "3", false, false, true, false);
        for (const Herb &h : m_model.herbs)
            add(5, h.id, h.name, {}, 0, {}, "3", false, false, true, true);
        for (const Formula &f : m_model.formulas) {
            // The ids column of a formula holds id, dose and unit without the herb name, unlike
            // the text of herbList. Herb 12 with a dose of 10 and the unit g becomes "12,10,g".
            QStringList entries;
            for (const HerbDose &hd : f.herbs) {
                if (const Herb *h = m_herbByName.value(hd.herb))
                    entries.append(QStringLiteral("%1,%2,%3").arg(h->id).arg(hd.dose, h->unit));
            }
            add(6, f.id, f.name, entries.join(QLatin1Char('|')), 0, {}, "3", false, false, true, true);
        }
        return t;
    }

    // One option row: a title row (finding 0) or a finding.
    QVariantList optionRow(const OptionItem &item, const Finding *f) const
    {
        // No finding means a section title: id 0 and only the title filled. Both callers rely on
        // the positions in this list, title, id, name, gender, mutex, class, child tag and tongue
        // tag, so a change here has to be carried into both.
        if (!f)
            return {item.title, 0, QString(), QString(), QString(), 0, "0", "0"};
        return {QString(), f->id, enc(f->name), f->gender, mutexOf(*f), f->classId,
                m_withFollowUps.contains(f->id) ? "1" : "0", m_withPictures.contains(f->id) ? "1" : "0"};
    }

    void checkRows(const OptionPage &page, int rows, int titles, int maxRows) const
    {
        if (rows > maxRows)
            m_problems.add(page.at, QStringLiteral("%1 rows; only %2 are shown").arg(rows).arg(maxRows));
        if (titles > MaxOptionTitles)
            m_problems.add(page.at, QStringLiteral("%1 section titles; only %2 are shown").arg(titles).arg(MaxOptionTitles));
    }

    TableData options() const
    {
        TableData t{QStringLiteral("symptom_option"), {"class", "aid", "title", "symId", "name2", "gender", "mutex", "classId", "childTag", "tongTag"}, {}};
        QSet<QString> seen;
        // Runs on through all pages, so a number occurs once in the whole table. In followUps()
        // the count starts again for every owner.
        int aid = 0;
        for (const OptionPage &page : m_model.optionPages) {
            if (!OptionPageNames.contains(page.name) || seen.contains(page.name))
                m_problems.add(page.at, QStringLiteral("\"%1\" is not one of the pages %2, or is written twice").arg(page.name, OptionPageNames.join(QChar(0x3001))));
            seen.insert(page.name);
            int rows = 0, titles = 0;
            for (const OptionItem &item : page.items) {
                const Finding *f = item.finding.isEmpty() ? nullptr : finding(item.finding, item.at);
                // Separates an item that names an unknown finding from a title. Without this test
                // the null would turn the faulty item into a title row.
                if (!item.finding.isEmpty() && !f)
                    continue;
                QVariantList row = optionRow(item, f);
                // Prepending works backwards: the number goes in first and the page name second,
                // so the row starts with class and then aid, as the columns require.
                row.prepend(++aid);
                row.prepend(page.name);
                t.add(row);
                ++rows;
                titles += f ? 0 : 1;
            }
            checkRows(page, rows, titles, MaxOptionRows);
        }
        for (const QString &name : OptionPageNames) {
            if (!seen.contains(name))
                m_problems.add({m_model.optionsFile, 0}, QStringLiteral("the page %1 is missing").arg(name));
        }
        return t;
    }

    TableData followUps() const
    {
        TableData t{QStringLiteral("symptom_option_sub"), {"fid", "aid", "title", "symId", "name2", "gender", "mutex", "childTag", "tongTag", "classId", "tag"}, {}};
        for (const OptionPage &page : m_model.followUps) {
            // An unknown owner was already reported by indexFindings, so the page is skipped
            // without another message.
            const Finding *owner = m_findingByName.value(page.name);
            if (!owner)
                continue;
            int aid = 0, titles = 0;
            for (const OptionItem &item : page.items) {
                const Finding *f = item.finding.isEmpty() ? nullptr : finding(item.finding, item.at);
                if (!item.finding.isEmpty() && !f)
                    continue;
                // This table places the class behind the two tags, so element 5 of the shared row
                // moves after elements 6 and 7.
                const QVariantList o = optionRow(item, f);
                // fid, aid, title, symId, name2, gender, mutex, childTag, tongTag, classId, tag
                t.add({owner->id, ++aid, o[0], o[1], o[2], o[3], o[4], o[6], o[7], o[5], item.hint ? "1" : "0"});
                titles += f ? 0 : 1;
            }
            // The running number restarts at each page and grows by one per row, so at this point
            // it equals the number of rows.
            checkRows(page, aid, titles, MaxFollowUpRows);
        }
        return t;
    }

    TableData ope() const
    {
        TableData t{QStringLiteral("ope"), {"Id", "name2", "pinyin", "class", "ids", "[useway]", "strlen"}, {}};
        // Acupoints and treatments share this table. Acupoints get a fixed class, while a
        // treatment brings its own and may also carry a list of points.
        for (const Acupoint &a : m_model.acupoints)
            t.add({a.id, enc(a.name), GetHZPYStr(a.name), AcupointClass, QString(), QString(), int(a.name.size())});
        for (const Treatment &x : m_model.treatments) {
            const QString points = acupointList(x.points, x.at);
            // A treatment without points keeps an empty column, because encryption is applied only
            // when there is a list.
            t.add({x.id, enc(x.name), GetHZPYStr(x.name), x.className, points.isEmpty() ? QString() : enc(points), x.useway, int(x.name.size())});
        }
        return t;
    }

    TableData symptomAcu() const
    {
        TableData t{QStringLiteral("symptom_acu"), {"synId", "symid", "acuId", "acuName"}, {}};
        for (const Syndrome &s : m_model.syndromes) {
            // A syndrome without a scheme, or with an unknown one that indexSyndromes has
            // reported, gets no rows.
            const Treatment *scheme = m_treatmentByName.value(s.acu);
            if (!scheme)
                continue;
            // A finding named on two chief lines is taken once, otherwise its acupoint rows would
            // appear twice.
            QList<int> chiefIds;
            for (const RuleLine &line : s.rules) {
                if (line.kind != RuleLine::Kind::Chief)
                    continue;
                for (const RuleLine::Unit &u : line.units) {
                    if (const Finding *f = m_findingByName.value(u.finding); f && !chiefIds.contains(f->id))
                        chiefIds.append(f->id);
                }
            }
            // Each chief finding is joined with each point of the scheme: two findings and a
            // scheme of five points give ten rows for the syndrome.
            for (int symId : chiefIds) {
                for (const QString &name : scheme->points) {
                    if (const Acupoint *a = m_acupointByName.value(name))
                        t.add({s.id, symId, a->id, a->name});
                }
            }
        }
        return t;
    }

    TableData localPre() const
    {
        TableData t{QStringLiteral("pre"), {"preid", "herbIds", "[useway]"}, {}};
        // The herb text is built by the same function as in catalogPre(), so both tables describe
        // a formula alike; this one leaves out its name.
        for (const Formula &f : m_model.formulas)
            t.add({f.id, enc(formulaHerbs(f)), f.useway});
        return t;
    }

    TableData tree() const
    {
        QStringList lines;
        // Starting below zero lets the first node stand at depth 0 under the same rule that limits
        // all later steps.
        int lastDepth = -1;
        for (int i = 0; i < m_model.therapyTree.size(); ++i) {
            const TreeLine &line = m_model.therapyTree[i];
            // Going deeper is allowed one level at a time, going back up by any number: the depths
            // 0, 1, 2, 0 pass, while 0, 2 is reported at the second node.
            if ((i == 0 && line.depth != 0) || line.depth > lastDepth + 1)
                m_problems.add(line.at, QStringLiteral("a node may be at most one level below the node above it"));
            // A node is a leaf when nothing follows it or the next line is no deeper.
            const bool leaf = i + 1 == m_model.therapyTree.size() || m_model.therapyTree[i + 1].depth <= line.depth;
            // Only leaves at the third level or below must name a scheme. A leaf at depth 0 or 1
            // is accepted as a heading without children.
            if (leaf && line.depth >= 2) {
                const Treatment *t = m_treatmentByName.value(line.text);
                if (!t || t->className != SchemeClass)
                    m_problems.add(line.at, QStringLiteral("\"%1\" is no scheme of treatments.tsv").arg(line.text));
            }
            // Depth is stored as leading tabs, with one line per node, so the text alone carries
            // the structure of the tree.
            lines.append(QString(line.depth, QLatin1Char('\t')) + line.text);
            lastDepth = line.depth;
        }
        TableData t{QStringLiteral("tbltree"), {"tblname", "tree"}, {}};
        t.add({QStringLiteral("ope"), lines.join(QLatin1Char('\n'))});
        return t;
    }

    // The safety data of every herb: maximum daily dose, toxicity grade, pregnancy class, base herb.
    TableData herbSafety() const
    {
        TableData t{QStringLiteral("herb_safety"), {"herbId", "formOf", "maxDose", "doseSource", "grade", "pregnancy"}, {}};
        for (const Herb &h : m_model.herbs) {
            // A form stores the id of its base herb and every other herb 0. An unknown base also
            // gives 0, after checkSafety has reported it. Herbs that are not in use get a row too.
            const Herb *base = h.formOf.isEmpty() ? nullptr : m_herbByName.value(h.formOf);
            t.add({h.id, base ? base->id : 0, h.maxDose, h.doseSource, h.grade, h.pregnancy});
        }
        return t;
    }

    // The incompatible pairs by herb id, each pair once.
    TableData herbPairs() const
    {
        TableData t{QStringLiteral("herb_pair"), {"kind", "herbId", "otherId"}, {}};
        for (const HerbPair &p : m_pairs)
            t.add({p.kind, p.herb->id, p.other->id});
        return t;
    }

    TableData safetyFindings() const
    {
        TableData t{QStringLiteral("safety_finding"), {"kind", "symId"}, {}};
        // These names are resolved nowhere earlier, so the reporting look-up is used here, and an
        // entry with an unknown finding yields no row.
        for (const SafetyFinding &sf : m_model.safetyFindings) {
            if (const Finding *f = finding(sf.finding, sf.at))
                t.add({sf.kind, f->id});
        }
        return t;
    }

    // --- the knowledge catalog -------------------------------------------------

    // The formula list of a syndrome card: one object per formula with id, name,
    // remark, herCount and taboo, the cautions joined by "|".
    QString formulaListText(const Syndrome &s) const
    {
        // Written by hand: the card reads the keys in this order by text replacement.
        QStringList objects;
        for (const QString &name : s.formulas) {
            // Names and cautions are inserted without escaping, which holds only because
            // indexFormulas reports characters that would end a quoted text. Unknown formulas were
            // reported by indexSyndromes and are left out.
            if (const Formula *f = m_formulaByName.value(name))
                objects.append(QStringLiteral("{\"id\":%1,\"name\":\"%2\",\"remark\":\"\",\"herCount\":%3,\"taboo\":\"%4\"}")
                                   .arg(f->id).arg(f->name).arg(f->herbs.size()).arg(f->cautions.join(QLatin1Char('|'))));
        }
        // A syndrome for which no formula could be found gives an empty pair of brackets, not an
        // empty text.
        return QLatin1Char('[') + objects.join(QLatin1Char(',')) + QLatin1Char(']');
    }

    TableData syn() const
    {
        TableData t{QStringLiteral("ai_tcm.syn"),
                    {"ID", "Name", "[OR]", "Weight", "SymIdStr", "DifferentialDiagnosisIdStr", "CardinalSymptomIdStr", "SymModIdStr", "Dep1",
                     "Dep2", "HintContent", "NegativeSymIdStr", "DecWeightSymIdStr", "MatchModFlag", "ModPreIdStr", "Tre", "Pre", "AcuId",
                     "reference", "IsOpen"},
                    {}};
        for (const Syndrome &s : m_model.syndromes) {
            // The rules are coded exactly once per syndrome, at this call. Coding a syndrome
            // anywhere else as well would add its problems to the list again.
            const CodedSyndrome c = code(s);
            const Treatment *scheme = m_treatmentByName.value(s.acu);
            // The values follow the column list by position only, and the differential text comes
            // before the chief and plus texts. The empty texts fill HintContent, NegativeSymIdStr
            // and ModPreIdStr, and AcuId is 0 without a scheme.
            t.add({s.id, s.name, c.orValue, c.weight, c.symIdStr, c.differential, c.cardinal, c.symMod, s.dep1, s.dep2.join(QLatin1Char(',')),
                   QString(), QString(), c.decWeight, c.matchFlags, QString(), s.treat, formulaListText(s), scheme ? scheme->id : 0, s.source,
                   s.open ? 1 : 0});
        }
        return t;
    }

    TableData catalogPre() const
    {
        TableData t{QStringLiteral("ai_tcm.pre"), {"preid", "prename", "herbIds", "[useway]"}, {}};
        for (const Formula &f : m_model.formulas)
            t.add({f.id, f.name, enc(formulaHerbs(f)), f.useway});
        return t;
    }

    TableData synPre() const
    {
        TableData t{QStringLiteral("ai_tcm.syn_pre"), {"synid", "preid", "prename"}, {}};
        for (const Syndrome &s : m_model.syndromes) {
            for (const QString &name : s.formulas) {
                // One row for each formula of a syndrome, in the order the syndrome lists them.
                // The table repeats the formula's name beside its id.
                if (const Formula *f = m_formulaByName.value(name))
                    t.add({s.id, f->id, f->name});
            }
        }
        return t;
    }

    TableData preAdjust() const
    {
        TableData t{QStringLiteral("ai_tcm.pre_adjust"), {"synId", "Type", "symid", "symName", "herIds", "preId", "preName", "delHerb"}, {}};
        for (const Adjustment &a : m_model.adjustments) {
            // An unknown syndrome does not end the work on the adjustment. Its condition, doses,
            // formula and removed herbs are still examined, so that one run shows more than the
            // first problem; only the row is withheld.
            const Syndrome *s = m_syndromeByName.value(a.syndrome);
            if (!s)
                m_problems.add(a.at, QStringLiteral("unknown syndrome \"%1\"").arg(a.syndrome));
            QStringList groups, names;
            // Commas join the parts of a condition and bars the alternatives within a part. With
            // findings 5 and 6 as alternatives and 9 as a second part, the text is "5|6,9".
            for (const QStringList &alternatives : a.condition) {
                QStringList ids;
                for (const QString &name : alternatives) {
                    if (const Finding *f = finding(name, a.at))
                        ids.append(QString::number(f->id));
                }
                groups.append(ids.join(QLatin1Char('|')));
                // The readable form keeps the names as they were written, synonyms included, while
                // the ids above identify the finding itself.
                names.append(alternatives.join(QStringLiteral("或")));
            }
            if (groups.isEmpty())
                m_problems.add(a.at, QStringLiteral("an adjustment needs its condition"));
            checkDoses(a.add, QStringLiteral("the adjustment"), a.at);
            // No formula given means no switch, stored as id 0 with an empty name. A name that is
            // unknown is stored the same way, but is reported.
            const Formula *switched = a.formula.isEmpty() ? nullptr : formula(a.formula, a.at);
            QStringList removed;
            for (const QString &name : a.remove) {
                if (const Herb *h = herb(name, a.at))
                    removed.append(QStringLiteral("%1,%2").arg(h->id).arg(h->name));
            }
            if (s)
                t.add({s->id, a.type, groups.join(QLatin1Char(',')), names.join(QStringLiteral("，")), herbList(a.add, a.at),
                       switched ? switched->id : 0, switched ? switched->name : QString(), removed.join(QLatin1Char('|'))});
        }
        return t;
    }

    TableData preHerbGroups() const
    {
        TableData t{QStringLiteral("ai_tcm.pre_herb_grp"),
                    {"id", "symId", "type", "syn", "pre", "preSub", "herIds", "herIdsSub", "ids", "idsNum", "PreGrpNum", "author", "acuIds",
                     "acuUseway", "symLen"},
                    {}};
        // Group ids are checked here because formula groups have no name and so do not pass
        // through indexByName.
        QSet<int> ids;
        for (const FormulaGroup &g : m_model.formulaGroups) {
            if (ids.contains(g.id))
                m_problems.add(g.at, QStringLiteral("formula group id %1 is used twice").arg(g.id));
            ids.insert(g.id);
            // Owner, syndrome and formulas are all looked up before anything is decided, so a
            // group with several faults reports each of them in one run.
            const Finding *owner = finding(g.finding, g.at);
            if (owner && !owner->primary)
                m_problems.add(g.at, QStringLiteral("%1 cannot be a chief complaint (primary is 0), so its groups are never shown").arg(owner->name));
            if (!g.syndrome.isEmpty() && !m_syndromeByName.contains(g.syndrome))
                m_problems.add(g.at, QStringLiteral("unknown syndrome \"%1\"").arg(g.syndrome));
            const Formula *main = formula(g.formula, g.at);
            const Formula *second = g.second.isEmpty() ? nullptr : formula(g.second, g.at);
            if (g.type == 10 && (second || !g.acupoints.isEmpty()))
                m_problems.add(g.at, QStringLiteral("a group of type 10 shows its main formula only"));
            QList<rules::RuleGroup> groups;
            int codeCount = 0;
            for (const auto &[names, least] : g.rule) {
                rules::RuleGroup group{.least = least};
                for (const QString &name : names) {
                    // This look-up also accepts diagnoses, unlike ruleFinding. The set handed to
                    // checkGroupRule leaves them out.
                    if (const Finding *f = finding(name, g.at))
                        group.ids.append(f->id);
                }
                // Counts the findings that were resolved, added up over all parts of the rule:
                // parts with three and two findings give 5, which goes into symLen.
                codeCount += int(group.ids.size());
                groups.append(group);
            }
            const rules::GroupRuleText rule = rules::writeGroupRule(groups);
            for (const QString &msg : checkGroupRule(rule.ids, rule.idsNum, m_codes))
                m_problems.add(g.at, msg);
            // A row needs its finding and its main formula. The second formula is optional, and
            // without it both of its columns stay empty.
            if (owner && main)
                t.add({g.id, owner->id, g.type, g.syndrome, main->name, second ? second->name : QString(), formulaHerbs(*main),
                       second ? formulaHerbs(*second) : QString(), rule.ids, rule.idsNum, "0", g.author, acupointList(g.acupoints, g.at),
                       g.acuUseway, codeCount});
        }
        return t;
    }

    // --- the template clinic's price lists -----------------------------------------

    // The names of the herbs incompatible with one herb, as the clinic's price list keeps them.
    QString sbfOf(const Herb &h) const
    {
        QStringList out;
        for (const HerbPair &p : m_pairs) {
            // The herb may stand on either side of a stored pair, so both are compared by address,
            // and a pair that does not involve it gives null.
            const Herb *other = p.herb == &h ? p.other : p.other == &h ? p.herb : nullptr;
            if (other && !out.contains(other->name))
                out.append(other->name);
        }
        return out.join(QLatin1Char(','));
    }

    TableData herbShop() const
    {
        TableData t{QStringLiteral("herb_shop"),
                    {"Id", "type", "name", "pinyin", "price", "Unit", "bigUnit", "dosage", "useway", "spec", "stock", "classid", "sbf",
                     "toxicity", "taboo", "supplier", "flag", "strLen"},
                    {}};
        for (const Herb &h : m_model.herbs) {
            QStringList taboo;
            // Unknown findings were already reported by indexHerbs and are dropped here.
            for (const QString &name : h.taboo) {
                if (const Finding *f = m_findingByName.value(name))
                    taboo.append(QString::number(f->id));
            }
            const int flag = h.inUse() ? 1 : 0;
            // Herbs are class 1, with the same unit in both unit columns. A herb that is not in
            // use keeps its row and differs by a flag of 0, so its id still belongs to the list.
            t.add({h.id, h.category, h.name, GetHZPYStr(h.name), h.price.toDouble(), h.unit, h.unit, h.dose, h.useway, QString(), 1000.0, 1,
                   sbfOf(h), h.toxicity, taboo.join(QLatin1Char(',')), QString(), flag, int(h.name.size())});
        }
        // Herbs, patent medicines and consumables share the Id column, so their numbers must
        // differ across all three. Herb ids go in first without a test, because indexByName has
        // already reported repeats among them.
        QSet<int> ids;
        for (const Herb &h : m_model.herbs)
            ids.insert(h.id);
        // The class number tells the kinds apart, 2 and 3 beside the herbs' 1. An item whose id is
        // already taken is reported and still added.
        auto addItems = [&](const QList<ShopItem> &items, int classId, const QString &type) {
            for (const ShopItem &s : items) {
                if (ids.contains(s.id))
                    m_problems.add(s.at, QStringLiteral("price-list id %1 is used twice").arg(s.id));
                ids.insert(s.id);
                t.add({s.id, type, s.name, GetHZPYStr(s.name), s.price.toDouble(), s.unit, s.bigUnit, s.dosage, s.useway, s.spec, 100.0, classId,
                       QString(), QString(), QString(), QString(), 1, int(s.name.size())});
            }
        };
        addItems(m_model.patentMedicines, 2, QStringLiteral("成药"));
        addItems(m_model.consumables, 3, QStringLiteral("耗材"));
        return t;
    }

    TableData opeShop() const
    {
        TableData t{QStringLiteral("ope_shop"), {"OpeId", "name", "Pinyin", "price", "disPrice", "times", "class", "useway", "ids", "strLen"}, {}};
        // Acupoints and treatments form one list here as well. The ids column stays empty for
        // both, so the points of a scheme are found in ope and not here.
        for (const Acupoint &a : m_model.acupoints)
            t.add({a.id, a.name, GetHZPYStr(a.name), a.price.toDouble(), 0.0, 1, AcupointClass, QString(), QString(), int(a.name.size())});
        for (const Treatment &x : m_model.treatments) {
            // A treatment without a price cannot be billed as an item and is skipped. For a scheme
            // that is permitted; for other classes indexTreatments has reported it.
            if (!x.price.isEmpty())
                t.add({x.id, x.name, GetHZPYStr(x.name), x.price.toDouble(), 0.0, 1, x.className, x.useway, QString(), int(x.name.size())});
        }
        return t;
    }
};

} // namespace

// The compiler and its indexes live only for this call, so the model has to stay valid no longer
// than that. The returned tables carry no mark of failure; the problems added to the list are the
// only sign of one.
CompiledKb compileKb(const KbModel &model, const TextCipher &cipher, Problems &problems)
{
    return Compiler(model, cipher, problems).run();
}

} // namespace kb
