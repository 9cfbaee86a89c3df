#pragma once

#include <QObject>

class Prompter;
class QWebEngineDownloadRequest;
class QWebEngineProfile;

// Files the engine cannot show (an archive, a program) are downloads: the user is asked
// where to keep each, starting in the download folder, and told plainly when one could
// not be saved.
class Downloads : public QObject
{
    Q_OBJECT

public:
    // downloadFolder: where the save dialog starts (the user's download folder).
    Downloads(QWebEngineProfile *profile, Prompter &prompter, const QString &downloadFolder,
              QObject *parent = nullptr);

    // The user's download folder, or the home folder when there is none.
    static QString userDownloadFolder();

signals:
    // A download ended; ok: the file is complete at path.
    void finished(const QString &path, bool ok);

private:
    void offer(QWebEngineDownloadRequest *download);

    Prompter &m_prompter;
    QString m_folder;
};
