// Kavimo over a program folder with five windows arranged as SessionScene says, for
// tst_Session to kill. Arguments: the program folder, then the five addresses. It prints
// "ready" once the journal holds the windows as arranged.

#include "SessionScene.h"
#include "ScriptedPrompter.h"
#include "app/KavimoProgram.h"
#include "app/TKavimo1.h"
#include "browser/OpenPagesModel.h"
#include "browser/TChildWin1.h"
#include "session/SessionKeeper.h"
#include "session/store/SessionFile.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    KavimoProgram::prepareEngine();
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 1 + SessionScene::Windows)
        return 2;
    ScriptedPrompter prompter;
    KavimoProgram::Seams seams;
    seams.prompter = &prompter;
    seams.offTheRecord = true;
    KavimoProgram program(arguments.at(0), seams);
    if (!program.start(arguments.mid(1)))
        return 3;
    TKavimo1 &frame = *program.frame();
    Workspace &workspace = *frame.workspace();

    // Once every page has come: the windows are arranged, then the journal is waited for.
    QTimer poll;
    bool arranged = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QList<TChildWin1 *> windows = workspace.pages()->windows();
        if (!arranged) {
            if (windows.size() != SessionScene::Windows)
                return;
            for (TChildWin1 *window : windows) {
                if (!window->hasPage())
                    return;
            }
            for (int i = 0; i < windows.size(); ++i)
                windows[i]->parentWidget()->setGeometry(SessionScene::place(i));
            static_cast<QMdiSubWindow *>(windows[SessionScene::Minimized]->parentWidget())->showMinimized();
            static_cast<QMdiSubWindow *>(windows[SessionScene::Maximized]->parentWidget())->showMaximized();
            workspace.pages()->moveRow(QModelIndex(), SessionScene::MovedToFront, QModelIndex(), 0);
            workspace.MdiArea->setActiveSubWindow(
                static_cast<QMdiSubWindow *>(workspace.pages()->window(SessionScene::ActiveTile)->parentWidget()));
            arranged = true;
            return;
        }
        Session written;
        if (SessionFile(arguments.at(0)).read(written) == SessionFile::State::Read
            && written == frame.session()->snapshot()) {
            poll.stop();
            std::puts("ready");
            std::fflush(stdout);
        }
    });
    poll.start(100);
    return app.exec();
}
