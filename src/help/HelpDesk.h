#pragma once

#include <QObject>
#include <QPointer>

class KavimoFrame;
class QWebEngineProfile;
class THelpWin1;
class Settings;

// The one way into help: shows a page of the Help folder in the help window, making the
// window when there is none and loading the page into it when there is.
class HelpDesk : public QObject
{
    Q_OBJECT

public:
    // The help window opens over frameWindow, which owns the desk.
    HelpDesk(KavimoFrame &frame, Settings &settings, QWidget *frameWindow);
    ~HelpDesk() override;

    // HelpPagePath becomes the page called page in the Help folder, and the help window
    // shows it. A name the folder has not is answered with the table of contents.
    void ShowHelpPage(const QString &page);

    // The help window while it is open, else null.
    THelpWin1 *helpWindow() const;

private:
    QWebEngineProfile *profile();

    KavimoFrame &m_frame;
    Settings &m_settings;
    QWidget *m_frameWindow;
    QWebEngineProfile *m_profile = nullptr;
    QPointer<THelpWin1> m_window;
};
