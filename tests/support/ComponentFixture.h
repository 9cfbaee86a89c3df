#pragma once

#include "FakeBrowserControl.h"
#include "FakeFrame.h"
#include "ScriptedPrompter.h"
#include "settings/store/Settings.h"
#include "browser/TChildWin1.h"
#include "browser/Workspace.h"

#include <QTemporaryDir>

// What a component of the frame stands on in a test: a temporary program folder, a
// frame that records what it is asked, the settings object, a scripted prompter and a
// workspace whose browser windows load nothing. Pages the component opens open in the
// workspace.
struct ComponentFixture
{
    QTemporaryDir dir;
    FakeFrame frame;
    Settings settings;
    ScriptedPrompter prompter;
    Workspace workspace{frame, settings, prompter, [] { return new FakeBrowserControl; }};

    ComponentFixture()
    {
        settings.ProgramFolder = dir.path();
        frame.onOpen = [this](const QString &url, OpenHow how) { return workspace.OpenWebPage(url, how); };
        frame.windows = [this] { return workspace.browserWindows(); };
        workspace.resize(800, 600);
        workspace.show();
    }

    // A new window that has loaded the page title at address (no title: still loading).
    TChildWin1 *open(const QString &title, const QString &address)
    {
        workspace.OpenWebPage(address);
        TChildWin1 *window = workspace.browserWindows().constLast();
        if (!title.isEmpty())
            qobject_cast<FakeBrowserControl *>(window->control())->load(title, address);
        return window;
    }
};
