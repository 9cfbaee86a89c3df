/*
 * Keeps one process per data folder by holding an exclusive flock on a lock file named from a hash
 * of the folder's path, and lets later starts reach the holder over a local socket named the same
 * way. acquire either takes the lock and starts the server, or connects to the holder, writes a
 * message built by message() and returns false. On the holder's side, accept checks the peer's
 * user, gathers bytes until a blank line, parses them with readMessage, answers, and passes the
 * addresses through withinRate before emitting openRequested and comeForward. The lock descriptor
 * stays open in m_fd for the object's life, and m_opened keeps the times of recent opens across
 * messages.
 */
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// readMessage refuses any bytes that do not begin with this line.
const QByteArray Head = QByteArrayLiteral("KAVIMO-OPEN 1\n");
// Written back only to a sender still connected once its message has been parsed.
const QByteArray Answer = QByteArrayLiteral("OK\n");
// Bounds the connect and also each separate wait for bytes to be written.
constexpr int ConnectMs = 2000;
// A sender that stops halfway through its message is not waited for longer.
constexpr int ReadMs = 5000;

// Uses the canonical path when the folder exists, so two spellings of one folder (through a link
// or "..") share a lock; otherwise it uses the absolute path. The first 24 hex digits of the
// path's SHA-256 follow a fixed prefix in the runtime folder.
QString baseOf(const QString &dataFolder, const QString &runtimeFolder)
{
    const QFileInfo folder(dataFolder);
    const QString path = folder.canonicalFilePath().isEmpty() ? folder.absoluteFilePath() : folder.canonicalFilePath();
    const QByteArray key = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    // An empty runtimeFolder falls back to Qt's runtime location for the user.
    const QString runtime = runtimeFolder.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
        : runtimeFolder;
    return runtime + QLatin1String("/kavimo-") + QLatin1String(key);
}

// The socket's file is the user's alone already; asking the kernel who is at the other
// end holds even where a file's permissions are not checked.
bool fromThisUser(const QLocalSocket *socket)
{
    // SO_PEERCRED gives the peer's credentials; if getsockopt fails, the peer counts as another
    // user.
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && peer.uid == ::geteuid();
}

bool isAddressLine(const QByteArray &line)
{
    if (line.isEmpty())
        return false;
    for (const char c : line) {
        if (c <= ' ' || c > '~')
            return false;
    }
    const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty();
}

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, const QString &runtimeFolder, QObject *parent)
    : QObject(parent)
    , m_base(baseOf(dataFolder, runtimeFolder))
    , m_milliseconds([] {
        using namespace std::chrono;
        return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    })
{
}

SingleInstance::~SingleInstance()
{
    if (m_fd >= 0)
        ::close(m_fd); // lets go of the lock
}

QString SingleInstance::lockPath(const QString &dataFolder, const QString &runtimeFolder)
{
    return baseOf(dataFolder, runtimeFolder) + QLatin1String(".lock");
}

QString SingleInstance::socketPath(const QString &dataFolder, const QString &runtimeFolder)
{
    return baseOf(dataFolder, runtimeFolder) + QLatin1String(".socket");
}

QByteArray SingleInstance::message(const QStringList &addresses)
{
    QByteArray bytes = Head;
    for (const QString &address : addresses) {
        const QByteArray line = QUrl(address).toEncoded();
        if (isAddressLine(line))
            bytes += line + '\n';
    }
    return bytes + '\n';
}

// Head+"\n" gives an empty list. Head+"u\n\n" leaves the body "u\n", then "u", which splits into
// ["u"]. Head+"u\n" leaves "u" without its own newline and is refused.
std::optional<QStringList> SingleInstance::readMessage(const QByteArray &bytes)
{
    if (bytes.size() > MaxMessageBytes || !bytes.startsWith(Head) || !bytes.endsWith('\n'))
        return std::nullopt;
    QByteArray body = bytes.mid(Head.size());
    body.chop(1); // the empty line that ends the message
    QStringList addresses;
    if (body.isEmpty())
        return addresses;
    // The last address line must end in its own newline before the blank line that ends the
    // message.
    if (!body.endsWith('\n'))
        return std::nullopt;
    body.chop(1);
    const QList<QByteArray> lines = body.split('\n');
    // Too many lines are refused before any line is parsed. An empty line in the middle fails
    // isAddressLine below.
    if (lines.size() > MaxAddresses)
        return std::nullopt;
    for (const QByteArray &line : lines) {
        if (!isAddressLine(line))
            return std::nullopt;
        // Stored in decoded form, as toString gives it.
        addresses << QUrl::fromEncoded(line, QUrl::StrictMode).toString();
    }
    return addresses;
}

