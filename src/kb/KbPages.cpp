/*
 * Renders a knowledge model into finished HTML pages held in memory, keyed by site path, and
 * writes such a map to disk as a separate step. Small helpers build fragments, and a page maker
 * joins them after indexing formulas, herbs, treatments and departments for lookup. Entries refer
 * to each other by name, so each cross-reference goes through those indexes and falls back to
 * plain text. Text from the sources must be escaped exactly once: titles and link texts are
 * escaped by the helpers that take them, while list items, paragraphs and section bodies are taken
 * as ready HTML.
 */
#include "kb/KbPages.h"

#include "engine/KnowledgePages.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <algorithm>

namespace kb {

namespace {

// Embedded in the head of each page, so a page displays without a separate stylesheet.
const QString Style = QStringLiteral(
    "body { font-family: \"Noto Sans CJK SC\", \"Microsoft YaHei\", sans-serif; margin: 24px 32px; color: #222222; "
    "background: #ffffff; line-height: 1.6; }\n"
    "h1 { font-size: 24px; color: #0A4D9E; margin: 0 0 4px 0; }\n"
    "h2 { font-size: 17px; color: #333333; border-bottom: 1px solid #C9CBCD; margin: 20px 0 6px 0; }\n"
    "p.kind, p.nav { color: #82858E; font-size: 13px; }\n"
    "table { border-collapse: collapse; }\n"
    "td, th { border: 1px solid #C9CBCD; padding: 4px 10px; text-align: left; }\n"
    "a { color: #0A4D9E; text-decoration: none; }\n");

// Escapes quotes as well as angle brackets and ampersands. Calling it on text that is already HTML
// would show the markup to the reader.
QString esc(const QString &text) { return text.toHtmlEscaped(); }

// Joins without escaping, so a caller escapes either the items beforehand or the joined text
// afterwards. Lists of links must go through unescaped.
QString list(const QStringList &items) { return items.join(QChar(0x3001)); } // "、"

// Items are HTML, which lets them carry links and bold text; plain text has to pass through esc()
// first.
QString bulleted(const QStringList &items)
{
    QString out = QStringLiteral("<ul>\n");
    for (const QString &item : items)
        out += QStringLiteral("<li>%1</li>\n").arg(item);
    return out + QStringLiteral("</ul>\n");
}

QString section(const QString &title, const QString &html)
{
    // Only the title is escaped here. Both values go in with one arg() call, so a "%1" inside the
    // body is not taken for a placeholder.
    return QStringLiteral("<h2>%1</h2>\n%2").arg(esc(title), html);
}

// The text is inserted as HTML; callers escape source text themselves.
QString paragraph(const QString &text) { return QStringLiteral("<p>%1</p>\n").arg(text); }

// A link from a page at depth `prefix` ("." at the root, ".." one folder down).
QString link(const QString &prefix, const QString &sitePath, const QString &text)
{
    // The site path brings its own leading slash, so ".." and "/syn/1.html" give "../syn/1.html".
    // Relative targets keep the links working wherever the site folder lies.
    return QStringLiteral("<a href=\"%1%2\">%3</a>").arg(prefix, sitePath, esc(text));
}

QByteArray document(const QString &title, const QString &kind, const QString &prefix, const QString &body)
{
    // The three values are filled in by one call, so percent signs in a title cannot be mistaken
    // for the next placeholder.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<title>%1 - %2</title>\n<style>\n%3</style>\n</head>\n<body>\n")
                       .arg(esc(title), esc(kind), Style);
    html += QStringLiteral("<h1>%1</h1>\n<p class=\"kind\">%2</p>\n").arg(esc(title), esc(kind));
    // Appended rather than passed through arg(), because a body may contain percent signs followed
    // by digits.
    html += body;
    // Both targets lie at the root, so the same prefix that serves the body's links leads to them
    // from any depth.
    html += QStringLiteral("<p class=\"nav\">%1 | %2</p>\n</body>\n</html>\n")
                .arg(link(prefix, knowledgepages::IndexPage, QStringLiteral("全部条目")),
                     link(prefix, knowledgepages::HelpPage, QStringLiteral("使用帮助")));
    // Must stay UTF-8 to agree with the charset declared in the head.
    return html.toUtf8();
}

// Writes one page of each kind from the sources; names that resolve to nothing
// are written as plain text.
class PageMaker
{
public:
    explicit PageMaker(const KbModel &model)
        : m(model)
    {
        // The indexes point at elements of the model's own lists, so the model must outlive this
        // object and stay unchanged meanwhile. If two entries share a name, the later one wins and
        // receives the links.
        for (const Formula &f : m.formulas)
            m_formulas.insert(f.name, &f);
        for (const Herb &h : m.herbs)
            m_herbs.insert(h.name, &h);
        for (const Treatment &t : m.treatments)
            m_treatments.insert(t.name, &t);
        // Syndromes hold their department ids as text, so the numeric id is turned into text to
        // serve as the key: 3 is found under "3".
        for (const Department &d : m.departments)
            m_departments.insert(QString::number(d.id), d.name);
    }

