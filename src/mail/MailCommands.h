#pragma once

#include "mail/TEMail2.h"

#include <QObject>
#include <QPointer>

class KavimoFrame;
class TEMailCfg1;
class TMailAddr1;
class QWidget;
struct KavimoContext;

// The frame's mail commands: the "Mail" toolbar button and "Receive EMail" open the
// mail window in Receive Mode, "Send EMail" in Send Mode, creating it when there is
// none; "EMail Picture" starts a message carrying a page picture. Owns the mail
// accounts window and the address book, which live as long as the program.
class MailCommands : public QObject
{
    Q_OBJECT

public:
    MailCommands(KavimoFrame &frame, KavimoContext &context, QWidget *window);

    // Creates the mail window when none exists and opens it in mode, with picture
    // attached; a window already showing only comes to the front.
    TEMail2 *openMailWindow(TEMail2::Mode mode, const std::optional<TEMail2::Picture> &picture = std::nullopt);

    // "EMail Picture": opens the mail window in Send Mode and attaches the picture of
    // the thumbnail record id as Temp/<its name>.Jpg, with the page title as the text.
    void mailPicture(qint64 id);

    TEMail2 *mailWindow() const;
    // A mail window was shown or active during this run: the tips window then shows the
    // mail window's start-up tips.
    bool mailWindowSeen() const { return m_mailWindowSeen; }
    TEMailCfg1 *accountsWindow() const { return m_accountsWindow; }
    TMailAddr1 *addressBook() const { return m_addressBook; }

private:
    // Writes the picture of the thumbnail record id to Temp/<its name>.Jpg.
    std::optional<TEMail2::Picture> writePicture(qint64 id);

    KavimoFrame &m_frame;
    KavimoContext &m_context;
    QWidget *m_window;
    TEMailCfg1 *m_accountsWindow;
    TMailAddr1 *m_addressBook;
    QPointer<TEMail2> m_mailWindow;
    bool m_mailWindowSeen = false;
};
