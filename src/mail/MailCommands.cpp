#include "mail/MailCommands.h"

#include "app/store/Globals.h"
#include "app/store/KavimoContext.h"
#include "browser/KavimoFrame.h"
#include "common/Prompter.h"
#include "mail/TEMail2.h"
#include "mail/TEMailCfg1.h"
#include "mail/store/MailServices.h"
#include "mail/store/SecretStore.h"

#include <QAction>

MailCommands::MailCommands(KavimoFrame &frame, KavimoContext &context, QWidget *window)
    : QObject(window)
    , m_frame(frame)
    , m_context(context)
    , m_window(window)
    , m_accountsWindow(new TEMailCfg1(context.mail, frame, context.globals, context.prompter, window))
{
    for (const char *name : {"ReceiveEMail1", "TEMailBtn"}) {
        if (QAction *command = frame.action(QLatin1String(name))) {
            connect(command, &QAction::triggered, this, [this] { openMailWindow(QStringLiteral("R")); });
            command->setEnabled(true);
        }
    }
    // Said once, when a password first cannot be kept.
    connect(&context.mail.secrets, &SecretStore::unavailable, this, [this] {
        m_context.prompter.information(
            QStringLiteral("No secret store (such as GNOME Keyring or KWallet) is available, so mail passwords "
                           "cannot be kept: they are asked for when needed and forgotten when Kavimo ends."));
    }, Qt::QueuedConnection);
}

TEMail2 *MailCommands::mailWindow() const
{
    return m_mailWindow;
}

TEMail2 *MailCommands::openMailWindow(const QString &mode)
{
    if (!m_context.globals.MailWindowOpen || !m_mailWindow) {
        m_mailWindow = new TEMail2(m_frame, m_context.globals, m_context.prompter, m_context.mail, m_context.paths,
                                   *m_accountsWindow, m_window);
        m_mailWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_context.globals.MailWindowMode = mode;
    m_mailWindow->show();
    m_mailWindow->raise();
    m_mailWindow->activateWindow();
    return m_mailWindow;
}
