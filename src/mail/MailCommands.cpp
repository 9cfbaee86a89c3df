#include "mail/MailCommands.h"

#include "ui/KavimoContext.h"
#include "browser/KavimoFrame.h"
#include "common/ProgramPaths.h"
#include "common/Prompter.h"
#include "mail/TEMailCfg1.h"
#include "mail/TMailAddr1.h"
#include "mail/store/MailServices.h"
#include "mail/store/SecretStore.h"
#include "panel/store/ThumbnailStore.h"

#include <QAction>
#include <QComboBox>
#include <QSaveFile>

MailCommands::MailCommands(KavimoFrame &frame, KavimoContext &context, QWidget *window)
    : QObject(window)
    , m_frame(frame)
    , m_context(context)
    , m_window(window)
    , m_accountsWindow(new TEMailCfg1(context.mail, frame, context.settings, context.prompter, window))
    , m_addressBook(new TMailAddr1(frame, context.settings, context.prompter, context.paths, window))
{
    for (const char *name : {"ReceiveEMail1", "TEMailBtn"}) {
        if (QAction *command = frame.action(QLatin1String(name))) {
            connect(command, &QAction::triggered, this, [this] { openMailWindow(TEMail2::Mode::Receive); });
            command->setEnabled(true);
        }
    }
    if (QAction *command = frame.action(QStringLiteral("SendEMail1"))) {
        connect(command, &QAction::triggered, this, [this] { openMailWindow(TEMail2::Mode::Send); });
        command->setEnabled(true);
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

TEMail2 *MailCommands::openMailWindow(TEMail2::Mode mode, const std::optional<TEMail2::Picture> &picture)
{
    // A window that was closed is gone, or about to be.
    if (!m_mailWindow || m_mailWindow->isHidden()) {
        m_mailWindow = new TEMail2(m_frame, m_context.settings, m_context.prompter, m_context.mail, m_context.paths,
                                   m_context.clock, *m_accountsWindow, m_window);
        m_mailWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_mailWindow->setAddressBook(m_addressBook);
        connect(m_mailWindow, &TEMail2::activated, this, [this] { m_mailWindowSeen = true; });
    }
    m_mailWindow->open(mode, picture);
    return m_mailWindow;
}

void MailCommands::mailPicture(qint64 id)
{
    openMailWindow(TEMail2::Mode::Send, writePicture(id));
}

std::optional<TEMail2::Picture> MailCommands::writePicture(qint64 id)
{
    const int row = m_context.thumbnails.rowOf(id);
    if (row < 0)
        return std::nullopt;
    const ThumbnailRecord &record = m_context.thumbnails.records().at(row);
    const QString name = record.PictureName.isEmpty() ? QStringLiteral("Picture") : record.PictureName;
    const QString path = m_context.paths.file(QStringLiteral("Temp")) + QLatin1Char('/') + name + QStringLiteral(".Jpg");
    QSaveFile file(path);
    const QByteArray jpeg = m_context.thumbnails.picture(id);
    if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit()) {
        m_context.prompter.error(QStringLiteral("The picture could not be written to %1. %2")
                                     .arg(path, jpeg.isEmpty() ? QStringLiteral("It could not be read from the database.")
                                                               : file.errorString()));
        return std::nullopt;
    }
    return TEMail2::Picture{path, record.PictDesc};
}
