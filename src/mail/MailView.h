#pragma once

#include "mail/store/MailMessage.h"

#include <QUrl>
#include <QWebEngineView>
#include <memory>

class QWebEngineProfile;
class MailContent;
class MailRequestGuard;

// The browser of the mail window's message panel. A message comes from a stranger, so
// it is shown on a page of its own: an off-the-record profile, no JavaScript, no file:
// URLs, nothing fetched but the message's own parts ("cid:") unless the user allows
// remote content for the message shown, and links opened elsewhere only when clicked,
// never followed in place. The message is served by a scheme handler of this view, so
// its size has no limit and the page gets no access to anything else.
class MailView : public QWebEngineView
{
    Q_OBJECT

public:
    // Registers the view's URL schemes; call before the application object exists.
    static void registerSchemes();

    explicit MailView(QWidget *parent = nullptr);
    ~MailView() override;

    // Shows text, the message's last text part (HTML, or plain text shown as such),
    // with the message's parts at hand for "cid:" links. Remote content is blocked.
    void showMessage(const MailMessage &message, const QString &text, bool html);
    void clear();
    // Lets the message shown load what it asks of the network, and shows it again.
    void allowRemoteContent();
    // The message shown asked for something of the network, and it was not fetched.
    bool remoteContentBlocked() const;

signals:
    // The user clicked a link of the message.
    void linkClicked(const QUrl &url);
    // The message shown asked for remote content, which was blocked.
    void remoteContentWasBlocked();

private:
    QWebEngineProfile *m_profile;
    std::shared_ptr<MailContent> m_content;
    MailRequestGuard *m_guard;
};
