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

    // The help window shows the page called page in the Help folder. A name the folder
    // has not is answered with the table of contents.
    void ShowHelpPage(const QString &page);
    // The path of the page last asked for, in the Help folder; empty before the first.
    QString pagePath() const { return m_pagePath; }

    // The help window while it is open, else null.
    THelpWin1 *helpWindow() const;

private:
    QWebEngineProfile *profile();

    KavimoFrame &m_frame;
    Settings &m_settings;
    QWidget *m_frameWindow;
    QWebEngineProfile *m_profile = nullptr;
    QPointer<THelpWin1> m_window;
    QString m_pagePath;
};
