#pragma once

#include "browser/BrowserControl.h"

#include <QMetaEnum>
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
    bool back = false;    // what canGoBack() answers
    bool forward = false; // what canGoForward() answers
    bool loading = false;
    int matches = 0;      // what findText() reports

    void navigate(const QUrl &url) override { calls << QStringLiteral("navigate ") + url.toString(); }
    void goBack() override { calls << QStringLiteral("back"); }
    void goForward() override { calls << QStringLiteral("forward"); }
    void goHome() override { calls << QStringLiteral("home ") + m_home.toString(); }
    void goSearch() override { calls << QStringLiteral("search ") + m_search.toString(); }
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
    bool canGoBack() const override { return back; }
    bool canGoForward() const override { return forward; }
    bool isLoading() const override { return loading; }
    void answerPermission(const QUrl &site, Permission permission, bool allow) override
    {
        calls << QStringLiteral("%1 %2 to %3")
                     .arg(allow ? QStringLiteral("allow") : QStringLiteral("deny"),
                          QLatin1String(QMetaEnum::fromType<Permission>().valueToKey(int(permission))),
                          site.toString());
    }
    void findText(const QString &text, bool backward, FindCallback done) override
    {
        calls << QStringLiteral("find ") + text + (backward ? QStringLiteral(" backward") : QString());
        if (done)
            done(matches, matches > 0 ? 1 : 0);
    }

    // Plays a load that has started and come percent of the way.
    void startLoading(int percent)
    {
        loading = true;
        emit loadingChanged(true);
        emit loadProgress(percent);
    }

    // Plays a change of where Back and Next can go.
    void setHistory(bool canBack, bool canForward)
    {
        back = canBack;
        forward = canForward;
        emit historyChanged();
    }

    // Plays the page asking for a window of its own; the control that was handed the
    // request records it as "adopt <address>". Null when the request was refused.
    FakeBrowserControl *requestWindow(const QString &pageAddress, bool userInitiated)
    {
        auto *control = qobject_cast<FakeBrowserControl *>(openWindow(QUrl(pageAddress), userInitiated));
        if (control)
            control->calls << QStringLiteral("adopt ") + pageAddress;
        return control;
    }

    // Plays the page changing its title.
    void changeTitle(const QString &pageTitle)
    {
        title = pageTitle;
        emit titleChanged();
    }

    // Plays a completed load of a page.
    void load(const QString &pageTitle, const QString &pageAddress)
    {
        if (loading) {
            loading = false;
            emit loadingChanged(false);
        }
        title = pageTitle;
        address = pageAddress;
        emit titleChanged();
        emit navigateComplete();
        emit documentComplete();
        emit loadFinished(true, QString());
    }

    // The address of the last navigate() asked of it, or an empty string.
    QString lastNavigation() const
    {
        for (qsizetype i = calls.size() - 1; i >= 0; --i) {
            if (calls.at(i).startsWith(QLatin1String("navigate ")))
                return calls.at(i).mid(9);
        }
        return QString();
    }

    // Plays the end of the load of what navigate() asked last: the page when ok,
    // otherwise a failure that leaves no page.
    void finishNavigation(bool ok)
    {
        const QString wanted = lastNavigation();
        if (ok) {
            load(wanted, wanted);
            return;
        }
        loading = false;
        emit loadingChanged(false);
        emit navigateComplete();
        emit loadFinished(false, QStringLiteral("refused"));
    }
};
