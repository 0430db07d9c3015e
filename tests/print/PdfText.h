#pragma once

#include <QFont>
#include <QProcess>
#include <QRawFont>
#include <QStringList>

// The text of a PDF page as the pages' font draws it. A PDF reader gives some
// characters as the radicals that share their glyph in the font (黄 as ⻩), so
// texts are compared by glyph: each character stands for its glyph's index.
namespace pdftext {

inline QString byGlyph(const QString &text)
{
    static const QRawFont font = QRawFont::fromFont(QFont(QStringLiteral("Noto Serif CJK SC")));
    QString glyphs;
    for (quint32 glyph : font.glyphIndexesForString(text))
        glyphs += QChar(char16_t(glyph));
    return glyphs;
}

// The lines of the file's text that hold any (laid out as on the page with
// `layout`), by glyph; none when the file cannot be read.
inline QStringList lines(const QString &pdf, bool layout)
{
    QProcess run;
    QStringList args{pdf, QStringLiteral("-")};
    if (layout)
        args.prepend(QStringLiteral("-layout"));
    run.start(QStringLiteral("pdftotext"), args);
    if (!run.waitForFinished(30000) || run.exitCode() != 0)
        return {};
    QStringList out;
    for (const QString &line : QString::fromUtf8(run.readAllStandardOutput()).split(u'\n')) {
        if (!line.trimmed().isEmpty())
            out << byGlyph(line);
    }
    return out;
}

} // namespace pdftext
