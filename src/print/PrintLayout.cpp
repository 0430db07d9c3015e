#include "print/PrintLayout.h"

#include "data/DelimitedText.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// The page's typeface; where it is not installed the serif CJK face stands in.
QFont pageFont(int points, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")});
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// A pen on the page: text placed by its top-left corner in the current font,
// and the measures of the layout, taken at the device's resolution: cw the
// width of "宽" and lh the height of "高" at 11 points, h16 that height at 16.
class Pen
{
public:
    Pen(QPainter &painter, QSizeF page)
        : m_painter(painter)
        , m_page(page)
    {
        const QFontMetricsF body(pageFont(11), painter.device());
        cw = body.horizontalAdvance(QStringLiteral("宽"));
        lh = body.boundingRect(QStringLiteral("高")).height();
        h16 = QFontMetricsF(pageFont(16), painter.device()).boundingRect(QStringLiteral("高")).height();
        use(pageFont(11));
    }

    void use(const QFont &font) { m_painter.setFont(font); }
    QFontMetricsF metrics() const { return QFontMetricsF(m_painter.font(), m_painter.device()); }

    void text(qreal x, qreal y, const QString &text)
    {
        m_painter.drawText(QPointF(x, y + metrics().ascent()), text);
    }
    // A label and its value as two runs, so that the value is shaped on its own
    // (a number after Latin letters lost its text in PDF files).
    void labelled(qreal x, qreal y, const QString &label, const QString &value)
    {
        text(x, y, label);
        text(x + metrics().horizontalAdvance(label), y, value);
    }
    void centred(qreal y, const QString &text) { this->text((m_page.width() - metrics().horizontalAdvance(text)) / 2, y, text); }
    // Text wrapped between x and the right margin; returns the height it took.
    qreal wrapped(qreal x, qreal y, const QString &text)
    {
        QRectF used;
        m_painter.drawText(QRectF(x, y, m_page.width() - 2 * cw - x, m_page.height()),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text, &used);
        return std::max(used.height(), lh);
    }
    void rule(qreal y) { m_painter.drawLine(QPointF(2 * cw, y), QPointF(m_page.width() - 2 * cw, y)); }

    qreal cw = 0;
    qreal lh = 0;
    qreal h16 = 0;

private:
    QPainter &m_painter;
    QSizeF m_page;
};

// The first non-empty value of a field over the entries.
QString firstOf(const QList<TPerFood> &entries, QString TPerFood::*field)
{
    for (const TPerFood &e : entries) {
        if (!(e.*field).isEmpty())
            return e.*field;
    }
    return {};
}

// The items three to a line in columns ten characters wide; an item whose
// first element holds "--" starts a line of its own (the first item is on one
// already), each "-" written as four spaces.
qreal drawItems(Pen &pen, qreal y, const QString &foodHer)
{
    const QStringList items = splitDelimited(foodHer, u'|');
    qreal x = 4 * pen.cw;
    for (int j = 0; j < items.size(); ++j) {
        QStringList parts = splitDelimited(items[j], u',');
        const bool ownLine = !parts.isEmpty() && parts[0].contains(QStringLiteral("--"));
        if (j > 0 && (ownLine || j % 3 == 0)) {
            y += 1.5 * pen.lh;
            x = 4 * pen.cw;
        }
        if (ownLine)
            parts[0].replace(u'-', QStringLiteral("    "));
        if (parts.size() == 3)
            pen.text(x, y, parts[0] + QStringLiteral("  ") + parts[1] + parts[2]);
        else if (parts.size() == 2)
            pen.text(x, y, parts[0] + QStringLiteral("  ") + parts[1]);
        x += 10 * pen.cw;
    }
    return y;
}

} // namespace

void PrintLayout::draw(QPainter &painter, QSizeF page, const PrintDocument &document)
{
    const PrintHeader &h = document.header;
    painter.fillRect(QRectF(QPointF(0, 0), page), Qt::white);
    painter.setPen(QPen(Qt::black, 0));
    Pen pen(painter, page);
    const qreal cw = pen.cw;
    const qreal lh = pen.lh;
    const qreal step = lh + cw / 2;
    qreal y = 2 * lh;

    pen.use(pageFont(11, true));
    pen.centred(y, h.clinic);
    y += pen.h16 + lh / 2;
    pen.centred(y, document.title);
    y += pen.h16 + lh / 2;

    pen.use(pageFont(11));
    pen.labelled(2 * cw, y, QStringLiteral("ID："), h.outpatNum);
    pen.text(25 * cw, y, QStringLiteral("日期：") + h.date.toString(QStringLiteral("yyyy-MM-dd")));
    y += 1.5 * lh;
    pen.text(2 * cw, y, QStringLiteral("姓名：") + h.patName);
    pen.text(12 * cw, y, QStringLiteral("性别：") + h.gender);
    pen.text(18 * cw, y, QStringLiteral("年龄：") + h.age);
    pen.text(25 * cw, y, QStringLiteral("电话：") + h.tel);
    y += 1.5 * lh + 2;
    pen.rule(y);
    y += lh / 2;

    y += pen.wrapped(2 * cw, y, QStringLiteral("中医辨证/诊断：") + h.diagnosis) + lh / 2;
    pen.rule(y + 2);
    y += lh / 2;

    pen.use(pageFont(13, true));
    pen.text(2 * cw, y, QStringLiteral("PR"));
    y += pen.metrics().boundingRect(QStringLiteral("PR")).height() + lh / 2;

    for (const TPerFood &entry : document.entries) {
        if (!entry.PreName.isEmpty()) {
            pen.use(pageFont(12, true));
            pen.text(4 * cw, y, entry.PreName);
            y += step;
        }
        pen.use(pageFont(11));
        if (!entry.FoodHer.isEmpty())
            y = drawItems(pen, y, entry.FoodHer) + step;
        for (const QString &line : splitDelimited(entry.Useway, u'|')) {
            if (!line.isEmpty())
                y += pen.wrapped(4 * cw, y, line) + cw / 2;
        }
        y += lh / 2;
    }

    const QString avoid = firstOf(document.entries, &TPerFood::notRecommend);
    const QString eat = firstOf(document.entries, &TPerFood::recommend);
    if (!avoid.isEmpty() || !eat.isEmpty()) {
        QFont italic = pageFont(11);
        italic.setItalic(true);
        pen.use(italic);
        pen.text(4 * cw, y + lh / 2, QStringLiteral("饮食禁忌："));
        y += step;
        for (const QString &advice : {avoid, eat}) {
            for (int part = 0; part < 2; ++part) {
                const QString piece = advice.mid(part * 30, 30);
                if (!piece.isEmpty()) {
                    pen.text((4 + part) * cw, y, piece);
                    y += step;
                }
            }
        }
        y += step;
        pen.use(pageFont(11));
    }
    if (const QString jf = firstOf(document.entries, &TPerFood::JF); !jf.isEmpty()) {
        pen.text(5 * cw, y, jf);
        y += step;
    }
    pen.text((page.width() - 4 * cw) / 2, y, QStringLiteral("（以下为空白）"));

    y = page.height() - 4 * lh;
    pen.rule(y);
    pen.text(page.width() - 14 * cw, y - 1.5 * lh, QStringLiteral("金额：￥") + document.fee);
    y += cw / 2;
    pen.text(2 * cw, y, QStringLiteral("医生：") + h.doctor);
    pen.text(10 * cw, y, QStringLiteral("审核："));
    pen.text(16 * cw, y, QStringLiteral("打印时间：") + document.printedAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}
