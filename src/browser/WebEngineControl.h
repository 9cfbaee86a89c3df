#pragma once

#include "browser/BrowserControl.h"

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
    bool canGoBack() const override;
    bool canGoForward() const override;
    bool isLoading() const override;
    void findText(const QString &text, bool backward, FindCallback done) override;

    QWebEngineView *view() const { return m_view; }

private:
    void print();

    QWebEngineView *m_view;
    QWebEnginePage *m_page;
    QPrinter *m_printer = nullptr;
    bool m_loading = false;
};
