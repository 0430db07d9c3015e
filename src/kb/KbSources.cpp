/*
 * Reads a folder of tab-separated tables and line-based text files into one knowledge model. A
 * small reader object carries the folder and the shared problem list through a set of functions,
 * each of which fills its own part of the model. Bad input does not stop the run: it is reported
 * with file and line, and the entry is usually kept with a fallback or the raw text, so one pass
 * can gather many problems. A caller therefore has to look at the problem list before relying on
 * the model. References between entries stay plain names here and are not resolved.
 */
#include "kb/KbSources.h"

#include "kb/TsvFile.h"

#include <QDir>
#include <QRegularExpression>

namespace kb {

// Items are trimmed and blank ones dropped, so " A 、、B" gives A and B, and an empty cell gives an
// empty list.
QStringList splitList(const QString &cell)
{
    QStringList out;
    for (const QString &item : cell.split(QChar(0x3001), Qt::SkipEmptyParts)) { // "、"
        const QString t = item.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

bool Herb::inUse() const
{
    // The toxicity phrases are searched for inside the text, so a longer note containing one of
    // them still takes the herb out of use.
    return grade != QLatin1String("大毒") && !toxicity.contains(QStringLiteral("只供外用"))
        && !toxicity.contains(QStringLiteral("现行药典已不收载"));
}

const QStringList &tonguePictureMarks()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const QStringList marks{QStringLiteral("胖大"), QStringLiteral("瘦薄"), QStringLiteral("齿痕"),
                                   QStringLiteral("裂纹"), QStringLiteral("瘀斑"), QStringLiteral("尖红"),
                                   QStringLiteral("边红"), QStringLiteral("剥落"), QStringLiteral("少苔")};
    return marks;
}

namespace {

// Holds the problem list by reference, so it must not outlive the caller's list. It keeps nothing
// from one file to the next, which lets one reader serve them all.
class Reader
{
public:
    Reader(const QString &dir, Problems &problems)
        : m_dir(dir)
        , m_problems(problems)
    {
    }

    // The result lies between min and max whatever the text says: bad, empty or out-of-range text
    // is reported and replaced by min. A flag read with 0 to 1 therefore becomes 0, that is off,
    // when its cell is unreadable.
    int number(const QString &text, const SourceRef &at, const QString &what, int min, int max)
    {
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!ok || n < min || n > max) {
            m_problems.add(at, QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"").arg(what).arg(min).arg(max).arg(text));
            return min;
        }
        return n;
    }

    // Only checks; the caller keeps the original text. Empty text fails the check, so callers with
    // an optional cell test for that first.
    void decimal(const QString &text, const SourceRef &at, const QString &what)
    {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok || v < 0)
            m_problems.add(at, QStringLiteral("%1 must be a number, not \"%2\"").arg(what, text));
    }

    // "name dose、name dose"
    QList<HerbDose> herbDoses(const QString &cell, const SourceRef &at)
    {
        QList<HerbDose> out;
        for (const QString &item : splitList(cell)) {
            // "A 10、B 6" gives two entries. "A 10 g" has three parts, so it is reported and
            // skipped, which also means that a herb name cannot contain a space.
            const QStringList parts = item.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (parts.size() != 2) {
                m_problems.add(at, QStringLiteral("\"%1\" must be a herb name and a dose").arg(item));
                continue;
            }
            // A bad dose is reported, but the herb stays in the list with its text unchanged.
            decimal(parts[1], at, QStringLiteral("the dose of %1").arg(parts[0]));
            out.append({parts[0], parts[1]});
        }
        return out;
    }

    TsvFile table(const QString &name, const char *columns)
    {
        // The column names are split at each single space; a doubled space would produce an empty
        // column name.
        return TsvFile::read(m_dir, name, QString::fromLatin1(columns).split(QLatin1Char(' ')), m_problems);
    }

    // For the files that are not tables; the same path is what their problem reports show.
    QString path(const QString &name) const { return QDir(m_dir).filePath(name); }
    Problems &problems() { return m_problems; }

private:
    QString m_dir;
    Problems &m_problems;
};

