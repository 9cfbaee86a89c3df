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

    explicit BrowserControl(QWidget *parent = nullptr) : QWidget(parent) {}

    // Starts loading the page at address; completion is reported by the signals.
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

    // Sets the pages goHome and goSearch load.
    void setHomeAndSearch(const QUrl &home, const QUrl &search)
    {
        m_home = home;
        m_search = search;
    }

signals:
    // The page's title changed; locationName() holds the new one.
    void titleChanged();
    // A navigation completed; locationName() and locationURL() describe the page.
    void navigateComplete();
    // The document finished loading.
    void documentComplete();
    // The page asked for a new window showing address.
    void newWindowRequested(const QString &address);

protected:
    QUrl m_home;
    QUrl m_search;
};
