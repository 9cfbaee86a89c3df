#include "mail/MailCommands.h"

#include "settings/store/Settings.h"
#include "ui/KavimoContext.h"
#include "browser/KavimoFrame.h"
#include "common/ProgramPaths.h"
#include "common/Prompter.h"
#include "mail/TEMail2.h"
#include "mail/TEMailCfg1.h"
#include "mail/TMailAddr1.h"
#include "mail/store/MailServices.h"
#include "mail/store/SecretStore.h"
#include "panel/store/ThumbnailStore.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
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
            connect(command, &QAction::triggered, this, [this] { openMailWindow(QStringLiteral("R")); });
            command->setEnabled(true);
        }
    }
    if (QAction *command = frame.action(QStringLiteral("SendEMail1"))) {
        connect(command, &QAction::triggered, this, [this] { openMailWindow(QStringLiteral("S")); });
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

TEMail2 *MailCommands::openMailWindow(const QString &mode)
{
    if (!m_context.settings.MailWindowOpen || !m_mailWindow) {
        m_mailWindow = new TEMail2(m_frame, m_context.settings, m_context.prompter, m_context.mail, m_context.paths,
                                   m_context.clock, *m_accountsWindow, m_window);
        m_mailWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_mailWindow->setAddressBook(m_addressBook);
    }
    m_context.settings.MailWindowMode = mode;
    m_mailWindow->show();
    m_mailWindow->raise();
    m_mailWindow->activateWindow();
    return m_mailWindow;
}

void MailCommands::mailPicture(qint64 id)
{
    const bool opening = !m_context.settings.MailWindowOpen || !m_mailWindow || !m_mailWindow->isVisible();
    if (opening)
        m_context.settings.MailPicturePending = true;
    TEMail2 *window = openMailWindow(QStringLiteral("S"));
    // A window that just opened is loading mail and then prepares Send Mode again,
    // which empties the text: the picture joins after that.
    if (window->Loading) {
        connect(window, &TEMail2::loadFinished, this, [this, id] { attachPicture(id); }, Qt::SingleShotConnection);
        return;
    }
    attachPicture(id);
}

void MailCommands::attachPicture(qint64 id)
{
    TEMail2 *window = m_mailWindow;
    if (!window)
        return;
    const int row = m_context.thumbnails.rowOf(id);
    if (row >= 0) {
        const ThumbnailRecord &record = m_context.thumbnails.records().at(row);
        const QString name = record.PictureName.isEmpty() ? QStringLiteral("Picture") : record.PictureName;
        const QString path = m_context.paths.file(QStringLiteral("Temp")) + QLatin1Char('/') + name + QStringLiteral(".Jpg");
        QSaveFile file(path);
        const QByteArray jpeg = m_context.thumbnails.picture(id);
        if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit()) {
            m_context.prompter.error(QStringLiteral("The picture could not be written to %1. %2")
                                         .arg(path, jpeg.isEmpty() ? QStringLiteral("It could not be read from the database.")
                                                                   : file.errorString()));
        } else {
            window->ListBox1->addItem(path);
            window->Text4->appendPlainText(record.PictDesc);
        }
    }
    window->activateWindow();
    window->raise();
}