void readFindings(Reader &r, KbModel &m)
{
    const TsvFile t = r.table(QStringLiteral("findings.tsv"), "id class name synonyms primary gender mutex");
    // A row with a problem is still appended, so later rows are read and checked as well.
    for (const auto &row : t.rows()) {
        Finding f;
        f.at = t.at(row);
        f.id = r.number(t.cell(row, "id"), f.at, QStringLiteral("id"), 1, 99999);
        // The lowest allowed value is -1, so that is also what an unreadable class becomes.
        f.classId = r.number(t.cell(row, "class"), f.at, QStringLiteral("class"), -1, 11);
        f.name = t.cell(row, "name");
        f.synonyms = splitList(t.cell(row, "synonyms"));
        f.primary = r.number(t.cell(row, "primary"), f.at, QStringLiteral("primary"), 0, 1) == 1;
        f.gender = t.cell(row, "gender");
        // Kept as text and compared with the three permitted codes; any other value is reported
        // but stays in the finding.
        if (f.gender != QLatin1String("1") && f.gender != QLatin1String("2") && f.gender != QLatin1String("3"))
            r.problems().add(f.at, QStringLiteral("gender must be 1 (men), 2 (women) or 3 (both)"));
        f.mutex = splitList(t.cell(row, "mutex"));
        m.findings.append(f);
    }
}

void readHerbs(Reader &r, KbModel &m)
{
    const TsvFile t = r.table(QStringLiteral("herbs.tsv"),
                              "id name category dose unit price useway toxicity taboo formOf maxDose doseSource grade pregnancy");
    for (const auto &row : t.rows()) {
        Herb h;
        h.at = t.at(row);
        h.id = r.number(t.cell(row, "id"), h.at, QStringLiteral("id"), 1, 999);
        h.name = t.cell(row, "name");
        h.category = t.cell(row, "category");
        h.dose = t.cell(row, "dose");
        // Dose and price are required, since an empty cell does not pass as a number.
        r.decimal(h.dose, h.at, QStringLiteral("dose"));
        h.unit = t.cell(row, "unit");
        h.price = t.cell(row, "price");
        r.decimal(h.price, h.at, QStringLiteral("price"));
        h.useway = t.cell(row, "useway");
        h.toxicity = t.cell(row, "toxicity");
        h.taboo = splitList(t.cell(row, "taboo"));
        h.formOf = t.cell(row, "formOf");
        h.maxDose = t.cell(row, "maxDose");
        // Optional, unlike the dose: only a cell with content is checked.
        if (!h.maxDose.isEmpty())
            r.decimal(h.maxDose, h.at, QStringLiteral("maxDose"));
        h.doseSource = t.cell(row, "doseSource");
        h.grade = t.cell(row, "grade");
        // Empty is allowed here and for pregnancy below; other values must match a known one
        // exactly.
        if (!h.grade.isEmpty() && !ToxicityGrades.contains(h.grade))
            r.problems().add(h.at, QStringLiteral("grade must be one of %1 or empty").arg(ToxicityGrades.join(QChar(0x3001))));
        h.pregnancy = t.cell(row, "pregnancy");
        if (!h.pregnancy.isEmpty() && !PregnancyClasses.contains(h.pregnancy))
            r.problems().add(h.at, QStringLiteral("pregnancy must be one of %1 or empty").arg(PregnancyClasses.join(QChar(0x3001))));
        m.herbs.append(h);
    }
}

void readFormulas(Reader &r, KbModel &m)
{
    const TsvFile t = r.table(QStringLiteral("formulas.tsv"), "id name source herbs useway caution");
    for (const auto &row : t.rows()) {
        Formula f;
        f.at = t.at(row);
        f.id = r.number(t.cell(row, "id"), f.at, QStringLiteral("id"), 1, 99999);
        f.name = t.cell(row, "name");
        f.source = t.cell(row, "source");
        f.herbs = r.herbDoses(t.cell(row, "herbs"), f.at);
        f.useway = t.cell(row, "useway");
        // Separated by "|" rather than the list mark, so a caution may itself contain "、". The
        // pieces are not trimmed.
        f.cautions = t.cell(row, "caution").split(QLatin1Char('|'), Qt::SkipEmptyParts);
        m.formulas.append(f);
    }
}

