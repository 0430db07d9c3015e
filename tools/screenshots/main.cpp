/*
 * Runs the shot functions of the table in order, or those named on the command line, and lists the
 * pictures written. Each function receives the same ShotSheet, whose save methods show a widget,
 * let events run, grab it and record the path. A failed shot is counted and the next one still
 * runs. The exit code is 0 for success, 1 if a shot failed and 2 for a missing or unusable output
 * folder.
 */
#include "Shots.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>
#include <vector>

// Renders the programs' windows into PNG files, for people to look at:
//   screenshots OUTDIR [NAME...]
// Run it under a display (scripts/screenshots uses a virtual one).
namespace {

// The name serves both as the command-line argument and in the failure message.
struct Shot
{
    const char *name;
    ShotFunction shoot;
};

// Add a window here: a name and its shot function.
const std::vector<Shot> shots = {
    {"updater", shootUpdater},
    {"shell", shootShell},
    {"consult", shootConsultation},
    {"options", shootOptions},
    {"rx", shootPrescriptions},
    {"editor", shootEditor},
    {"patients", shootPatients},
    {"print", shootPrinting},
    {"admin", shootAdmin},
    {"records", shootRecords},
};

} // namespace

bool ShotSheet::save(QWidget *widget, const QString &name)
{
    widget->show();
    // The result is ignored, as grab can paint a widget that is not visible. The event round after
    // it lets pending layout and updates finish first.
    waitUntil([widget] { return widget->isVisible(); }, 1000);
    QApplication::processEvents();
    return saveImage(widget->grab().toImage(), name);
}

bool ShotSheet::saveImage(const QImage &image, const QString &name)
{
    const QString path = m_outDir.filePath(name + QStringLiteral(".png"));
    // The path is recorded after a successful write, so written() holds no file that failed.
    if (image.isNull() || !image.save(path)) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", qUtf8Printable(path));
        return false;
    }
    m_written.append(path);
    return true;
}

bool ShotSheet::saveAt(QWidget *widget, const QSize &size, const QString &name)
{
    // Resized before it is shown, so the layout is made for the wanted size.
    widget->resize(size);
    return save(widget, name);
}

bool ShotSheet::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the timer, so one that already holds succeeds without an
    // event round. The limit of 20 ms per round keeps a stream of events from delaying the next
    // test.
    while (!done()) {
        if (timer.hasExpired(timeoutMs))
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Read from the application object, which has already taken out Qt's own options such as
    // -platform; mid(1) drops the program name.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fputs("usage: screenshots OUTDIR [NAME...]\n", stderr);
        return 2;
    }
    const QDir outDir(args.takeFirst());
    if (!outDir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "screenshots: cannot create %s\n", qUtf8Printable(outDir.path()));
        return 2;
    }
    ShotSheet sheet(outDir);
    int failed = 0;
    for (const Shot &shot : shots) {
        if (!args.isEmpty() && !args.contains(QLatin1String(shot.name)))
            continue;
        if (!shot.shoot(sheet)) {
            std::fprintf(stderr, "screenshots: %s failed\n", shot.name);
            ++failed;
        }
    }
    // Includes pictures that a shot saved before it failed.
    for (const QString &path : sheet.written())
        std::printf("%s\n", qUtf8Printable(path));
    return failed ? 1 : 0;
}
