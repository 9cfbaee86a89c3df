#pragma once

#include "browser/BrowserControl.h"

#include <QStringList>

// A browser control that loads nothing: it records what it was asked to do, for tests
// where the real engine would add only time.
class FakeBrowserControl : public BrowserControl
{
    Q_OBJECT

public:
    using BrowserControl::BrowserControl;

    QStringList calls;
    QString title;
    QString address;
    QImage shown; // what picture() gives: the page as it is shown

    void navigate(const QUrl &url) override { calls << QStringLiteral("navigate ") + url.toString(); }
    void goBack() override { calls << QStringLiteral("back"); }
    void goForward() override { calls << QStringLiteral("forward"); }
    void goHome() override { calls << QStringLiteral("home"); }
    void goSearch() override { calls << QStringLiteral("search"); }
    void reload() override { calls << QStringLiteral("reload"); }
    void exec(Command command) override { calls << QStringLiteral("exec %1").arg(int(command)); }
    void savePage(const QString &path, SaveCallback done) override
    {
        calls << QStringLiteral("save ") + path;
        done(false);
    }
    void queryProperties(QueryCallback done) override { done({title, address, -1, QString()}); }
    QString locationName() const override { return title; }
    QString locationURL() const override { return address; }
    QImage picture() override { return shown; }

    // Plays a completed load of a page.
    void load(const QString &pageTitle, const QString &pageAddress)
    {
        title = pageTitle;
        address = pageAddress;
        emit titleChanged();
        emit navigateComplete();
        emit documentComplete();
    }
};
