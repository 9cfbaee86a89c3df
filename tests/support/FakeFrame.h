#pragma once

#include "browser/KavimoFrame.h"
#include "panel/store/ShortcutFile.h"

#include <QAction>
#include <QHash>
#include <QStringList>

// A frame that records what the components ask of it. It has the actions they bind,
// made on demand; a Workspace can be set to receive the opened pages.
class FakeFrame : public KavimoFrame
{
public:
    QStringList opened;      // addresses handed to OpenWebPage
    QStringList shownByCaption;
    QStringList helpPages;
    QString homePage;        // what setHomePage was last given
    int colourSchemes = 0;   // calls of ApplyColourScheme
    int buttonLoads = 0;     // calls of LoadWebButtons
    ShownPage shown;         // what currentPage answers
    // Also called for each OpenWebPage; what it returns is the window opened.
    std::function<TChildWin1 *(const QString &, OpenHow)> onOpen;
    std::function<QList<TChildWin1 *>()> windows;

    TChildWin1 *OpenWebPage(const QString &URL, OpenHow how = OpenHow::AsSwitched) override
    {
        opened << URL;
        return onOpen ? onOpen(URL, how) : nullptr;
    }
    ShownPage currentPage() const override { return shown; }
    void setHomePage(const QString &address) override { homePage = address; }
    bool ShowWindowByCaption(const QString &Text) override
    {
        shownByCaption << Text;
        return false;
    }
    void ShowHelpPage(const QString &page) override { helpPages << page; }
    void ApplyColourScheme() override { ++colourSchemes; }
    QList<TChildWin1 *> browserWindows() const override { return windows ? windows() : QList<TChildWin1 *>(); }
    bool LoadWebButtons() override
    {
        ++buttonLoads;
        return true;
    }
    bool ReadShortcutURL(const QString &FileName, QString &URL) override
    {
        return ShortcutFile::ReadShortcutURL(FileName, URL);
    }
    QAction *action(const QString &name) const override
    {
        QAction *&action = m_actions[name];
        if (!action) {
            action = new QAction(name, &m_owner);
            action->setObjectName(name);
            action->setEnabled(false);
        }
        return action;
    }

private:
    mutable QObject m_owner;
    mutable QHash<QString, QAction *> m_actions;
};
