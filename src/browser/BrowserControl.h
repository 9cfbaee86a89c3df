#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

// What the program asks of an embedded web browser: navigation, the document
// commands, the page's title and address, and three events. A browser window gets its
// control from a factory, so tests can hand it another one.
class BrowserControl : public QWidget
{
    Q_OBJECT

public:
    // Document commands run on the current page.
    enum class Command { Print, Cut, Copy, Paste, Stop };

    // What a page may ask the user to let it use.
    enum class Permission {
        Notifications,
        Location,
        Camera,
        Microphone,
        CameraAndMicrophone,
        ScreenCapture,
        ScreenAndAudioCapture,
        MouseLock,
    };
    Q_ENUM(Permission)

    // How far a page rests while nobody can see it: frozen (no scripts, no timers, no
    // painting) or discarded (its renderer memory given back; it loads again on waking).
    enum class Rest { Awake, Frozen, Discarded };

    // What the Properties command shows.
    struct Properties
    {
        QString title;
        QString address;
        qint64 size = -1; // bytes of the document, -1 when unknown
        QString type;     // MIME type of the document
    };

    using QueryCallback = std::function<void(const Properties &)>;
    using SaveCallback = std::function<void(bool ok)>;
    // How many places of the page match, and which of them (1-based) is now shown.
    using FindCallback = std::function<void(int matches, int active)>;
    // Who opens the windows a page asks for: given the address and whether the user
    // asked for it (a click or a key on the page), it returns the control of the new
    // window, which then shows the page as the page's own new window; null refuses.
    using WindowOpener = std::function<BrowserControl *(const QUrl &address, bool userInitiated)>;

    explicit BrowserControl(QWidget *parent = nullptr) : QWidget(parent) {}

    // Starts loading the page at address; completion is reported by the signals. An
    // address the program does not open is refused (addressRefused()).
    virtual void navigate(const QUrl &address) = 0;
    // One step back or forward in the control's own history; nothing when there is none.
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    // Loads the control's home or search page.
    virtual void goHome() = 0;
    virtual void goSearch() = 0;
    // Loads the current page again.
    virtual void reload() = 0;
    // Runs a document command on the current page; failures are ignored.
    virtual void exec(Command command) = 0;
    // Saves the current page to path (HTML or MHTML by its suffix) and reports the result.
    virtual void savePage(const QString &path, SaveCallback done) = 0;
    // Collects the page's properties and hands them to done.
    virtual void queryProperties(QueryCallback done) = 0;
    // The title of the current page (its address while it has none).
    virtual QString locationName() const = 0;
    // The full address of the current page.
    virtual QString locationURL() const = 0;
    // A picture of the page as it is shown.
    virtual QImage picture() = 0;
    using PictureCallback = std::function<void(const QImage &picture)>;
    // A picture of the page as it is shown without the page's scroll bars, handed to
    // done at once or once the control has measured them; not at all when the control
    // is gone by then.
    virtual void takePicture(PictureCallback done) { done(picture()); }
    // Calls done once the page loaded last has been drawn on the screen at least once
    // (not at all when the control is gone by then). A control that draws as it loads
    // calls it at once.
    virtual void whenPainted(std::function<void()> done) { done(); }
    // True when goBack (goForward) has a page to go to; historyChanged() tells when
    // that may have changed.
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    // True from the start of a load until it finished or stopped.
    virtual bool isLoading() const = 0;
    // Shows the next (backward: previous) place of the page that holds text and reports
    // the matches; an empty text ends the search and clears what it marked.
    virtual void findText(const QString &text, bool backward, FindCallback done) = 0;

    // The control's pages, back and forward, as bytes that restoreHistory() takes back;
    // empty from a control that keeps no history.
    virtual QByteArray saveHistory() const { return {}; }
    // Shows the current page of a history saveHistory() gave, with its back and forward
    // pages; false when it could not, and nothing was loaded.
    virtual bool restoreHistory(const QByteArray &saved)
    {
        Q_UNUSED(saved);
        return false;
    }

    // Answers a permissionRequested() of the page of site: the page may use permission
    // (allow) or not.
    virtual void answerPermission(const QUrl &site, Permission permission, bool allow) = 0;

    // Hands done whether the page may rest now: not while it makes a sound or plays a
    // media element, nor while one of its forms is being typed into.
    virtual void checkMayRest(std::function<void(bool may)> done) { done(true); }
    // Puts the page to rest or wakes it; false when the page cannot rest that way now
    // (it stays as it was).
    virtual bool setRest(Rest rest)
    {
        if (m_rest != rest) {
            m_rest = rest;
            emit restChanged();
        }
        return true;
    }
    Rest rest() const { return m_rest; }

    void setWindowOpener(WindowOpener opener) { m_windowOpener = std::move(opener); }

    // The pages goHome and goSearch load.
    void setHomePage(const QUrl &home) { m_home = home; }
    void setSearchPage(const QUrl &search) { m_search = search; }
    QUrl homePage() const { return m_home; }
    QUrl searchPage() const { return m_search; }

signals:
    // The page's title changed; locationName() holds the new one.
    void titleChanged();
    // A navigation completed; locationName() and locationURL() describe the page.
    void navigateComplete();
    // The document finished loading.
    void documentComplete();
    // A load started or ended (loading: isLoading()).
    void loadingChanged(bool loading);
    // A load ended: ok when the page arrived; otherwise it could not be loaded, error
    // says why, and the control shows an error page of its own. A load stopped, or
    // given up for another, does not end this way.
    void loadFinished(bool ok, const QString &error);
    // How far the current load has come, 0 to 100.
    void loadProgress(int percent);
    // canGoBack() or canGoForward() may have changed.
    void historyChanged();
    // navigate() was asked for an address the program does not open; nothing loaded.
    void addressRefused(const QUrl &address);
    // What the control was asked to show before it showed any page was a file to keep
    // (a download); it has no page to show.
    void downloadInsteadOfPage();
    // The page of site asks to use permission and waits for answerPermission().
    void permissionRequested(const QUrl &site, BrowserControl::Permission permission);
    // The page no longer waits for an answer to that request.
    void permissionRequestCanceled(const QUrl &site, BrowserControl::Permission permission);
    // rest() changed.
    void restChanged();

protected:
    // The control of the window that is to show address for this page, or null.
    BrowserControl *openWindow(const QUrl &address, bool userInitiated)
    {
        return m_windowOpener ? m_windowOpener(address, userInitiated) : nullptr;
    }

    QUrl m_home;
    QUrl m_search;
    Rest m_rest = Rest::Awake;

private:
    WindowOpener m_windowOpener;
};
