/*
 * Builds a whole demo installation by running cytool, then starts a workstation on it and logs in,
 * so that the pictures show real screens. The DemoWorkstation constructor leads through this in a
 * fixed order: prepare the files, add visits if wanted, start the workstation, log in. Each step
 * needs the result of the one before, and when one fails m_ready is not set by a login, so callers
 * ask ready() first. The shots then use enterFindings to fill in a consultation.
 */
#include "Shots.h"

#include "app/TLoginFrm.h"
#include "app/TMainWinFrm.h"
#include "app/Workstation.h"
#include "consult/ConsultationPresenter.h"
#include "data/AppSettings.h"
#include "widgets/Look.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>

#include <cstdio>

// Writes to standard output instead of opening a dialog, which would wait for a click that no one
// makes.
void PrintedMessages::showMessage(const QString &text)
{
    std::printf("message: %s\n", qUtf8Printable(text));
}

// Answers no to each question, so an action that depends on a confirmation is not carried out.
bool PrintedMessages::confirm(const QString &title, const QString &text)
{
    showMessage(title + QLatin1Char(' ') + text);
    return false;
}

namespace {

// Runs the cytool beside this program; its standard output on success.
std::optional<QByteArray> runCytool(const QStringList &args)
{
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/cytool"), args);
    // Waits at most 120000 ms, which is two minutes. A program that could not be started also ends
    // up here, because waitForFinished then returns false.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        std::fprintf(stderr, "screenshots: cytool %s failed: %s\n", qUtf8Printable(args.join(QLatin1Char(' '))),
                     process.readAllStandardError().constData());
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

bool addDemoVisits(const AppPaths &paths, int count)
{
    return runCytool({"demo", "visits", "--kb", QStringLiteral(CY_KB_SOURCE_DIR), "--sqlite", paths.serverDir(),
                      "--count", QString::number(count)})
        .has_value();
}

} // namespace

// Writes the settings first, since the build and seed steps are given that file. Both databases
// are created before "kb build" fills them, and the demo data comes last.
std::optional<QJsonObject> prepareInstallation(const AppPaths &paths)
{
    const QString kb = QStringLiteral(CY_KB_SOURCE_DIR);
    QDir().mkpath(paths.serverDir());
    AppSettings(paths).file().writeString(QStringLiteral("DBTYPE"), QStringLiteral("SqlLiteTag"), QStringLiteral("1"));
    AppSettings(paths).setUpted(QStringLiteral("1"));
    const QString ini = paths.settingsFile();
    const QList<QStringList> steps{
        {"db", "init", "--sqlite", paths.serverDir()},
        {"db", "init", "--local", paths.localSqliteFile()},
        {"kb", "build", "--kb", kb, "--settings", ini, "--local", paths.localSqliteFile(), "--sqlite", paths.serverDir()},
        {"kb", "pages", "--kb", kb, "--out", paths.knowledgePagesDir()},
        {"demo", "seed", "--kb", kb, "--settings", ini, "--sqlite", paths.serverDir(), "--json"}};
    std::optional<QByteArray> output;
    for (const QStringList &step : steps) {
        // Assigns and tests in one go. Each step replaces the output of the one before, so after
        // the loop it holds the JSON printed by "demo seed", the only output that is used.
        if (output = runCytool(step); !output)
            return std::nullopt;
    }
    // The tongue pictures the build drew beside the programs.
    const QDir pictures(QCoreApplication::applicationDirPath() + QStringLiteral("/image/tongue"));
    QDir().mkpath(paths.tonguePicturesDir());
    // A missing picture folder gives an empty list, and nothing is copied. QFile::copy does not
    // overwrite a file that is already there.
    for (const QString &name : pictures.entryList(QDir::Files))
        QFile::copy(pictures.filePath(name), QDir(paths.tonguePicturesDir()).filePath(name));
    return QJsonDocument::fromJson(*output).object();
}

// Fills in the phone and password that the seed step reported and presses the login button from
// code.
bool logInDemo(Workstation &workstation, const QJsonObject &demo)
{
    TLoginFrm &login = workstation.loginWindow();
    login.findChild<QLineEdit *>(QStringLiteral("edtName"))->setText(demo.value(QStringLiteral("phone")).toString());
    login.findChild<QLineEdit *>(QStringLiteral("edtPwd"))->setText(demo.value(QStringLiteral("password")).toString());
    login.pnlLoginClick();
    TMainWinFrm &main = workstation.mainWindow();
    auto *aiStep = main.findChild<QLabel *>(QStringLiteral("lblAI"));
    // The window may need the event loop before it is complete, so this waits up to 5000 ms until
    // it is visible and lblAI no longer shows its starting text. On a timeout the login counts as
    // failed.
    return ShotSheet::waitUntil([&] { return main.isVisible() && aiStep->text() != QStringLiteral("AI数据"); }, 5000);
}

DemoWorkstation::DemoWorkstation(int demoVisits)
{
    // The cast requires that the program has already created a QApplication. The look is applied
    // before the workstation makes its windows.
    look::apply(*static_cast<QApplication *>(QCoreApplication::instance()));
    const AppPaths paths(m_root.path());
    const std::optional<QJsonObject> demo = prepareInstallation(paths);
    if (!demo || (demoVisits > 0 && !addDemoVisits(paths, demoVisits)))
        return;
    m_workstation = std::make_unique<Workstation>(paths);
    m_workstation->start();
    m_ready = logInDemo(*m_workstation, *demo);
}

// Defined here, where Workstation is a complete type, as deleting it through the smart pointer
// requires.
DemoWorkstation::~DemoWorkstation() = default;

// Searches for each full name and chooses only an entry with exactly that name, since a search may
// offer others as well. The position in the list is what chooseResult takes. A name without a
// match returns false at once, and the findings before it stay entered.
bool enterFindings(ConsultationPresenter &presenter, const QStringList &names)
{
    for (const QString &name : names) {
        presenter.searchFindings(name);
        const QList<TAliease> &entries = presenter.searchResults().entries();
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const TAliease &a) { return a.name == name; });
        if (it == entries.end())
            return false;
        presenter.chooseResult(int(it - entries.begin()));
    }
    return true;
}
