#pragma once

#include "browser/BrowserControl.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;
class SitePermissions;
class Settings;

// The small bar over a page that asks the user whether the page's site may use something
// (notifications, location, camera, microphone, the screen, the mouse pointer): Allow or
// Deny. The answer is kept for the site until the program ends, so that the site's next
// request is answered without asking; a request the page withdraws takes its question
// away. Requests wait their turn, one question at a time.
class PermissionBar : public QWidget
{
    Q_OBJECT

public:
    PermissionBar(BrowserControl *control, SitePermissions &answers, QWidget *parent = nullptr);

    // A request of the page: answered at once when the user answered it for the site
    // before, asked otherwise.
    void ask(const QUrl &site, BrowserControl::Permission permission);
    // Answers the question shown, and keeps the answer for its site.
    void allow();
    void deny();
    // Denies every request still waiting, keeping nothing: the window is closing.
    void denyWaiting();
    // The question shown, or an empty string.
    QString question() const;
    // Paints the bar from the colour settings.
    void paintColours(const Settings &settings);

    // The question asked of the user for site and permission.
    static QString questionFor(const QUrl &site, BrowserControl::Permission permission);

signals:
    // The bar shows question, waiting for the user's answer.
    void questionShown(const QString &question);

private:
    void withdraw(const QUrl &site, BrowserControl::Permission permission);
    void answerKept();
    void showFirst();

    struct Request
    {
        QUrl site;
        BrowserControl::Permission permission;
    };

    BrowserControl *m_control;
    SitePermissions &m_answers;
    QList<Request> m_waiting;
    QLabel *m_question;
};
