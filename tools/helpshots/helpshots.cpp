// helpshots: builds Kavimo over a copy of data/ in a temporary folder, opens the windows
// the manual shows, and saves their pictures into data/Help/images.
//
//   kavimo_helpshots DATA_FOLDER

#include "app/KavimoProgram.h"
#include "app/TKavimo1.h"
#include "browser/TChildWin1.h"
#include "browser/Workspace.h"
#include "help/HelpDesk.h"
#include "help/TAbout1.h"
#include "help/THelpWin1.h"
#include "settings/TQuikTips1.h"
#include "settings/TSetConf1.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTabWidget>
#include <QToolBox>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <QWebEngineView>

#include <functional>

namespace {

// Runs the event loop until done() holds or the time is up.
bool waitFor(const std::function<bool()> &done, int milliseconds = 15000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// Lets the windows draw what they were just told.
void settle(int milliseconds = 1500)
{
    waitFor([] { return false; }, milliseconds);
}

bool copyTree(const QString &from, const QString &to)
{
    const QDir root(QFileInfo(from).absoluteFilePath());
    QDirIterator it(root.path(), QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        if (!it.fileInfo().isFile())
            continue;
        const QString target = to + QLatin1Char('/') + root.relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

bool save(QWidget *widget, const QString &path)
{
    const bool ok = widget->grab().save(path);
    QTextStream(stdout) << (ok ? "wrote " : "could not write ") << path << Qt::endl;
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    KavimoProgram::prepareEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavimo"));
    if (argc != 2) {
        QTextStream(stderr) << "usage: kavimo_helpshots DATA_FOLDER" << Qt::endl;
        return 2;
    }
    const QString data = QString::fromLocal8Bit(argv[1]);
    const QString images = data + QStringLiteral("/Help/images");
    QTemporaryDir folder;
    if (!folder.isValid() || !copyTree(data, folder.path()))
        return 1;

    const auto page = [&](const char *name) {
        return QUrl::fromLocalFile(folder.filePath(QStringLiteral("Help/") + QLatin1String(name))).toString();
    };
    {
        TGlobals options;
        options.SetDefaultColors();
        options.SetDefaultOptions();
        options.StartPage1 = page("Index.htm");
        options.StartPage2 = page("displaying_web_page_history.htm");
        options.SearchPage.clear();
        if (!options.SaveOptions(folder.filePath(QStringLiteral("Options.INI")), {40, 30, 760, 1080}))
            return 1;
    }
    KavimoProgram::Seams seams;
    seams.offTheRecord = true;
    KavimoProgram program(folder.path(), seams);
    program.start();
    TKavimo1 &frame = *program.frame();
    waitFor([&] {
        const auto windows = frame.browserWindows();
        return windows.size() == 2 && windows[0]->hasPage() && windows[1]->hasPage();
    });
    frame.action(QStringLiteral("TileVertically1"))->trigger();
    frame.AdvOfficePager1->setCurrentIndex(0); // the Web Pages tiles
    settle();
    bool ok = save(&frame, images + QStringLiteral("/main_window.png"));

    TChildWin1 *browser = frame.browserWindows().constFirst();
    frame.action(QStringLiteral("Cascade1"))->trigger();
    browser->parentWidget()->resize(760, 300);
    settle();
    ok = save(browser->parentWidget(), images + QStringLiteral("/browser_window.png")) && ok;

    auto *settings = frame.findChild<TSetConf1 *>();
    frame.action(QStringLiteral("SetColors1"))->trigger();
    settle(500);
    ok = save(settings, images + QStringLiteral("/set_colors.png")) && ok;
    settings->PageControl1->setCurrentWidget(settings->OptionsPage);
    settle(500);
    ok = save(settings, images + QStringLiteral("/set_options.png")) && ok;
    settings->reject();

    auto *tips = frame.findChild<TQuikTips1 *>();
    frame.action(QStringLiteral("ViewQuickTips1"))->trigger();
    settle(500);
    ok = save(tips, images + QStringLiteral("/quick_tips.png")) && ok;
    tips->reject();

    auto *about = frame.findChild<TAbout1 *>();
    frame.action(QStringLiteral("AboutKavimo1"))->trigger();
    settle(500);
    ok = save(about, images + QStringLiteral("/about.png")) && ok;
    about->reject();

    frame.ShowHelpPage(QStringLiteral("help_window.htm"));
    THelpWin1 *help = frame.helpDesk()->helpWindow();
    help->resize(720, 440);
    help->TFindBtnClick();
    help->CMBINDEX->setEditText(QStringLiteral("list"));
    waitFor([&] { return !help->WebBrowser1->title().isEmpty(); });
    settle();
    ok = save(help, images + QStringLiteral("/help_window.png")) && ok;
    return ok ? 0 : 1;
}
