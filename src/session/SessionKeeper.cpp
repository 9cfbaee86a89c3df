/*
 * Records the layout of the browser windows in the session journal and brings it back at start-up.
 * Page-model changes, finished navigations, window activation and sub-window moves, resizes and
 * state changes all call changed(). changed() starts a one-shot delay whose timeout posts a
 * snapshot() to the SessionWriter thread. The event filter also keeps each sub-window's last
 * normal rectangle in m_normalPlaces, which snapshot() uses so that a maximised window is saved
 * with its real place. Nothing is journaled until restoreAtStart() runs, and nothing after
 * markClean().
 */
#include "session/SessionKeeper.h"

#include "browser/OpenPagesModel.h"
#include "browser/TChildWin1.h"
#include "browser/Workspace.h"
#include "browser/BrowserControl.h"
#include "common/Prompter.h"
#include "session/store/SessionWriter.h"
#include "settings/store/Settings.h"

#include <QChildEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

const QString SessionKeeper::ResumeListRunOption = QStringLiteral("ResumeListRun");

SessionKeeper::SessionKeeper(Workspace &workspace, Settings &settings, Prompter &prompter, const QString &folder,
                             QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_file(folder)
    , m_writer(new SessionWriter(m_file, this))
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(JournalDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &SessionKeeper::writeJournal);
    // A failure is reported at most once per run; failures while the folder itself is missing or
    // read-only are not reported here.
    connect(m_writer, &SessionWriter::writeFailed, this, [this, folder](const QString &error) {
        // Told once; a data folder that cannot be written at all was told at start-up.
        const QFileInfo where(folder);
        if (m_toldFailure || !where.isDir() || !where.isWritable())
            return;
        m_toldFailure = true;
        m_prompter.error(QStringLiteral("The open windows could not be saved to %1: %2")
                             .arg(QDir::toNativeSeparators(m_file.path()), error));
    });

    OpenPagesModel *pages = m_workspace.pages();
    // New windows get their navigation hooked as they join the model, and the new rows themselves
    // count as a change.
    connect(pages, &QAbstractItemModel::rowsInserted, this, [this, pages](const QModelIndex &, int first, int last) {
        for (int row = first; row <= last; ++row) {
            // A window's address changes with each page it shows, its title or not.
            connect(pages->window(row)->control(), &BrowserControl::navigateComplete, this, &SessionKeeper::changed);
        }
        changed();
    });
    connect(pages, &QAbstractItemModel::rowsRemoved, this, &SessionKeeper::changed);
    connect(pages, &QAbstractItemModel::rowsMoved, this, &SessionKeeper::changed);
    connect(pages, &QAbstractItemModel::dataChanged, this, &SessionKeeper::changed);
    // Which window is active is part of the journal.
    connect(m_workspace.MdiArea, &QMdiArea::subWindowActivated, this, &SessionKeeper::changed);
    // Windows are followed from the moment they join the area, before they are placed.
    m_workspace.MdiArea->viewport()->installEventFilter(this);
}

SessionKeeper::~SessionKeeper() = default;

void SessionKeeper::changed()
{
    // Changes are ignored before restoreAtStart() and after markClean(), and a running timer is
    // left alone.
    if (m_journaling && !m_delay.isActive())
        m_delay.start();
}

void SessionKeeper::follow(QObject *child)
{
    // The filter sees every widget that joins the viewport; the event switch below acts only on
    // sub-windows.
    child->installEventFilter(this);
    // Dropping the entry stops a later window made at the same address from taking over a stale
    // place.
    connect(child, &QObject::destroyed, this, [this, child] { m_normalPlaces.remove(static_cast<QMdiSubWindow *>(child)); });
}

bool SessionKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_workspace.MdiArea->viewport()) {
        // A window joins the area while it is being made: what kind of window it is
        // can only be told once it is made.
        if (event->type() == QEvent::ChildAdded)
            if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
                follow(child);
        // Returning false lets the area handle the child as usual.
        return false;
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched)) {
            // While a window is maximised its geometry is the whole area, so only normal-state
            // rectangles are kept; a maximise after a move keeps the rectangle from before.
            if (!sub->isMaximized() && !sub->isMinimized())
                m_normalPlaces.insert(sub, sub->geometry());
            changed();
        }
        break;
    default:
        break;
    }
    // Events are only watched, never consumed.
    return false;
}