    QMap<QString, QByteArray> all() const
    {
        // The map is ordered by path, which keeps the result independent of hash order. Two
        // entries of a kind with the same id would share a path, and the later page would replace
        // the earlier.
        QMap<QString, QByteArray> pages;
        for (const Syndrome &s : m.syndromes)
            pages.insert(knowledgepages::syndromePage(s.id), syndrome(s));
        for (const Formula &f : m.formulas)
            pages.insert(knowledgepages::formulaPage(f.id), formula(f));
        for (const Herb &h : m.herbs)
            pages.insert(knowledgepages::herbPage(h.id), herb(h));
        pages.insert(knowledgepages::IndexPage, index());
        pages.insert(knowledgepages::HelpPage, help());
        return pages;
    }

private:
    // Prefix for pages one folder below the root, which is where syndrome, formula and herb pages
    // lie; only index() and help() use "." instead.
    static constexpr auto Up = "..";

    QString formulaLink(const QString &name, const QString &prefix = QLatin1String(Up)) const
    {
        // value() gives a null pointer for an unknown name, and the name then appears as escaped
        // text without a link.
        const Formula *f = m_formulas.value(name);
        return f ? link(prefix, knowledgepages::formulaPage(f->id), name) : esc(name);
    }

    QString herbLink(const QString &name, const QString &prefix = QLatin1String(Up)) const
    {
        const Herb *h = m_herbs.value(name);
        return h ? link(prefix, knowledgepages::herbPage(h->id), name) : esc(name);
    }

    // Needs no lookup, since the caller already holds the syndrome; its id gives the path.
    static QString syndromeLink(const Syndrome &s, const QString &prefix = QLatin1String(Up))
    {
        return link(prefix, knowledgepages::syndromePage(s.id), s.name);
    }

    // --- syndromes -------------------------------------------------------------

    // The findings of a rule line; those that weigh more stand out.
    static QString findings(const RuleLine &line)
    {
        QStringList names;
        // A finding read from "A+2" has weight 2 and is set in bold, while "A+0" stays plain. The
        // result is HTML and must not be escaped again.
        for (const RuleLine::Unit &u : line.units)
            names << (u.weight > 0 ? QStringLiteral("<b>%1</b>").arg(esc(u.finding)) : esc(u.finding));
        return list(names);
    }

    static QString needText(const RuleLine &line)
    {
        // A need of 9, the highest value the reader accepts, stands for all findings of the line.
        // Values 1 to 8 are printed as a least count, and 0 adds nothing.
        if (line.need >= 9)
            return QStringLiteral("（须全部具备）");
        return line.need > 0 ? QStringLiteral("（至少须见 %1 项）").arg(line.need) : QString();
    }

    static QStringList ruleTexts(const Syndrome &s)
    {
        QStringList texts;
        // Counts only the group lines, so groups are numbered 1, 2, 3 in source order even when
        // other kinds of line stand between them.
        int group = 0;
        for (const RuleLine &line : s.rules) {
            switch (line.kind) {
            case RuleLine::Kind::Chief:
                texts << QStringLiteral("主诉为下列之一%1：%2").arg(needText(line), findings(line));
                break;
            case RuleLine::Kind::Group:
                // The two numbers are filled in first and the texts last in a single call. In the
                // other order, a percent sign in a finding could be taken for a placeholder.
                texts << QStringLiteral("第 %1 组，见其中 %2 项即合%3：%4").arg(++group).arg(line.orDigit).arg(needText(line), findings(line));
                break;
            case RuleLine::Kind::Plus:
                texts << QStringLiteral("兼见下列者更相符%1：%2").arg(needText(line), findings(line));
                break;
            case RuleLine::Kind::Minus:
                texts << QStringLiteral("见下列者不太相符：%1").arg(findings(line));
                break;
            case RuleLine::Kind::Differ:
                texts << QStringLiteral("见下列者须与他证鉴别：%1").arg(findings(line));
                break;
            }
        }
        return texts;
    }

