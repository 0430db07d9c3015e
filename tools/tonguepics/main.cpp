/*
 * Reads the whole picture list, then paints and saves one JPEG per entry, and writes the licence
 * text last. Any problem in the list stops the run before the output folder is created or changed.
 * A later failure also ends the run with exit code 1, but pictures already saved stay in place.
 */
#include "TonguePainter.h"

#include "kb/KbSources.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>

// Draws the tongue pictures of kb/tongue_pictures.tsv:
//   tonguepics --kb DIR --out DIR
// writes OUT/<finding>.jpg for each picture and OUT/LICENSE.txt.
namespace {

const char *const Licence =
    "The tongue pictures in this folder are stylised drawings made for this project by its\n"
    "picture generator (tools/tonguepics) from kb/tongue_pictures.tsv. They show no patient.\n"
    "Licence: CC0 1.0 Universal (public domain dedication),\n"
    "https://creativecommons.org/publicdomain/zero/1.0/\n";

// Returns the exit code, so main can report and leave in one statement.
int fail(const QString &message)
{
    std::fprintf(stderr, "tonguepics: %s\n", qUtf8Printable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing into images needs no screen and no platform plugin.
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the tongue pictures of the knowledge sources."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("kb"), QStringLiteral("The knowledge sources folder."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("The folder the pictures go to."), QStringLiteral("dir")});
    // Prints the help or an unknown-option error and exits by itself, so the code below sees only
    // parsed options.
    parser.process(app);
    const QString sources = parser.value(QStringLiteral("kb"));
    const QDir out(parser.value(QStringLiteral("out")));
    // QDir turns an empty path into ".", so a missing --out shows up as "." here; an explicit
    // "--out ." is refused too.
    if (sources.isEmpty() || out.path().isEmpty() || out.path() == QLatin1String("."))
        return fail(QStringLiteral("name the sources and the output folder: --kb DIR --out DIR"));

    kb::Problems problems;
    const QList<kb::TonguePicture> pictures = kb::readTonguePictures(sources, problems);
    if (!problems.isEmpty()) {
        for (const kb::Problem &p : problems.items())
            std::fprintf(stderr, "%s\n", qUtf8Printable(p.toString()));
        return fail(QStringLiteral("the picture list has problems"));
    }
    // Creates the folder itself with any missing parents, and succeeds if it already exists.
    if (!out.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot create %1").arg(out.path()));
    for (const kb::TonguePicture &picture : pictures) {
        const QString path = out.filePath(picture.finding + QStringLiteral(".jpg"));
        if (!drawTongue(picture).save(path, "JPG", 90))
            return fail(QStringLiteral("cannot write %1").arg(path));
    }
    QSaveFile licence(out.filePath(QStringLiteral("LICENSE.txt")));
    // QSaveFile puts the file under its final name only on commit.
    if (!licence.open(QIODevice::WriteOnly) || licence.write(Licence) < 0 || !licence.commit())
        return fail(QStringLiteral("cannot write %1").arg(licence.fileName()));
    return 0;
}