// "OR RATE [need N] [decisive] | name[+w] ..." and the like.
RuleLine readRuleLine(Reader &r, RuleLine::Kind kind, const QString &value, const SourceRef &at)
{
    // Kind and position are set before any check, so even a line given up early can be traced to
    // its source. As a group, "2 60 need 1 | A+3 B" gives OR digit 2, score 60, need 1 and the
    // findings A, with weight 3, and B.
    RuleLine line;
    line.kind = kind;
    line.at = at;
    const qsizetype bar = value.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        r.problems().add(at, QStringLiteral("a rule line needs \"|\" between its numbers and its findings"));
        return line;
    }
    QStringList params = value.left(bar).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Only groups start with an extra number, which has to be taken off before the score. Both
    // must be present, or the score would be missing afterwards.
    if (kind == RuleLine::Kind::Group) {
        if (params.size() < 2) {
            r.problems().add(at, QStringLiteral("a group needs its OR digit and its rate"));
            return line;
        }
        line.orDigit = r.number(params.takeFirst(), at, QStringLiteral("the OR digit"), 1, 9);
    }
    if (params.isEmpty()) {
        r.problems().add(at, QStringLiteral("the rule line needs its score"));
        return line;
    }
    line.score = r.number(params.takeFirst(), at, QStringLiteral("the score"), 0, 99);
    // The optional words may come in either order. "need" takes the following word as its number
    // and counts as unknown when nothing follows; "decisive" is accepted on plus lines only.
    while (!params.isEmpty()) {
        const QString word = params.takeFirst();
        if (word == QLatin1String("need") && !params.isEmpty())
            line.need = r.number(params.takeFirst(), at, QStringLiteral("need"), 0, 9);
        else if (word == QLatin1String("decisive") && kind == RuleLine::Kind::Plus)
            line.decisive = true;
        else
            r.problems().add(at, QStringLiteral("unknown word \"%1\" in the rule line").arg(word));
    }
    // Findings are separated by spaces, so a name cannot contain one.
    for (const QString &token : value.mid(bar + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        RuleLine::Unit u;
        // Splits at the first "+": "A+3" is finding A with weight 3. A bare "A+" has no number, so
        // it is reported and gets weight 0.
        const qsizetype plus = token.indexOf(QLatin1Char('+'));
        u.finding = plus < 0 ? token : token.left(plus);
        if (plus >= 0)
            u.weight = r.number(token.mid(plus + 1), at, QStringLiteral("the weight of %1").arg(u.finding), 0, 9);
        line.units.append(u);
    }
    // Reported, but the line is still returned and ends up among the syndrome's rules.
    if (line.units.isEmpty())
        r.problems().add(at, QStringLiteral("the rule line names no finding"));
    return line;
}