    QByteArray syndrome(const Syndrome &s) const
    {
        QString body;
        QStringList departments;
        // The main department comes first, then the others. An id without a matching department is
        // printed as it stands.
        for (const QString &id : QStringList{s.dep1} + s.dep2)
            departments << esc(m_departments.value(id, id));
        body += paragraph(QStringLiteral("科室：%1%2").arg(list(departments), s.open ? QString() : QStringLiteral("（暂不参与辨证）")));
        body += section(QStringLiteral("治法"), paragraph(esc(s.treat)));
        body += section(QStringLiteral("辨证要点"), bulleted(ruleTexts(s)));
        QStringList formulas;
        for (const QString &name : s.formulas) {
            // Looked up here as well as in formulaLink(), because the source in brackets needs the
            // formula itself; an unknown formula gets just its name.
            const Formula *f = m_formulas.value(name);
            formulas << formulaLink(name) + (f && !f->source.isEmpty() ? QStringLiteral("（%1）").arg(esc(f->source)) : QString());
        }
        body += section(QStringLiteral("方剂"), bulleted(formulas));
        // The scheme is found by treatment name; when nothing matches, the whole section is left
        // out.
        if (const Treatment *scheme = m_treatments.value(s.acu)) {
            QString acu = paragraph(QStringLiteral("%1：%2").arg(esc(scheme->name), esc(list(scheme->points))));
            if (!scheme->useway.isEmpty())
                acu += paragraph(esc(scheme->useway));
            body += section(QStringLiteral("针灸"), acu);
        }
        body += section(QStringLiteral("出处"), paragraph(esc(s.source)));
        return document(s.name, QStringLiteral("证候"), QLatin1String(Up), body);
    }

    // --- formulas --------------------------------------------------------------

    QString herbDose(const HerbDose &hd) const
    {
        // Returns plain text, so callers escape it. The unit comes from the herb's own entry and
        // falls back to grams when the herb is unknown: dose "10" becomes "10 g".
        const Herb *h = m_herbs.value(hd.herb);
        return hd.dose + QLatin1Char(' ') + (h ? h->unit : QStringLiteral("g"));
    }

    QString adjustmentText(const Adjustment &a) const
    {
        // The outer list holds conditions that must all be met, the inner lists hold alternatives.
        // {{A, B}, {C}} reads "A或B，且 C".
        QStringList when;
        for (const QStringList &alternatives : a.condition)
            when << esc(alternatives.join(QStringLiteral("或")));
        // An adjustment may add herbs, remove herbs and switch to another formula at once; the
        // parts present are joined in that order.
        QStringList actions;
        if (!a.add.isEmpty()) {
            QStringList added;
            for (const HerbDose &hd : a.add)
                added << herbLink(hd.herb) + QLatin1Char(' ') + esc(herbDose(hd));
            actions << QStringLiteral("加 ") + list(added);
        }
        if (!a.remove.isEmpty()) {
            QStringList removed;
            for (const QString &name : a.remove)
                removed << herbLink(name);
            actions << QStringLiteral("去 ") + list(removed);
        }
        if (!a.formula.isEmpty())
            actions << QStringLiteral("改用 ") + formulaLink(a.formula);
        return QStringLiteral("兼见 %1：%2").arg(when.join(QStringLiteral("，且 ")), actions.join(QStringLiteral("；")));
    }

