#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One Kavimo per program folder: two on one folder would overwrite each other's options
// and history. The lock lives in the user's runtime folder (the program folder itself
// may be read-only), named after the program folder's path, so programs on other
// folders run side by side. The kernel lets go of the lock when the process ends, however
// it ends. The running program listens beside its lock for a second start asking it to
// come forward.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // runtimeFolder: where the lock lives; empty for the user's runtime folder.
    explicit SingleInstance(const QString &programFolder, const QString &runtimeFolder = QString(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the program folder for this process: true when it has it (also when no lock
    // can be made at all, so the program still starts). False when another Kavimo runs on
    // it; *reached (when given) tells whether that one was asked to come forward.
    bool acquire(bool *reached = nullptr);

    // The lock file for programFolder in runtimeFolder.
    static QString lockPath(const QString &programFolder, const QString &runtimeFolder);

signals:
    // A second start on this program folder asked this one to come forward.
    void comeForward();

private:
    QString m_base; // the lock's path without its suffix
    int m_fd = -1;
    QLocalServer *m_server = nullptr;
};
