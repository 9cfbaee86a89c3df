#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

// One browser window as the journal keeps it.
struct SessionWindow
{
    QString address;
    QString title;
    QRect place; // in the window area, as it is when neither maximised nor minimised
    bool maximized = false;
    bool minimized = false;
    bool listRun = false; // the window a list run shows its pages in

    bool operator==(const SessionWindow &) const = default;
};

// The open windows of a session, in the order of their tabs.
struct Session
{
    QList<SessionWindow> windows;
    int active = -1;   // the row of the active window, -1 for none
    QString listRun;   // what a running list run keeps to go on with; empty when none runs
    bool clean = false; // the program ended normally after writing it

    bool operator==(const Session &) const = default;
};

// The session journal: Session.json in the data folder, rewritten whole and atomically
// each time, so that a crash leaves the last whole version. JSON, so that a file cut
// short (a full disk, a copy broken off) is told from a whole one.
class SessionFile
{
public:
    static const QString FileName;
    // The option of the program's settings file: every start opens the windows of the
    // last session in place of the start pages.
    static const QString RestoreOption;

    explicit SessionFile(const QString &folder);

    QString path() const { return m_path; }

    enum class State { Missing, Read, Damaged };
    // Reads the journal into session; a damaged file leaves session empty.
    State read(Session &session) const;

    static QByteArray serialise(const Session &session);
    // False, and session left empty, when bytes are not a whole journal.
    static bool parse(const QByteArray &bytes, Session &session);
    // Replaces the file with bytes atomically; false with error set when it could not,
    // and the file before is left whole.
    bool write(const QByteArray &bytes, QString *error = nullptr) const;

private:
    QString m_path;
};
