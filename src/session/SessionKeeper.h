#pragma once

#include "session/store/SessionFile.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <QTimer>

class Prompter;
class QMdiSubWindow;
class SessionWriter;
class Settings;
class TChildWin1;
class Workspace;

// Keeps the open windows in the session journal, so that a start after a crash, a
// power cut or a kill can bring them back, and restores them at start-up when the
// last session did not end properly (asking first) or when the user always wants them.
class SessionKeeper : public QObject
{
    Q_OBJECT

public:
    // The journal is written this long after the first change it has not written yet:
    // a burst of changes (windows opening, a window dragged) is written once.
    static constexpr int JournalDelayMs = 1000;
    // The option a list run set to go on after a restart keeps in the settings file; a
    // run that does restarts by itself, without the question.
    static const QString ResumeListRunOption;

    SessionKeeper(Workspace &workspace, Settings &settings, Prompter &prompter, const QString &folder,
                  QObject *parent = nullptr);
    ~SessionKeeper() override;

    // At start-up: opens the windows of the last session in their places, when it did not
    // end properly and the user chooses Restore, or when the options say every start
    // does; true when it opened them (the start pages are then not opened). A damaged
    // journal is told and left out. From now on each change of the windows is journaled.
    bool restoreAtStart();
    // At a normal end: the journal is written at once, marked clean; nothing after.
    void markClean();

    // Asked at start-up: true when a list run will go on by itself, so that no question
    // holds up a wall screen nobody may be at.
    void setRunResumes(std::function<bool()> resumes) { m_runResumes = std::move(resumes); }
    // What a running list run keeps in the journal to go on with; empty when none runs.
    void setListRun(const QString &state);
    // The list run of the last session as restoreAtStart() found it.
    QString lastListRun() const { return m_lastListRun; }

    // The open windows as the journal keeps them.
    Session snapshot() const;
    // Writes the journal now, on the writing thread, as the delay would.
    void writeJournal();

signals:
    // The user is about to be asked whether to restore the last session's windows:
    // nothing may stand in front of the question.
    void aboutToAsk();

private:
    void changed();
    void follow(QObject *child);
    void restore(const Session &session);
    bool eventFilter(QObject *watched, QEvent *event) override;

    Workspace &m_workspace;
    Settings &m_settings;
    Prompter &m_prompter;
    SessionFile m_file;
    SessionWriter *m_writer;
    QTimer m_delay;
    // Each window's place while it was last neither maximised nor minimised.
    QHash<const QMdiSubWindow *, QRect> m_normalPlaces;
    QString m_listRun;
    QString m_lastListRun;
    std::function<bool()> m_runResumes;
    bool m_journaling = false;
    bool m_toldFailure = false;
};