    QByteArray formula(const Formula &f) const
    {
        QString body;
        if (!f.source.isEmpty())
            body += paragraph(QStringLiteral("出处：%1").arg(esc(f.source)));
        QString table = QStringLiteral("<table>\n<tr><th>药名</th><th>剂量</th></tr>\n");
        for (const HerbDose &hd : f.herbs)
            table += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n").arg(herbLink(hd.herb), esc(herbDose(hd)));
        body += section(QStringLiteral("组成"), table + QStringLiteral("</table>\n"));
        body += section(QStringLiteral("用法"), paragraph(esc(f.useway)));
        if (!f.cautions.isEmpty()) {
            QStringList cautions;
            for (const QString &c : f.cautions)
                cautions << esc(c);
            body += section(QStringLiteral("注意"), bulleted(cautions));
        }
        // A formula does not know its syndromes, so they are found by scanning the syndromes'
        // formula lists for its name.
        QStringList treats, adjustments;
        for (const Syndrome &s : m.syndromes) {
            if (!s.formulas.contains(f.name))
                continue;
            treats << syndromeLink(s);
            // Adjustments are matched by syndrome name alone, so one adjustment appears on the
            // page of each formula that the syndrome lists.
            for (const Adjustment &a : m.adjustments) {
                if (a.syndrome == s.name)
                    adjustments << syndromeLink(s) + QStringLiteral("：") + adjustmentText(a);
            }
        }
        if (!adjustments.isEmpty())
            body += section(QStringLiteral("加减"), bulleted(adjustments));
        if (!treats.isEmpty())
            body += section(QStringLiteral("主治证候"), bulleted(treats));
        return document(f.name, QStringLiteral("方剂"), QLatin1String(Up), body);
    }

    // --- herbs -----------------------------------------------------------------

    QByteArray herb(const Herb &h) const
    {
        QString body;
        if (!h.category.isEmpty())
            body += paragraph(QStringLiteral("分类：%1").arg(esc(h.category)));
        // Collects uses by exact herb name, so a processed form with a name of its own is not
        // counted on the page of its base herb.
        QStringList inFormulas;
        QList<double> doses;
        for (const Formula &f : m.formulas) {
            for (const HerbDose &hd : f.herbs) {
                if (hd.herb == h.name) {
                    inFormulas << formulaLink(f.name) + QLatin1Char(' ') + esc(herbDose(hd));
                    doses << hd.dose.toDouble();
                }
            }
        }
        QString dose = QStringLiteral("常用量 %1 %2").arg(esc(h.dose), esc(h.unit));
        if (!doses.isEmpty()) {
            // Needs a non-empty list, since both iterators are dereferenced. Doses 6, 9 and 15
            // print as "6～15", and a single or repeated 9 prints as "9".
            const auto [low, high] = std::minmax_element(doses.begin(), doses.end());
            dose += *low == *high ? QStringLiteral("；本库方剂中用 %1 %2").arg(*low).arg(esc(h.unit))
                                  : QStringLiteral("；本库方剂中用 %1～%2 %3").arg(*low).arg(*high).arg(esc(h.unit));
        }
        body += section(QStringLiteral("用量"), paragraph(dose));
        if (!h.useway.isEmpty())
            body += section(QStringLiteral("用法"), paragraph(esc(h.useway)));
        body += section(QStringLiteral("毒性"), paragraph(h.toxicity.isEmpty() ? QStringLiteral("未见毒性记载") : esc(h.toxicity)));
        if (!h.taboo.isEmpty())
            body += section(QStringLiteral("禁忌"), paragraph(QStringLiteral("见下列症状者慎用或忌用：%1").arg(esc(list(h.taboo)))));
        // A form of a herb (炙甘草) shares the pairs of its base herb (甘草).
        const QString base = h.formOf.isEmpty() ? h.name : h.formOf;
        // Ordered by kind, so the lines come out in the same order on each run.
        QMap<QString, QStringList> against; // by kind
        // Skips a link already listed under the kind, since a pair may be recorded from both sides
        // or in several rows.
        const auto add = [&](const QString &kind, const QString &other) {
            const QString text = herbLink(other);
            if (!against[kind].contains(text))
                against[kind] << text;
        };
        // A row "A against B、C" counts in both directions: the page of A lists B and C, and the
        // page of B lists A.
        for (const Incompatibility &i : m.incompatibilities) {
            if (i.herb == base) {
                for (const QString &other : i.against)
                    add(i.kind, other);
            } else if (i.against.contains(base)) {
                add(i.kind, i.herb);
            }
        }
        if (!against.isEmpty()) {
            QStringList lines;
            // The values are links already and go in as they are; only the kind still needs
            // escaping.
            for (auto it = against.cbegin(); it != against.cend(); ++it)
                lines << QStringLiteral("%1：%2").arg(esc(it.key()), list(it.value()));
            body += section(QStringLiteral("配伍禁忌"), bulleted(lines));
        }
        if (!inFormulas.isEmpty())
            body += section(QStringLiteral("所在方剂"), bulleted(inFormulas));
        return document(h.name, QStringLiteral("中药"), QLatin1String(Up), body);
    }

