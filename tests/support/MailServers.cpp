/*
 * Runs real servers for the mail tests as child processes in a temporary folder. One is a POP3
 * server configured from a template, with certificates made by openssl; the other is a private
 * session bus carrying a keyring's secret service. startDovecot writes the configuration, starts
 * the server and waits until every listening address greets. addUser, addMessage, clearMailbox and
 * mailboxFiles then work on the passwd file and the Maildir folders it serves. startSecretService
 * starts the bus, points this process at it, then starts the keyring and waits for its service
 * name.
 */
#include "MailServers.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>
#include <grp.h>
#include <sys/prctl.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// Filled by one multi-argument arg() call: %1 the folder, %2 and %3 the internal and login users,
// %4 and %5 the mail uid and gid, %6 and %7 the plain and TLS ports, %8 the internal group and %9
// the optional self-signed block. %u is not a digit marker, so it reaches the server untouched.
const char Config[] = R"(base_dir = %1/run
state_dir = %1/state
log_path = %1/dovecot.log
protocols = pop3
listen = 127.0.0.1 127.0.0.2 127.0.0.3
ssl = yes
ssl_cert = <%1/server.pem
ssl_key = <%1/server.key
local 127.0.0.2 {
  ssl = no
}
local 127.0.0.3 {
  ssl_cert = <%1/other.pem
  ssl_key = <%1/other.key
}
%9disable_plaintext_auth = no
auth_mechanisms = plain login
auth_failure_delay = 0
login_trusted_networks = 127.0.0.0/8
default_internal_user = %2
default_internal_group = %8
default_login_user = %3
first_valid_uid = 0
mail_location = maildir:~/Maildir
mail_fsync = never
passdb {
  driver = passwd-file
  args = %1/passwd
}
userdb {
  driver = static
  args = uid=%4 gid=%5 home=%1/home/%u
}
service pop3-login {
  chroot =
  inet_listener pop3 {
    port = %6
  }
  inet_listener pop3s {
    port = %7
    ssl = yes
  }
}
service anvil {
  chroot =
}
)";
// Apart, so that its "%08" is not taken for an argument of the template above.
const char UidlFormat[] = "pop3_uidl_format = %08Xu%08Xv\n";
// The two addresses with self-signed certificates, when asked for.
const char SelfSigned[] = R"(local 127.0.0.4 {
  ssl_cert = <%1/self1.pem
  ssl_key = <%1/self1.key
}
local 127.0.0.5 {
  ssl_cert = <%1/self2.pem
  ssl_key = <%1/self2.key
}
)";

// True when a connection is made within 200 ms and the first bytes, arriving within 500 ms, begin
// with the POP3 greeting +OK.
bool greets(const QString &address, quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(address, port);
    return socket.waitForConnected(200) && socket.waitForReadyRead(500) && socket.readAll().startsWith("+OK");
}

} // namespace

MailServers::MailServers()
{
    // The servers run as other users, who must reach their files.
    QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ReadGroup | QFile::ExeGroup
                                            | QFile::ReadOther | QFile::ExeOther);
}

MailServers::~MailServers()
{
    // The keyring is stopped before the bus it is registered on.
    stop(m_dovecot);
    stop(m_keyring);
    stop(m_bus);
}

void MailServers::stop(std::unique_ptr<QProcess> &process)
{
    if (!process)
        return;
    // The process is asked to end first. After 5 s it is killed and given 2 s more, and the
    // pointer is reset either way.
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(2000);
    }
    process.reset();
}

std::unique_ptr<QProcess> MailServers::childProcess()
{
    auto process = std::make_unique<QProcess>();
    // Runs in the child before exec: the kernel sends it SIGTERM when its parent dies, so a
    // crashed test leaves no server running.
    process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    return process;
}

quint16 MailServers::freePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose an unused port. The probe closes when it goes out of scope,
    // and only the number is returned.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString MailServers::authorityFile() const
{
    return path(QStringLiteral("authority.pem"));
}

QByteArray MailServers::certificateDer(const QString &pemFile)
{
    QFile file(pemFile);
    const QByteArray pem = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // Only the first certificate in the file is read: the text from the line after its BEGIN
    // marker up to the END marker. The decoder's default mode skips the line breaks in it.
    const qsizetype begin = pem.indexOf('\n', pem.indexOf("-----BEGIN CERTIFICATE-----")) + 1;
    return QByteArray::fromBase64(pem.mid(begin, pem.indexOf("-----END CERTIFICATE-----") - begin));
}

