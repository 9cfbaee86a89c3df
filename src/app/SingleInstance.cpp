#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString baseOf(const QString &programFolder, const QString &runtimeFolder)
{
    const QFileInfo folder(programFolder);
    const QString path = folder.canonicalFilePath().isEmpty() ? folder.absoluteFilePath() : folder.canonicalFilePath();
    const QByteArray key = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    const QString runtime = runtimeFolder.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
        : runtimeFolder;
    return runtime + QLatin1String("/kavimo-") + QLatin1String(key);
}

} // namespace

SingleInstance::SingleInstance(const QString &programFolder, const QString &runtimeFolder, QObject *parent)
    : QObject(parent)
    , m_base(baseOf(programFolder, runtimeFolder))
{
}

SingleInstance::~SingleInstance()
{
    if (m_fd >= 0)
        ::close(m_fd); // lets go of the lock
}

QString SingleInstance::lockPath(const QString &programFolder, const QString &runtimeFolder)
{
    return baseOf(programFolder, runtimeFolder) + QLatin1String(".lock");
}

bool SingleInstance::acquire(bool *reached)
{
    if (reached)
        *reached = false;
    const QString socketPath = m_base + QLatin1String(".socket");
    const QByteArray lock = QFile::encodeName(m_base + QLatin1String(".lock"));
    QDir().mkpath(QFileInfo(m_base).absolutePath());
    const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // no lock to be had: the program runs unguarded rather than not at all
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        if (!held)
            return true;
        QLocalSocket running;
        running.connectToServer(socketPath);
        const bool told = running.waitForConnected(2000) && running.write("forward\n") > 0
            && running.waitForBytesWritten(2000);
        if (reached)
            *reached = told;
        return false;
    }
    m_fd = fd;
    // Only the holder of the lock gets here, so a socket left behind is stale.
    QLocalServer::removeServer(socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            emit comeForward();
        }
    });
    m_server->listen(socketPath);
    return true;
}