    // --- the site's own pages ----------------------------------------------------

    QByteArray index() const
    {
        // Index and help lie at the root, so "." turns "/syn/1.html" into "./syn/1.html".
        const QString here = QStringLiteral(".");
        QStringList syndromes, formulas, herbs;
        for (const Syndrome &s : m.syndromes)
            syndromes << syndromeLink(s, here);
        for (const Formula &f : m.formulas)
            formulas << formulaLink(f.name, here);
        for (const Herb &h : m.herbs)
            herbs << herbLink(h.name, here);
        QString body;
        body += section(QStringLiteral("证候（%1）").arg(syndromes.size()), paragraph(list(syndromes)));
        body += section(QStringLiteral("方剂（%1）").arg(formulas.size()), paragraph(list(formulas)));
        body += section(QStringLiteral("中药（%1）").arg(herbs.size()), paragraph(list(herbs)));
        return document(QStringLiteral("知识库"), QStringLiteral("全部条目"), here, body);
    }

    // Static because its text is fixed and does not depend on the model.
    static QByteArray help()
    {
        const QStringList steps{
            QStringLiteral("在患者栏输入姓名查找患者，或填写新患者的信息后保存，即开始一次就诊。"),
            QStringLiteral("在“病史”后的搜索框输入症状的汉字或拼音首字母，从列表中选取；也可在“辅助问诊”的选项页上点选，再点一次取消。"),
            QStringLiteral("带“+”标记的症状有追问选项，点击“+”打开问诊提示；舌象选项上的图片标记可查看舌象示意图。"),
            QStringLiteral("点击一个症状或病名可设为主症；每次录入后右侧即显示辨证结果与方剂推荐。"),
            QStringLiteral("点击推荐的方剂打开处方编辑，调整后应用到处方，保存并打印。"),
            QStringLiteral("顶部的查询框可按汉字或拼音查找证候、方剂和中药，双击即打开其说明。")};
        QStringList escaped;
        for (const QString &step : steps)
            escaped << esc(step);
        // The separator closes one item and opens the next, while the template supplies the first
        // opening and the last closing tag.
        const QString body = section(QStringLiteral("使用步骤"), QStringLiteral("<ol>\n<li>%1</li>\n</ol>\n").arg(escaped.join(QStringLiteral("</li>\n<li>"))));
        return document(QStringLiteral("使用帮助"), QStringLiteral("智能辨证"), QStringLiteral("."), body);
    }

    // A reference, not a copy; the pointers in the hashes below point into it.
    const KbModel &m;
    QHash<QString, const Formula *> m_formulas;
    QHash<QString, const Herb *> m_herbs;
    QHash<QString, const Treatment *> m_treatments;
    QHash<QString, QString> m_departments;
};

} // namespace

QMap<QString, QByteArray> renderPages(const KbModel &model)
{
    // The page maker lives only for this expression, which is enough because the returned pages
    // own their bytes.
    return PageMaker(model).all();
}

bool writePages(const QMap<QString, QByteArray> &pages, const QString &dir, QString *error)
{
    // Stops at the first failure and sets the error only then, so error must not be null. Files
    // committed earlier stay in place.
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        // Drops the leading slash: QDir::filePath() returns an absolute path unchanged, so
        // "/syn/1.html" would otherwise miss dir altogether.
        const QString path = QDir(dir).filePath(it.key().mid(1));
        // Content goes to a temporary file that replaces the target on commit(), so a failed write
        // leaves an existing page as it was.
        QSaveFile file(path);
        // The order matters: the folder must exist before the file can be opened, and commit() may
        // only follow a complete write.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly)
            || file.write(it.value()) != it.value().size() || !file.commit()) {
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
            return false;
        }
    }
    return true;
}

} // namespace kb