bool SingleInstance::acquire(const QStringList &addresses, bool *reached)
{
    if (reached)
        *reached = false;
    const QString socket = m_base + QLatin1String(".socket");
    const QByteArray lock = QFile::encodeName(m_base + QLatin1String(".lock"));
    QDir().mkpath(QFileInfo(m_base).absolutePath());
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and with it the
    // lock.
    const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // no lock to be had: the program runs unguarded rather than not at all
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK. Any other failure is treated like a
    // failed open, and the program runs.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        if (!held)
            return true;
        QLocalSocket running;
        running.connectToServer(socket);
        // No server within ConnectMs: acquire returns false and *reached stays false.
        if (!running.waitForConnected(ConnectMs))
            return false;
        // Written and gone: the running program reads it when its event loop next turns,
        // which may be after this process has ended.
        running.write(message(addresses.mid(0, MaxAddresses)));
        // Waits until every byte has left or one wait fails or runs out after ConnectMs.
        while (running.bytesToWrite() > 0 && running.waitForBytesWritten(ConnectMs)) {
        }
        if (reached)
            *reached = running.bytesToWrite() == 0;
        running.disconnectFromServer();
        return false;
    }
    m_fd = fd;
    // Only the holder of the lock gets here, so a socket left behind is stale.
    QLocalServer::removeServer(socket);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // One signal can stand for several connections, so every pending one is taken.
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            accept(socket);
    });
    m_server->listen(socket);
    return true;
}

// Each accepted socket ends in exactly one of three ways: dropped for the wrong user, timed out
// after ReadMs, or handled once by read.
void SingleInstance::accept(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!fromThisUser(socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // The socket is the timer's context, so a socket deleted first also cancels the timer.
    QTimer::singleShot(ReadMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    struct Reading
    {
        QByteArray bytes;
        bool done = false;
    };
    // Shared so that the copies of read held by both connections see one buffer and one done flag.
    auto reading = std::make_shared<Reading>();
    // Also run once the sender has hung up: what it wrote is still there to read.
    const auto read = [this, socket, reading] {
        // Both readyRead and disconnected can call read after the message has been handled.
        if (reading->done)
            return;
        // Reading stops at MaxMessageBytes + 1 in total (65537 bytes), so one extra byte shows the
        // message is too long without buffering more.
        reading->bytes += socket->read(MaxMessageBytes + 1 - reading->bytes.size());
        const bool connected = socket->state() == QLocalSocket::ConnectedState;
        // The first blank line ends the message and anything after it is ignored. A message with
        // no addresses ends right after the head: the head's own newline and the empty line form
        // the "\n\n".
        const qsizetype end = reading->bytes.indexOf("\n\n");
        if (end < 0 && reading->bytes.size() <= MaxMessageBytes && connected)
            return; // more to come
        reading->done = true;
        const std::optional<QStringList> addresses = reading->bytes.size() > MaxMessageBytes || end < 0
            ? std::nullopt
            : readMessage(reading->bytes.left(end + 2));
        if (!addresses) {
            // Too long, or not a message: dropped, and nothing waits for the rest.
            socket->abort();
            socket->deleteLater();
            return;
        }
        // A sender that has already hung up gets no answer, but its message is still acted on.
        if (connected) {
            socket->write(Answer);
            socket->disconnectFromServer();
        }
        // comeForward is emitted even when no address gets past the limit.
        const QStringList open = withinRate(*addresses);
        if (!open.isEmpty())
            emit openRequested(open);
        emit comeForward();
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    connect(socket, &QLocalSocket::disconnected, this, read);
    read();
}

// A sliding one-second window of open times. Times 1000 ms or older are dropped first, then
// addresses are accepted until MaxOpensPerSecond times remain. For example, if 15 were opened at
// t=0, a message of 10 at t=500 opens 5; by t=1000 all 15 have expired. This depends on
// m_milliseconds never going back.
QStringList SingleInstance::withinRate(const QStringList &addresses)
{
    const qint64 now = m_milliseconds();
    while (!m_opened.empty() && now - m_opened.front() >= 1000)
        m_opened.pop_front();
    QStringList open;
    for (const QString &address : addresses) {
        if (int(m_opened.size()) >= MaxOpensPerSecond)
            break;
        m_opened.push_back(now);
        open << address;
    }
    return open;
}
