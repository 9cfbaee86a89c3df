#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRect>
#include <QStringList>

class KavimoFrame;
class QAction;
class QMenu;
class TChildWin1;
class Workspace;

// The windows the user closed, last closed first, to be opened again with their back
// and forward pages: the Window menu's "Reopen Closed Window" and its list of the last
// ones closed.
class ClosedWindows : public QObject
{
    Q_OBJECT

public:
    // How many closed windows are kept.
    static constexpr int Kept = 10;

    ClosedWindows(KavimoFrame &frame, Workspace &workspace, QObject *parent = nullptr);

    // The captions of the closed windows, last closed first.
    QStringList captions() const;
    // Opens the closed window at row (0: the last closed) again, in its place and with
    // its history, and takes it off the list; null when there is no such row.
    TChildWin1 *reopen(int row = 0);

private:
    struct Closed
    {
        QString address;
        QString caption;
        QByteArray history;
        QRect place;
    };

    void windowClosing(TChildWin1 *window);
    void fillMenu();
    void updateCommands();

    Workspace &m_workspace;
    QAction *m_reopen;
    QAction *m_list;
    QMenu *m_menu;
    QList<Closed> m_closed;
};