void readSyndromes(Reader &r, KbModel &m)
{
    const QString file = r.path(QStringLiteral("syndromes.txt"));
    const QStringList lines = readLines(file, r.problems());
    // Matches a line such as "[12] NAME"; the name must be free of spaces, or the line is not
    // taken for a header.
    static const QRegularExpression header(QStringLiteral("^\\[(\\d+)\\]\\s*(\\S+)\\s*$"));
    // Names allowed after "code."; anything else there is reported as an unknown key.
    static const QStringList codedColumns = {"SymIdStr", "OR", "Weight", "CardinalSymptom", "SymMod", "MatchModFlag", "DecWeight", "Differential"};
    // Points at the last element of the list. Appending may move the elements, so it is set anew
    // after each append, and nothing else may append to the list while it is in use.
    Syndrome *current = nullptr;
    for (int i = 0; i < lines.size(); ++i) {
        const QString text = lines[i].trimmed();
        // Indexes start at 0 and reported lines at 1.
        const SourceRef at{file, i + 1};
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        // Tested before the search for a colon, so a name that contains a colon still opens a
        // syndrome.
        const QRegularExpressionMatch h = header.match(text);
        if (h.hasMatch()) {
            m.syndromes.append(Syndrome());
            current = &m.syndromes.last();
            current->id = h.captured(1).toInt();
            current->name = h.captured(2);
            current->at = at;
            continue;
        }
        // Only the first colon separates, so a value may contain more of them.
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        // Covers two cases with their own messages: content before the first header, and a line
        // without a colon inside a syndrome.
        if (!current || colon < 0) {
            r.problems().add(at, current ? QStringLiteral("expected \"key: value\"") : QStringLiteral("expected a syndrome header \"[id] name\""));
            continue;
        }
        const QString key = text.left(colon).trimmed();
        const QString value = text.mid(colon + 1).trimmed();
        if (key == QLatin1String("dep")) {
            // "3;5,7" gives main department 3 and further departments 5 and 7. Without a semicolon
            // value(1) is empty, and so is the second list. The ids stay text and are not checked
            // here.
            const QStringList parts = value.split(QLatin1Char(';'));
            current->dep1 = parts.value(0).trimmed();
            current->dep2 = parts.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (QString &d : current->dep2)
                d = d.trimmed();
        } else if (key == QLatin1String("treat")) {
            current->treat = value;
        } else if (key == QLatin1String("formulas")) {
            current->formulas = splitList(value);
        } else if (key == QLatin1String("aka")) {
            current->synonyms = splitList(value);
        } else if (key == QLatin1String("acu")) {
            current->acu = value;
        } else if (key == QLatin1String("source")) {
            current->source = value;
        } else if (key == QLatin1String("open")) {
            // An unreadable value falls back to 0 and so closes the syndrome.
            current->open = r.number(value, at, QStringLiteral("open"), 0, 1) == 1;
        } else if (key == QLatin1String("group")) {
            // Rule lines accumulate in file order, whatever their kind, and the pages number the
            // groups by that order. A repeated key with a single value, such as treat, replaces
            // the earlier one instead.
            current->rules.append(readRuleLine(r, RuleLine::Kind::Group, value, at));
        } else if (key == QLatin1String("chief")) {
            current->rules.append(readRuleLine(r, RuleLine::Kind::Chief, value, at));
        } else if (key == QLatin1String("plus")) {
            current->rules.append(readRuleLine(r, RuleLine::Kind::Plus, value, at));
        } else if (key == QLatin1String("minus")) {
            current->rules.append(readRuleLine(r, RuleLine::Kind::Minus, value, at));
        } else if (key == QLatin1String("differ")) {
            current->rules.append(readRuleLine(r, RuleLine::Kind::Differ, value, at));
        } else if (key.startsWith(QLatin1String("code.")) && codedColumns.contains(key.mid(5))) {
            // Stored under the name without "code.", so "code.OR" becomes "OR"; the value is kept
            // as written, together with its position.
            current->coded.append({key.mid(5), value, at});
        } else {
            r.problems().add(at, QStringLiteral("unknown key \"%1\"").arg(key));
        }
    }
}

void readAcupoints(Reader &r, KbModel &m)
{
    const TsvFile t = r.table(QStringLiteral("acupoints.tsv"), "id name meridian price");
    for (const auto &row : t.rows()) {
        Acupoint a;
        a.at = t.at(row);
        // Acupoints take ids up to 199 and treatments start at 200, so an id belongs to one of the
        // two lists only.
        a.id = r.number(t.cell(row, "id"), a.at, QStringLiteral("id"), 1, 199);
        a.name = t.cell(row, "name");
        a.meridian = t.cell(row, "meridian");
        a.price = t.cell(row, "price");
        r.decimal(a.price, a.at, QStringLiteral("price"));
        m.acupoints.append(a);
    }
}

