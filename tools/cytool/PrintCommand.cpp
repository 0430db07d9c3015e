/*
 * Reads one stored visit from an installation's database, lays it out as pages and writes them to
 * a single PDF or to one PNG per page. The options are checked first, so a wrong call ends before
 * the installation is opened. The settings file leads to the database and the cipher, and gives
 * the paper size unless --paper does.
 */
#include "Cli.h"
#include "Commands.h"
#include "Installation.h"

#include "print/PrintFiles.h"
#include "print/VisitDocuments.h"

#include <QDateTime>

namespace {

const QString PrintName = QStringLiteral("print");

// FILE for the first page, FILE-2.png, FILE-3.png, ... for the next ones.
QString pagePicture(const QString &path, qsizetype page)
{
    // Pages count from 0, the names from 1: for out/visit.png, page 1 becomes out/visit-2.png.
    // completeBaseName cuts only the last suffix, so a.b.png becomes a.b-2.png.
    if (page == 0)
        return path;
    const QFileInfo file(path);
    return file.dir().filePath(QStringLiteral("%1-%2.%3").arg(file.completeBaseName()).arg(page + 1).arg(file.suffix()));
}

} // namespace

int runPrint(const QStringList &args)
{
    QCommandLineParser p;
    p.addOption({QStringLiteral("visit"), QStringLiteral("The outpatient number of the visit."), QStringLiteral("number")});
    p.addOption({QStringLiteral("settings"), QStringLiteral("The installation's settings file (db/set.ini beside the programs by default)."),
                 QStringLiteral("file"), AppPaths::ofApplication().settingsFile()});
    p.addOption({QStringLiteral("pdf"), QStringLiteral("Write the pages into this PDF file."), QStringLiteral("file")});
    p.addOption({QStringLiteral("png"), QStringLiteral("Write the pages as pictures: this file, then FILE-2.png, ..."), QStringLiteral("file")});
    p.addOption({QStringLiteral("paper"), QStringLiteral("A5 or A4 (default: the settings file's paper)."), QStringLiteral("paper")});
    int code = cli::Ok;
    if (!cli::parse(p, args, QStringLiteral("Prints a stored visit (its prescription and its treatment order) as the workstation does, into a PDF file or pictures."), &code))
        return code;
    if (!p.isSet(QStringLiteral("visit")))
        return cli::fail(PrintName, QStringLiteral("name the visit (--visit NUMBER)"));
    // Equal means both or neither was given; exactly one is required.
    if (p.isSet(QStringLiteral("pdf")) == p.isSet(QStringLiteral("png")))
        return cli::fail(PrintName, QStringLiteral("say --pdf FILE or --png FILE"));
    const QString paperText = p.value(QStringLiteral("paper"));
    // compare returns 0 on a match, so this refuses a text that differs from both names. Case does
    // not matter: a5 passes.
    if (!paperText.isEmpty() && paperText.compare(u"A4", Qt::CaseInsensitive) && paperText.compare(u"A5", Qt::CaseInsensitive))
        return cli::fail(PrintName, QStringLiteral("--paper is A5 or A4, not '%1'").arg(paperText));
    const QString settingsFile = p.value(QStringLiteral("settings"));
    if (!QFileInfo(settingsFile).isFile())
        return cli::fail(PrintName, QStringLiteral("no settings file %1").arg(settingsFile));

    Installation inst(settingsFile);
    const Paper paper = printfiles::paperNamed(paperText.isEmpty() ? inst.settings.printPaper() : paperText);
    // The visit comes back as a Result, so it must be checked before documents is called on it.
    const Result<std::unique_ptr<printing::StoredVisit>> visit =
        printing::StoredVisit::read(inst.db, inst.cipher, p.value(QStringLiteral("visit")), inst.settings.sqlLiteTag());
    if (!visit)
        return cli::fail(PrintName, visit.error());
    const QList<PrintDocument> pages = (*visit)->documents(QDateTime::currentDateTime());

    if (p.isSet(QStringLiteral("pdf"))) {
        const QString path = p.value(QStringLiteral("pdf"));
        if (const Result<void> written = printfiles::writePdf(path, pages, paper); !written)
            return cli::fail(PrintName, written.error());
        cli::print(QStringLiteral("%1: %2 page(s)").arg(path).arg(pages.size()));
        return cli::Ok;
    }
    // Each path is printed once its picture is written. If a later page fails, the earlier
    // pictures stay on disk.
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString path = pagePicture(p.value(QStringLiteral("png")), i);
        // The format is fixed to PNG and does not follow the suffix of the path.
        if (!printfiles::render(pages[i], paper, 150).save(path, "PNG"))
            return cli::fail(PrintName, QStringLiteral("cannot write %1").arg(path));
        cli::print(path);
    }
    return cli::Ok;
}