QByteArray MailServers::dovecotLog() const
{
    QFile log(path(QStringLiteral("dovecot.log")));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

bool MailServers::run(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess process;
    // Commands run in the temporary folder, so openssl's relative file names land there. A timeout
    // of 30 s or a nonzero exit fails, with the program's standard error put in error when error
    // is given.
    process.setWorkingDirectory(m_dir.path());
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        if (error)
            *error = program + QLatin1String(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

bool MailServers::prepareCertificates(QString *error)
{
    // other.pem is the last file makeCertificates writes, so its presence means the whole set
    // exists and is reused.
    if (!QFile::exists(otherCertificateFile()) && !makeCertificates(error))
        return false;
    // Each its own key and certificate, signed by itself.
    for (const QString &name : {QStringLiteral("self1"), QStringLiteral("self2")})
        if (m_selfSigned && !QFile::exists(path(name + QLatin1String(".pem")))
            && !run(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                                "/CN=Kavimo Self-Signed " + name, "-addext",
                                                "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", name + ".key",
                                                "-out", name + ".pem"}, error))
            return false;
    return true;
}

bool MailServers::makeCertificates(QString *error)
{
    const QString openssl = QStringLiteral("openssl");
    if (!run(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Kavimo Test Authority",
                       "-keyout", "authority.key", "-out", "authority.pem"}, error))
        return false;
    // One certificate for the loopback address, one for a name nobody connects to.
    const struct { const char *name; const char *names; } servers[] = {
        {"server", "subjectAltName=DNS:localhost,IP:127.0.0.1"},
        {"other", "subjectAltName=DNS:mail.other.example"},
    };
    // Each server gets its own key and signing request, then a certificate signed by the
    // authority, with the subject alternative names taken from its .ext file.
    for (const auto &server : servers) {
        const QString name = QLatin1String(server.name);
        QFile extensions(path(name + QLatin1String(".ext")));
        if (!extensions.open(QIODevice::WriteOnly) || extensions.write(server.names) < 0)
            return false;
        extensions.close();
        if (!run(openssl, {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + name, "-keyout", name + ".key",
                           "-out", name + ".csr"}, error)
            || !run(openssl, {"x509", "-req", "-in", name + ".csr", "-CA", "authority.pem", "-CAkey", "authority.key",
                              "-CAcreateserial", "-days", "2", "-extfile", name + ".ext", "-out", name + ".pem"}, error))
            return false;
    }
    return true;
}

bool MailServers::startDovecot(QString *error)
{
    const QString dovecot = QStringLiteral("/usr/sbin/dovecot");
    if (!QFile::exists(dovecot)) {
        *error = QStringLiteral("dovecot is not installed (package dovecot-pop3d)");
        return false;
    }
    if (!prepareCertificates(error))
        return false;

    // As root, dovecot runs its parts as its own users and the mail as nobody; as
    // anyone else, all of it as that user.
    QString internalUser = QStringLiteral("dovecot");
    QString internalGroup = QStringLiteral("dovecot");
    QString loginUser = QStringLiteral("dovenull");
    uid_t mailUid = 65534;
    gid_t mailGid = 65534;
    // When not root, everything runs as the current user and group, who also own the mail. When
    // root, the mail ids are nobody's if that user exists; otherwise the defaults above stay.
    if (geteuid() != 0) {
        const passwd *me = getpwuid(geteuid());
        internalUser = loginUser = QString::fromLocal8Bit(me ? me->pw_name : "");
        const group *mine = getgrgid(getegid());
        internalGroup = QString::fromLocal8Bit(mine ? mine->gr_name : "");
        mailUid = geteuid();
        mailGid = getegid();
    } else if (const passwd *nobody = getpwnam("nobody")) {
        mailUid = nobody->pw_uid;
        mailGid = nobody->pw_gid;
    }
    // Kept as uid:gid for chown in addUser, and split apart again in addMessage.
    m_mailUser = QString::number(mailUid) + QLatin1Char(':') + QString::number(mailGid);

    m_pop3Port = freePort();
    // Repeated until the second port differs from the first: each probe closes before the next
    // opens, so the system may give out the same number twice.
    do
        m_pop3sPort = freePort();
    while (m_pop3sPort == m_pop3Port);

    QDir().mkpath(path(QStringLiteral("home")));
    QFile passwd(path(QStringLiteral("passwd")));
    // Makes sure the passwd file exists, empty, before any user is added.
    passwd.open(QIODevice::Append);
    passwd.close();
    QFile config(path(QStringLiteral("dovecot.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    QString text = QString::fromLatin1(Config).arg(
        m_dir.path(), internalUser, loginUser, QString::number(mailUid), QString::number(mailGid),
        QString::number(m_pop3Port), QString::number(m_pop3sPort), internalGroup,
        m_selfSigned ? QString::fromLatin1(SelfSigned).arg(m_dir.path()) : QString());
    if (m_selfSigned)
        text.replace(QLatin1String("listen = 127.0.0.1 127.0.0.2 127.0.0.3"),
                     QLatin1String("listen = 127.0.0.1 127.0.0.2 127.0.0.3 127.0.0.4 127.0.0.5"));
    config.write(text.toUtf8() + UidlFormat);
    config.close();

    m_dovecot = childProcess();
    m_dovecot->setProcessChannelMode(QProcess::MergedChannels);
    m_dovecot->start(dovecot, {"-F", "-c", config.fileName()});
    if (!m_dovecot->waitForStarted(5000)) {
        *error = QStringLiteral("dovecot did not start");
        return false;
    }
    // Ready when all three addresses greet.
    QDeadlineTimer deadline(15000);
    // Every address is tried on the plain POP3 port, which has no ssl line and so greets in the
    // clear on all of them. Each failed round pauses for up to 50 ms on the server's output.
    while (!greets(QStringLiteral("127.0.0.1"), m_pop3Port) || !greets(QStringLiteral("127.0.0.2"), m_pop3Port)
           || !greets(QStringLiteral("127.0.0.3"), m_pop3Port)
           || (m_selfSigned
               && (!greets(QStringLiteral("127.0.0.4"), m_pop3Port) || !greets(QStringLiteral("127.0.0.5"), m_pop3Port)))) {
        // If the 15 s deadline passes or the server exits, the wait ends. The server's output and
        // log go into error, and the server is stopped.
        if (deadline.hasExpired() || m_dovecot->state() != QProcess::Running) {
            *error = QStringLiteral("dovecot did not answer: ") + QString::fromLocal8Bit(m_dovecot->readAll())
                + QString::fromLocal8Bit(dovecotLog());
            stop(m_dovecot);
            return false;
        }
        m_dovecot->waitForReadyRead(50);
    }
    return true;
}

QString MailServers::maildir(const QString &user) const
{
    return path(QStringLiteral("home/") + user + QLatin1String("/Maildir"));
}

void MailServers::addUser(const QString &user, const QString &password)
{
    QFile passwd(path(QStringLiteral("passwd")));
    passwd.open(QIODevice::Append);
    // One passwd-file line per user, with a {PLAIN} password and the remaining fields empty.
    // Adding the same user twice appends a second line.
    passwd.write((user + QLatin1String(":{PLAIN}") + password + QLatin1String("::::::\n")).toUtf8());
    passwd.close();
    for (const char *folder : {"cur", "new", "tmp"})
        QDir().mkpath(maildir(user) + QLatin1Char('/') + QLatin1String(folder));
    // With no error pointer, a failing chown goes unreported. The chown hands the home folder to
    // the mail user so that the server can write to it.
    run(QStringLiteral("chown"), {"-R", m_mailUser, path(QStringLiteral("home/") + user)}, nullptr);
}

// Message n, counting from 0, is named 1700000000+n, then M and n in six digits, then P and this
// process's id. The first is therefore 1700000000.M000000P<pid>.kavimo-test. It is written under
// tmp and then renamed into new, so the server never sees it half written.
void MailServers::addMessage(const QString &user, const QByteArray &message)
{
    // Maildir orders by delivery time, then name: names that sort in delivery order.
    const QString name = QStringLiteral("%1.M%2P%3.kavimo-test")
                             .arg(1700000000 + m_messages)
                             .arg(m_messages, 6, 10, QLatin1Char('0'))
                             .arg(QCoreApplication::applicationPid());
    ++m_messages;
    const QString target = maildir(user) + QLatin1String("/new/") + name;
    QFile file(maildir(user) + QLatin1String("/tmp/") + name);
    file.open(QIODevice::WriteOnly);
    file.write(message);
    file.close();
    // Only as root: the file is handed to the mail uid and gid taken from m_mailUser.
    if (getuid() == 0) {
        const QStringList ids = m_mailUser.split(QLatin1Char(':'));
        if (chown(QFile::encodeName(file.fileName()).constData(), ids.value(0).toUInt(), ids.value(1).toUInt()) != 0)
            qWarning("chown failed for %s", qPrintable(file.fileName()));
    }
    QFile::rename(file.fileName(), target);
    // m_messages has already been counted up, so message n gets a modification time of the base
    // plus n+1 seconds, one second after the message before it.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1700000000 + m_messages);
    QFile delivered(target);
    delivered.open(QIODevice::ReadWrite);
    delivered.setFileTime(when, QFileDevice::FileModificationTime);
}

void MailServers::clearMailbox(const QString &user)
{
    // Removes the messages in cur and new and leaves tmp alone.
    for (const char *folder : {"cur", "new"}) {
        QDir dir(maildir(user) + QLatin1Char('/') + QLatin1String(folder));
        for (const QString &name : dir.entryList(QDir::Files))
            dir.remove(name);
    }
}

QStringList MailServers::mailboxFiles(const QString &user) const
{
    QStringList files;
    // Bare file names: those in cur sorted by name, followed by those in new.
    for (const char *folder : {"cur", "new"})
        files += QDir(maildir(user) + QLatin1Char('/') + QLatin1String(folder)).entryList(QDir::Files, QDir::Name);
    return files;
}

bool MailServers::startSecretService(QString *error)
{
    // The keyring keeps its files under HOME and the XDG folders: all in here.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Each folder is made under desktop/ with owner-only permissions and set in the environment
    // handed to the bus and the keyring.
    for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = path(QStringLiteral("desktop/") + QLatin1String(name));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QLatin1String(name), folder);
    }

    const QString bus = QStringLiteral("unix:path=") + path(QStringLiteral("desktop/bus"));
    m_bus = childProcess();
    m_bus->setProcessEnvironment(environment);
    // --print-address=1 writes the bus address to standard output, which is read once output first
    // arrives.
    m_bus->start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--nopidfile", "--print-address=1",
                                                  "--address=" + bus});
    if (!m_bus->waitForStarted(5000) || !m_bus->waitForReadyRead(5000)) {
        *error = QStringLiteral("dbus-daemon did not start (package dbus-daemon)");
        return false;
    }
    const QByteArray address = m_bus->readAllStandardOutput().trimmed();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
    // Set in this process too, so the code under test reaches the same bus as the keyring.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    m_keyring = childProcess();
    m_keyring->setProcessEnvironment(environment);
    m_keyring->start(QStringLiteral("gnome-keyring-daemon"), {"--foreground", "--unlock", "--components=secrets"});
    if (!m_keyring->waitForStarted(5000)) {
        *error = QStringLiteral("gnome-keyring-daemon did not start (package gnome-keyring)");
        return false;
    }
    // The password of the test keyring, which --unlock creates.
    m_keyring->write("kavimo-test-keyring");
    // Closing standard input ends the password, which --unlock reads from it.
    m_keyring->closeWriteChannel();
    // Ready once it owns the secret service's name on the bus.
    QDeadlineTimer deadline(10000);
    QDBusConnection probe = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("kavimo-test-probe"));
    // Polls through a named probe connection until org.freedesktop.secrets is registered. It fails
    // after 10 s or if the keyring exits.
    while (!probe.interface() || !probe.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))) {
        if (deadline.hasExpired() || m_keyring->state() != QProcess::Running) {
            *error = QStringLiteral("gnome-keyring-daemon did not come up: ")
                + QString::fromLocal8Bit(m_keyring->readAllStandardError());
            return false;
        }
        m_keyring->waitForReadyRead(50);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("kavimo-test-probe"));
    return true;
}