void readTreatments(Reader &r, KbModel &m)
{
    const TsvFile t = r.table(QStringLiteral("treatments.tsv"), "id class name points price useway");
    for (const auto &row : t.rows()) {
        Treatment x;
        x.at = t.at(row);
        x.id = r.number(t.cell(row, "id"), x.at, QStringLiteral("id"), 200, 999);
        x.className = t.cell(row, "class");
        x.name = t.cell(row, "name");
        x.points = splitList(t.cell(row, "points"));
        x.price = t.cell(row, "price");
        // A treatment may go without a price, whereas an acupoint may not.
        if (!x.price.isEmpty())
            r.decimal(x.price, x.at, QStringLiteral("price"));
        x.useway = t.cell(row, "useway");
        m.treatments.append(x);
    }
}

// options.txt ("page NAME") and followups.txt ("> FINDING"): titles and items.
QList<OptionPage> readOptionFile(Reader &r, const QString &name, const QString &opener, bool hints)
{
    // Both files share one shape: an opener line starts a page, and the lines after it add items
    // to that page until the next opener.
    QList<OptionPage> pages;
    const QString file = r.path(name);
    const QStringList lines = readLines(file, r.problems());
    for (int i = 0; i < lines.size(); ++i) {
        const QString text = lines[i].trimmed();
        const SourceRef at{file, i + 1};
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        // The opener includes its trailing space while the line is already trimmed, so an opener
        // without a name does not match and is read as an ordinary line.
        if (text.startsWith(opener)) {
            pages.append({text.mid(opener.size()).trimmed(), {}, at});
            continue;
        }
        // Items need a page to go to; without this check last() would be called on an empty list.
        if (pages.isEmpty()) {
            r.problems().add(at, QStringLiteral("expected \"%1\" first").arg(opener.trimmed()));
            continue;
        }
        // A title takes the whole rest of the line, spaces included, while options are cut at each
        // space.
        if (text.startsWith(QLatin1String("title "))) {
            pages.last().items.append({text.mid(6).trimmed(), {}, false, at});
            continue;
        }
        // Taken by value because the hint mark is removed from the token.
        for (QString token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // In the follow-up file "!A" gives option A marked as a quick hint. In the other file
            // it is reported, yet still stored without its mark.
            const bool hint = token.startsWith(QLatin1Char('!'));
            if (hint && !hints)
                r.problems().add(at, QStringLiteral("quick hints (\"!\") belong to follow-up options only"));
            if (hint)
                token.remove(0, 1);
            pages.last().items.append({{}, token, hint, at});
        }
    }
    return pages;
}

void readFormulaGroups(Reader &r, KbModel &m)
{
    const TsvFile t = r.table(QStringLiteral("formula_groups.tsv"), "id finding type syndrome formula second rule acupoints acuUseway author");
    for (const auto &row : t.rows()) {
        FormulaGroup g;
        g.at = t.at(row);
        g.id = r.number(t.cell(row, "id"), g.at, QStringLiteral("id"), 1, 99999);
        g.finding = t.cell(row, "finding");
        g.type = r.number(t.cell(row, "type"), g.at, QStringLiteral("type"), 8, 10);
        g.syndrome = t.cell(row, "syndrome");
        g.formula = t.cell(row, "formula");
        g.second = t.cell(row, "second");
        // "A、B:1；C:2" gives two groups: at least one of A and B, and at least two from the list
        // holding only C. The full-width semicolon separates groups because "、" already separates
        // findings.
        for (const QString &group : t.cell(row, "rule").split(QChar(0xFF1B), Qt::SkipEmptyParts)) { // "；"
            // The last colon is the one before the number, so a finding may contain a colon
            // itself.
            const qsizetype colon = group.lastIndexOf(QLatin1Char(':'));
            // Only this group is dropped; the row and its other groups are kept.
            if (colon < 0) {
                r.problems().add(g.at, QStringLiteral("rule group \"%1\" needs \":\" and the least number of findings").arg(group));
                continue;
            }
            g.rule.append({splitList(group.left(colon)), r.number(group.mid(colon + 1).trimmed(), g.at, QStringLiteral("the least number"), 0, 99)});
        }
        g.acupoints = splitList(t.cell(row, "acupoints"));
        g.acuUseway = t.cell(row, "acuUseway");
        g.author = t.cell(row, "author");
        m.formulaGroups.append(g);
    }
}