Session SessionKeeper::snapshot() const
{
    Session session;
    const TChildWin1 *active = m_workspace.activeBrowserWindow();
    for (TChildWin1 *window : m_workspace.pages()->windows()) {
        const auto *sub = qobject_cast<const QMdiSubWindow *>(window->parentWidget());
        if (!sub)
            continue; // not in the area yet
        // active counts only the windows written so far: if the first window is skipped and the
        // second is active, active is 0.
        if (window == active)
            session.active = int(session.windows.size());
        // The current geometry is used for a window that has not moved, resized or changed state
        // since it was followed.
        session.windows.append({window->address(), window->caption(), m_normalPlaces.value(sub, sub->geometry()),
                                sub->isMaximized(), sub->isMinimized(), window->Tag == TChildWin1::ListRunTag});
    }
    session.listRun = m_listRun;
    return session;
}

void SessionKeeper::writeJournal()
{
    // Stopping the delay keeps a pending timeout from writing the same state again.
    m_delay.stop();
    m_writer->post(SessionFile::serialise(snapshot()));
}

void SessionKeeper::markClean()
{
    // A second call returns at once, as does a call before restoreAtStart() turned journaling on.
    if (!m_journaling)
        return;
    m_journaling = false;
    m_delay.stop();
    Session session = snapshot();
    session.clean = true;
    m_writer->post(SessionFile::serialise(session));
    // This blocks until the writer thread has written this last journal.
    m_writer->finish();
}

void SessionKeeper::setListRun(const QString &state)
{
    // An unchanged state does not start the delay.
    if (state == m_listRun)
        return;
    m_listRun = state;
    changed();
}

bool SessionKeeper::restoreAtStart()
{
    Session last;
    const SessionFile::State state = m_file.read(last);
    // Journaling starts even when nothing is restored, and changed() has the current windows
    // replace the journal just read after the delay.
    m_journaling = true;
    changed();
    if (state == SessionFile::State::Damaged) {
        // Told once the frame is up, not behind the splash.
        QTimer::singleShot(0, this, [this] {
            m_prompter.error(QStringLiteral("The record of the last session's windows, %1, is damaged: its windows "
                                            "cannot be restored.")
                                 .arg(QDir::toNativeSeparators(m_file.path())));
        });
        return false;
    }
    // The list run is kept before the empty check, so it is found even when the last session had
    // no windows.
    m_lastListRun = last.listRun;
    if (last.windows.isEmpty())
        return false;
    bool open = m_settings.boolOption(SessionFile::RestoreOption, false);
    // A list run set to go on restarts by itself, on a screen nobody may be at to answer.
    const bool runResumes = (m_runResumes && m_runResumes())
        || (!last.listRun.isEmpty() && m_settings.boolOption(ResumeListRunOption, false));
    // A clean end, the always-restore option or a resuming run each skip the question; in the last
    // case windows are restored only when the option asks for it.
    if (!open && !last.clean && !runResumes) {
        const qsizetype n = last.windows.size();
        const QString question = n == 1
            ? QStringLiteral("Kavimo did not close properly. Restore the window of the last session?")
            : QStringLiteral("Kavimo did not close properly. Restore the %1 windows of the last session?").arg(n);
        emit aboutToAsk();
        // Index 0 is Restore; any other answer starts fresh.
        open = m_prompter.choose(question, {QStringLiteral("Restore"), QStringLiteral("Start fresh")}) == 0;
    }
    if (open)
        restore(last);
    return open;
}

void SessionKeeper::restore(const Session &session)
{
    // QPointer lets the deferred step skip a window closed in the meantime. The list stays in step
    // with session.windows by index.
    QList<QPointer<TChildWin1>> windows;
    for (const SessionWindow &saved : session.windows)
        windows << m_workspace.OpenWebPage(saved.address, OpenHow::NewWindow);
    // In their places once the area has placed them as new windows.
    QTimer::singleShot(0, this, [this, windows, session] {
        QMdiSubWindow *active = nullptr;
        QMdiSubWindow *maximized = nullptr;
        for (int i = 0; i < windows.size(); ++i) {
            if (!windows[i])
                continue;
            auto *sub = qobject_cast<QMdiSubWindow *>(windows[i]->parentWidget());
            const SessionWindow &saved = session.windows[i];
            // The window is set back to normal first, so the saved rectangle applies to the normal
            // state and not to a maximised one.
            sub->showNormal();
            if (saved.place.isValid())
                sub->setGeometry(saved.place);
            // The window is minimised after it is placed, so restoring it later brings back the
            // saved rectangle.
            if (saved.minimized)
                sub->showMinimized();
            if (saved.maximized)
                maximized = sub;
            // session.active indexes the same list, so it matches i.
            if (i == session.active)
                active = sub;
        }
        // Maximised last: the area would otherwise pass the maximised state on to the
        // windows placed after it.
        if (maximized)
            maximized->showMaximized();
        if (active)
            m_workspace.MdiArea->setActiveSubWindow(active);
    });
}
