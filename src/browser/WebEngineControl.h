#pragma once

#include "browser/BrowserControl.h"

#include <QList>
#include <utility>

class QPrinter;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// The browser control on Qt WebEngine: one view over a page of the shared profile.
class WebEngineControl : public BrowserControl
{
    Q_OBJECT

public:
    explicit WebEngineControl(QWebEngineProfile *profile, QWidget *parent = nullptr);
    ~WebEngineControl() override;

    void navigate(const QUrl &address) override;
    void goBack() override;
    void goForward() override;
    void goHome() override;
    void goSearch() override;
    void reload() override;
    void exec(Command command) override;
    void savePage(const QString &path, SaveCallback done) override;
    void queryProperties(QueryCallback done) override;
    QString locationName() const override;
    QString locationURL() const override;
    QImage picture() override;
    void takePicture(PictureCallback done) override;
    void whenPainted(std::function<void()> done) override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    bool isLoading() const override;
    void findText(const QString &text, bool backward, FindCallback done) override;
    void answerPermission(const QUrl &site, Permission permission, bool allow) override;
    void checkMayRest(std::function<void(bool may)> done) override;
    bool setRest(Rest rest) override;
    QByteArray saveHistory() const override;
    bool restoreHistory(const QByteArray &saved) override;

    QWebEngineView *view() const { return m_view; }

private:
    void print();
    // Shows a new page of profile in the view and follows what it reports.
    void startPage(QWebEngineProfile *profile);
    // True when the page may load the local file at address itself; otherwise the file
    // is loaded in a fresh page a moment later.
    bool loadsLocalInPlace(const QUrl &address);
    // Loads address in a fresh page that no other page can reach; the page before goes.
    void loadInFreshPage(const QUrl &address);
    // The page no longer waits for an answer to its request (to all of its requests).
    void cancelPermissionRequest(const QUrl &site, Permission permission);
    void cancelPermissionRequests();

    QWebEngineView *m_view;
    QWebEnginePage *m_page = nullptr;
    QPrinter *m_printer = nullptr;
    bool m_loading = false;
    // The page opened another page or was opened by one: either can script the other
    // when they share an origin.
    bool m_linked = false;
    // The page's permission requests not answered yet.
    QList<std::pair<QUrl, Permission>> m_waitingPermissions;
};