void readAdjustments(Reader &r, KbModel &m)
{
    const TsvFile t = r.table(QStringLiteral("adjustments.tsv"), "syndrome type condition add formula remove");
    for (const auto &row : t.rows()) {
        Adjustment a;
        a.at = t.at(row);
        a.syndrome = t.cell(row, "syndrome");
        a.type = r.number(t.cell(row, "type"), a.at, QStringLiteral("type"), 0, 99);
        // "A/B；C" becomes {{A, B}, {C}}, that is A or B, and also C. Only the ends of each group
        // are trimmed, so spaces around "/" would stay in the names.
        for (const QString &group : t.cell(row, "condition").split(QChar(0xFF1B), Qt::SkipEmptyParts))
            a.condition.append(group.trimmed().split(QLatin1Char('/'), Qt::SkipEmptyParts));
        a.add = r.herbDoses(t.cell(row, "add"), a.at);
        a.formula = t.cell(row, "formula");
        a.remove = splitList(t.cell(row, "remove"));
        m.adjustments.append(a);
    }
}

void readIncompatibilities(Reader &r, KbModel &m)
{
    const TsvFile t = r.table(QStringLiteral("incompatibilities.tsv"), "kind herb against");
    // A row holds one herb and all its opponents. The rows are not mirrored here; the herb pages
    // search them in both directions.
    for (const auto &row : t.rows())
        m.incompatibilities.append({t.cell(row, "kind"), t.cell(row, "herb"), splitList(t.cell(row, "against")), t.at(row)});
}

void readSafetyFindings(Reader &r, KbModel &m)
{
    const TsvFile t = r.table(QStringLiteral("safety_findings.tsv"), "kind finding");
    for (const auto &row : t.rows()) {
        const SafetyFinding f{t.cell(row, "kind"), t.cell(row, "finding"), t.at(row)};
        // An unknown kind is reported, but the row is kept.
        if (!SafetyFindingKinds.contains(f.kind))
            r.problems().add(f.at, QStringLiteral("kind must be one of %1").arg(SafetyFindingKinds.join(QChar(0x3001))));
        m.safetyFindings.append(f);
    }
}

void readTonguePictures(Reader &r, KbModel &m)
{
    static const QStringList Marks = tonguePictureMarks();
    const TsvFile t = r.table(QStringLiteral("tongue_pictures.tsv"), "finding body coating coat marks");
    for (const auto &row : t.rows()) {
        TonguePicture p;
        p.at = t.at(row);
        p.finding = t.cell(row, "finding");
        p.body = t.cell(row, "body");
        p.coating = t.cell(row, "coating");
        // Static, so the pattern is compiled once and not for each row.
        static const QRegularExpression Colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        // The coating colour may be left empty and is then not checked. The body colour is
        // required, since empty text does not match the pattern.
        for (const QString &colour : p.coating.isEmpty() ? QStringList{p.body} : QStringList{p.body, p.coating}) {
            if (!Colour.match(colour).hasMatch())
                r.problems().add(p.at, QStringLiteral("\"%1\" is no colour #RRGGBB").arg(colour));
        }
        p.coat = r.number(t.cell(row, "coat"), p.at, QStringLiteral("coat"), 0, 3);
        p.marks = splitList(t.cell(row, "marks"));
        // Iterating over a const view keeps the shared list from being copied.
        for (const QString &mark : std::as_const(p.marks)) {
            if (!Marks.contains(mark))
                r.problems().add(p.at, QStringLiteral("unknown mark \"%1\" (known: %2)").arg(mark, Marks.join(QChar(0x3001))));
        }
        m.tonguePictures.append(p);
    }
}

