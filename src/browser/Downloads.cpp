#include "browser/Downloads.h"

#include "common/FileNames.h"
#include "common/Prompter.h"
#include "ui/ShownText.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

Downloads::Downloads(QWebEngineProfile *profile, Prompter &prompter, const QString &downloadFolder,
                     QObject *parent)
    : QObject(parent)
    , m_prompter(prompter)
    , m_folder(downloadFolder)
{
    connect(profile, &QWebEngineProfile::downloadRequested, this, &Downloads::offer);
}

QString Downloads::userDownloadFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void Downloads::offer(QWebEngineDownloadRequest *download)
{
    // Saving a page is a download too; the window that saves it follows that one.
    if (download->isSavePageDownload() || download->state() != QWebEngineDownloadRequest::DownloadRequested)
        return;
    const QString name = FileNames::bareName(download->downloadFileName(), QStringLiteral("download"));
    const QString path = m_prompter.saveFileName(m_folder + QLatin1Char('/') + name, QString());
    if (path.isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo target(path);
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    const QString address = ShownText::shorten(download->url().toString());
    connect(download, &QWebEngineDownloadRequest::stateChanged, this,
            [this, download, path, address](QWebEngineDownloadRequest::DownloadState state) {
                if (state == QWebEngineDownloadRequest::DownloadCompleted) {
                    emit finished(path, true);
                    return;
                }
                if (state != QWebEngineDownloadRequest::DownloadInterrupted
                    && state != QWebEngineDownloadRequest::DownloadCancelled)
                    return;
                // Once accepted, only the engine ends a download early: when the file
                // cannot be made where the user chose (it then says the user cancelled),
                // or when the transfer breaks off. An interrupted one could be resumed;
                // nobody will, so it ends here.
                const bool engineGaveUp = download->interruptReason() == QWebEngineDownloadRequest::NoReason
                    || download->interruptReason() == QWebEngineDownloadRequest::UserCanceled;
                const QString reason = engineGaveUp ? QStringLiteral("the file cannot be made in that folder")
                                                    : download->interruptReasonString();
                if (state == QWebEngineDownloadRequest::DownloadInterrupted)
                    download->cancel();
                m_prompter.error(QStringLiteral("The download of %1 could not be saved to %2: %3")
                                     .arg(address, QDir::toNativeSeparators(path), reason));
                emit finished(path, false);
            });
    download->accept();
}
