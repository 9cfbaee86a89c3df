#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

// One Kavimo per data folder: two on one folder would overwrite each other's options
// and history. The lock lives in the user's runtime folder (the data folder may be
// read-only), named after the data folder's path, so programs on other folders run side
// by side. The kernel lets go of the lock when the process ends, however it ends.
//
// The running program listens beside its lock for later starts, which hand it the
// addresses they were given and ask it to come forward. Anything that can write to the
// socket can send, so the running program trusts nothing it reads: it answers only its
// own user, drops a message that is too long, has too many addresses or is not a message
// at all, opens at most MaxOpensPerSecond windows a second this way, and hands every
// address to the same refusals as a typed one. A sender still listening is answered "OK"
// once its message has been taken.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype MaxMessageBytes = 64 * 1024;
    static constexpr int MaxAddresses = 20;
    static constexpr int MaxOpensPerSecond = 20;

    // runtimeFolder: where the lock lives; empty for the user's runtime folder.
    explicit SingleInstance(const QString &dataFolder, const QString &runtimeFolder = QString(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the data folder for this process: true when it has it (also when no lock can
    // be made at all, so the program still starts). False when another Kavimo runs on it:
    // that one is handed addresses (at most MaxAddresses) and asked to come forward, and
    // this one does not wait for it to read them; *reached (when given) tells whether the
    // message was handed over. Nothing is written either way but the lock file itself.
    bool acquire(const QStringList &addresses = QStringList(), bool *reached = nullptr);

    // The lock file and the socket for dataFolder in runtimeFolder.
    static QString lockPath(const QString &dataFolder, const QString &runtimeFolder);
    static QString socketPath(const QString &dataFolder, const QString &runtimeFolder);

    // What a later start sends: the addresses, one a line, after a first line naming the
    // message and before an empty line that ends it.
    static QByteArray message(const QStringList &addresses);
    // The addresses of a whole message; nothing for bytes that are not one (another
    // program's data, too long, too many addresses, a line that is no address).
    static std::optional<QStringList> readMessage(const QByteArray &bytes);

    // Milliseconds of a clock that never goes back, for the limit of windows a second;
    // tests set their own.
    void setSteadyClock(std::function<qint64()> milliseconds) { m_milliseconds = std::move(milliseconds); }

signals:
    // A later start handed these addresses over (already within the limits).
    void openRequested(const QStringList &addresses);
    // A later start asked this one to come forward.
    void comeForward();

private:
    void accept(QLocalSocket *socket);
    QStringList withinRate(const QStringList &addresses);

    QString m_base; // the lock's path without its suffix
    int m_fd = -1;
    QLocalServer *m_server = nullptr;
    std::function<qint64()> m_milliseconds;
    std::deque<qint64> m_opened; // when the windows of the last second were asked for
};
