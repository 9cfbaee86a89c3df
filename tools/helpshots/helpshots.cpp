// helpshots: builds Kavimo over a copy of data/ in a temporary folder, opens the windows
// the manual shows, and saves their pictures into data/Help/images; given a second
// name, also the README's picture there.
//
//   kavimo_helpshots DATA_FOLDER [README_PICTURE]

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
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolBox>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <QWebEngineView>

#include <functional>
#include <memory>

namespace {

// Runs the event loop until done() holds or the time is up.
bool waitFor(const std::function<bool()> &done, int milliseconds = 15000)
{
    // Each pass handles up to 50 ms of pending events, then checks done() again; the timer is only
    // checked between passes, so the wait can run up to one pass past the limit.
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // done() is asked once more after the loop, so a condition that became true during the last
    // pass still counts as success.
    return done();
}

// Lets the windows draw what they were just told.
void settle(int milliseconds = 1500)
{
    // The condition never holds, so this always waits the full time and ignores the result.
    waitFor([] { return false; }, milliseconds);
}

bool copyTree(const QString &from, const QString &to)
{
    // The root is made absolute so that relativeFilePath gives each file's path under the copy.
    const QDir root(QFileInfo(from).absoluteFilePath());
    QDirIterator it(root.path(), QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The iterator lists folders as well as files; folders are skipped here and made later
        // from each file's own path, so empty folders are not copied.
        if (!it.fileInfo().isFile())
            continue;
        const QString target = to + QLatin1Char('/') + root.relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        // Stops at the first file that fails to copy, leaving the copy incomplete.
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

bool save(QWidget *widget, const QString &path)
{
    // The success or failure line is printed either way; the result is returned so callers can
    // combine it into one exit status.
    const bool ok = widget->grab().save(path);
    QTextStream(stdout) << (ok ? "wrote " : "could not write ") << path << Qt::endl;
    return ok;
}

// Starts the program over folder with two start pages, and tiles their windows once both
// have loaded; null when the options cannot be written.
std::unique_ptr<KavimoProgram> startTiled(const QString &folder, const QString &first, const QString &second,
                                          int width)
{
    Settings options;
    options.SetDefaultColors();
    options.SetDefaultOptions();
    options.StartPage1 = first;
    options.StartPage2 = second;
    options.SearchPage.clear();
    // The options are written into the folder before the program is built over it; the width
    // argument is the last of the four values saved with them.
    if (!options.SaveOptions(folder + QStringLiteral("/Options.INI"), {40, 30, 760, width}))
        return nullptr;
    KavimoProgram::Seams seams;
    seams.offTheRecord = true;
    auto program = std::make_unique<KavimoProgram>(folder, seams);
    program->start();
    TKavimo1 &frame = *program->frame();
    // A timeout is not treated as failure: tiling goes ahead with whatever windows are open.
    waitFor([&] {
        const auto windows = frame.browserWindows();
        return windows.size() == 2 && windows[0]->hasPage() && windows[1]->hasPage();
    });
    // Tiling comes after both pages have loaded.
    frame.action(QStringLiteral("TileVertically1"))->trigger();
    return program;
}

// A small site served from 127.0.0.1, for the page the README's picture shows active:
// its address names no folder of the machine that took the picture.
const QByteArray LighthousePage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>Lighthouse Notes</title>
<style>body{margin:0;font:17px/1.6 "DejaVu Serif",serif;background:#f6f1e6;color:#1d2a44}
header{background:#1d2f55;color:#fff;padding:14px 28px}h1{margin:0;font-size:28px}main{padding:8px 28px}
a{color:#a3212b}</style></head><body><header><h1>Lighthouse Notes</h1>A small local site served from 127.0.0.1
</header><main><h2>The keepers' log</h2><p>Every evening at dusk the lamp was lit and the log written up: wind,
sea state, passing ships. These pages collect a few of those entries.</p><h2>Recent entries</h2><p>
<a href="#">North-easterly, heavy swell</a> &middot; <a href="#">Fog signal tested</a> &middot;
<a href="#">Supply boat delayed</a></p><p>Open several of them side by side, tile the windows, and step through
them with the tabs.</p></main></body></html>)";

// The README's picture: the welcome page and a local site tiled side by side, the site's
// window active.
bool readmeShot(const QString &data, const QString &picture)
{
    QTcpServer site;
    if (!site.listen(QHostAddress::LocalHost))
        return false;
    // Every waiting connection gets its own handler, so clients that connect together are each
    // served.
    QObject::connect(&site, &QTcpServer::newConnection, [&site] {
        while (QTcpSocket *socket = site.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                // Replies only to a chunk that contains the blank line ending the request headers;
                // other chunks are read and dropped.
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                // Content-Length is the page's size in bytes, and the socket is closed after the
                // write, so one request gets one reply.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                              "Content-Length: " + QByteArray::number(LighthousePage.size()) + "\r\n\r\n" + LighthousePage);
                socket->disconnectFromHost();
            });
            // Each socket frees itself once it disconnects.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    QTemporaryDir folder;
    if (!folder.isValid() || !copyTree(data, folder.path()))
        return false;
    // The program is declared after the server and the folder, so it is destroyed first, while the
    // site still runs and the copied files still exist.
    const auto program
        = startTiled(folder.path(), QUrl::fromLocalFile(folder.filePath(QStringLiteral("Help/Welcome.htm"))).toString(),
                     QStringLiteral("http://127.0.0.1:%1/").arg(site.serverPort()), 1200);
    if (!program)
        return false;
    TKavimo1 &frame = *program->frame();
    // The caption matches the site's page title, which makes its window the active one in the
    // picture.
    frame.ShowWindowByCaption(QStringLiteral("Lighthouse Notes"));
    settle();
    return save(&frame, picture);
}

} // namespace

int main(int argc, char *argv[])
{
    KavimoProgram::prepareEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavimo"));
    if (argc != 2 && argc != 3) {
        QTextStream(stderr) << "usage: kavimo_helpshots DATA_FOLDER [README_PICTURE]" << Qt::endl;
        return 2;
    }
    const QString data = QString::fromLocal8Bit(argv[1]);
    // The README picture uses its own copy of the data and its own program; if it fails, no manual
    // pictures are taken.
    if (argc == 3 && !readmeShot(data, QString::fromLocal8Bit(argv[2])))
        return 1;
    // Pictures go into the given data folder, not the temporary copy, so they remain after the
    // copy is deleted.
    const QString images = data + QStringLiteral("/Help/images");
    QTemporaryDir folder;
    if (!folder.isValid() || !copyTree(data, folder.path()))
        return 1;

    const auto page = [&](const char *name) {
        return QUrl::fromLocalFile(folder.filePath(QStringLiteral("Help/") + QLatin1String(name))).toString();
    };
    const auto program = startTiled(folder.path(), page("Index.htm"), page("displaying_web_page_history.htm"), 1080);
    if (!program)
        return 1;
    TKavimo1 &frame = *program->frame();
    frame.AdvOfficePager1->setCurrentIndex(0); // the Web Pages tiles
    settle();
    // Each later save is written as save(...) && ok, so it still runs after an earlier one fails
    // while the failure is kept.
    bool ok = save(&frame, images + QStringLiteral("/main_window.png"));

    TChildWin1 *browser = frame.browserWindows().constFirst();
    frame.action(QStringLiteral("Cascade1"))->trigger();
    // The first browser window is resized through its parent widget after cascading, and that
    // parent is what gets saved.
    browser->parentWidget()->resize(760, 300);
    settle();
    ok = save(browser->parentWidget(), images + QStringLiteral("/browser_window.png")) && ok;

    // The dialog is looked up before its action is triggered, so it must already be a child of the
    // frame.
    auto *settings = frame.findChild<TSetConf1 *>();
    frame.action(QStringLiteral("SetColors1"))->trigger();
    settle(500);
    ok = save(settings, images + QStringLiteral("/set_colors.png")) && ok;
    settings->PageControl1->setCurrentWidget(settings->OptionsPage);
    settle(500);
    ok = save(settings, images + QStringLiteral("/set_options.png")) && ok;
    // reject() closes the dialog before the next one is opened.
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
    // Runs the Find button's handler, then types "list" into the index box.
    help->TFindBtnClick();
    help->CMBINDEX->setEditText(QStringLiteral("list"));
    // A non-empty title means the help browser has loaded a page; settle() then gives it time to
    // draw.
    waitFor([&] { return !help->WebBrowser1->title().isEmpty(); });
    settle();
    ok = save(help, images + QStringLiteral("/help_window.png")) && ok;
    // Exits with 0 only if every picture was saved.
    return ok ? 0 : 1;
}