void readTree(Reader &r, KbModel &m)
{
    const QString file = r.path(QStringLiteral("therapy_tree.txt"));
    const QStringList lines = readLines(file, r.problems());
    for (int i = 0; i < lines.size(); ++i) {
        // Left untrimmed, because the leading tabs carry the depth. For the same reason a comment
        // must have its "#" in the first column; an indented one is read as an entry.
        const QString &text = lines[i];
        if (text.trimmed().isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        int depth = 0;
        // Two leading tabs give depth 2, and spaces do not count. The bound is tested first, so
        // the index stays within the line.
        while (depth < text.size() && text[depth] == QLatin1Char('\t'))
            ++depth;
        m.therapyTree.append({depth, text.trimmed(), {file, i + 1}});
    }
}

QList<ShopItem> readShop(Reader &r, const QString &name, bool withDosage)
{
    QList<ShopItem> items;
    // Dosage and useway are asked for only where the file has them; the condition further down
    // must agree with this choice.
    const TsvFile t = withDosage ? r.table(name, "id name spec unit bigUnit price dosage useway")
                                 : r.table(name, "id name spec unit bigUnit price");
    for (const auto &row : t.rows()) {
        ShopItem s;
        s.at = t.at(row);
        // Shop ids start at 1000, above the highest id allowed for herbs, acupoints and
        // treatments. Both shop files share the range.
        s.id = r.number(t.cell(row, "id"), s.at, QStringLiteral("id"), 1000, 9999);
        s.name = t.cell(row, "name");
        s.spec = t.cell(row, "spec");
        s.unit = t.cell(row, "unit");
        s.bigUnit = t.cell(row, "bigUnit");
        s.price = t.cell(row, "price");
        r.decimal(s.price, s.at, QStringLiteral("price"));
        if (withDosage) {
            s.dosage = t.cell(row, "dosage");
            s.useway = t.cell(row, "useway");
        }
        items.append(s);
    }
    return items;
}

} // namespace

QList<TonguePicture> readTonguePictures(const QString &dir, Problems &problems)
{
    // Reads this one table without the rest of the sources; the model is only a temporary holder
    // for the function shared with readSources().
    Reader r(dir, problems);
    KbModel m;
    readTonguePictures(r, m);
    return m.tonguePictures;
}

KbModel readSources(const QString &dir, Problems &problems)
{
    // The functions do not read each other's results, so their order decides only the order in
    // which problems are listed.
    Reader r(dir, problems);
    KbModel m;
    readFindings(r, m);
    readHerbs(r, m);
    readFormulas(r, m);
    readSyndromes(r, m);
    readAcupoints(r, m);
    readTreatments(r, m);
    // The path is kept in the model in addition to the positions stored with each page and item.
    m.optionsFile = r.path(QStringLiteral("options.txt"));
    // The last argument allows quick hints, which only the follow-up file may use.
    m.optionPages = readOptionFile(r, QStringLiteral("options.txt"), QStringLiteral("page "), false);
    m.followUps = readOptionFile(r, QStringLiteral("followups.txt"), QStringLiteral("> "), true);
    readFormulaGroups(r, m);
    readAdjustments(r, m);
    readIncompatibilities(r, m);
    readSafetyFindings(r, m);
    readTonguePictures(r, m);
    readTree(r, m);
    const TsvFile deps = r.table(QStringLiteral("departments.tsv"), "id name");
    for (const auto &row : deps.rows())
        m.departments.append({r.number(deps.cell(row, "id"), deps.at(row), QStringLiteral("id"), 1, 99), deps.cell(row, "name")});
    // Patent medicines carry dosage and useway columns, consumables do not.
    m.patentMedicines = readShop(r, QStringLiteral("shop/patent_medicines.tsv"), true);
    m.consumables = readShop(r, QStringLiteral("shop/consumables.tsv"), false);
    // Returned even when problems were found, so the caller decides whether to use it.
    return m;
}

} // namespace kb
