#include "TestSmtpServer.h"

#include "MailServers.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

namespace {

QJsonArray strings(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

} // namespace

TestSmtpServer::TestSmtpServer(MailServers &servers)
    : m_servers(servers)
{
}

TestSmtpServer::~TestSmtpServer()
{
    stop();
}

QString TestSmtpServer::sendScript()
{
    return QStringLiteral(KAVIMO_TEST_SUPPORT "/smtp_send.py");
}

QString TestSmtpServer::python()
{
    // The system python: the one with aiosmtpd, whatever comes first on PATH.
    return QStringLiteral("/usr/bin/python3");
}

void TestSmtpServer::stop()
{
    if (!m_process)
        return;
    // The server ends when its input closes.
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
    m_process.reset();
    m_startTlsPort = m_tlsPort = m_plainPort = m_otherNamePort = 0;
}

bool TestSmtpServer::start(const Options &options, QString *error)
{
    stop();
    clear();
    m_eventsRead = 0;
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!m_servers.prepareCertificates(error))
        return false;

    const QString events = m_dir.filePath(QStringLiteral("events.jsonl"));
    QFile::remove(events);
    QJsonObject config{
        {"users", strings(options.users)},
        {"rejectRecipients", strings(options.rejectRecipients)},
        {"dropOnData", strings(options.dropOnData)},
        {"sizeLimit", options.sizeLimit},
        {"mechanisms", strings(options.mechanisms.isEmpty()
                                   ? QStringList{"PLAIN", "LOGIN", "CRAM-MD5"} : options.mechanisms)},
        {"certificate", m_servers.serverCertificateFile()},
        {"key", m_servers.serverKeyFile()},
        {"otherCertificate", m_servers.otherCertificateFile()},
        {"otherKey", m_servers.otherKeyFile()},
        {"events", events},
    };
    // It holds the passwords: for the owner only.
    QFile file(m_dir.filePath(QStringLiteral("smtp.json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || file.write(QJsonDocument(config).toJson()) < 0) {
        *error = QStringLiteral("cannot write ") + file.fileName();
        return false;
    }
    file.close();

    m_process = MailServers::childProcess();
    // In a file, so that a full pipe can never stop the server.
    const QString log = m_dir.filePath(QStringLiteral("smtp.log"));
    m_process->setStandardErrorFile(log);
    m_process->start(python(), {QStringLiteral(KAVIMO_TEST_SUPPORT "/smtp_server.py"), file.fileName()});
    QByteArray output;
    QDeadlineTimer deadline(20000);
    while (!output.contains('\n')) {
        if (deadline.hasExpired() || !m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            m_process->waitForFinished(500);
            QFile errors(log);
            *error = QStringLiteral("the SMTP server did not start: ")
                + QString::fromLocal8Bit(errors.open(QIODevice::ReadOnly) ? errors.readAll() : QByteArray());
            stop();
            return false;
        }
        output += m_process->readAllStandardOutput();
    }
    const QByteArray ready = output.left(output.indexOf('\n'));
    const QJsonObject ports = QJsonDocument::fromJson(ready.mid(qstrlen("ready "))).object();
    m_startTlsPort = quint16(ports.value("starttls").toInt());
    m_tlsPort = quint16(ports.value("tls").toInt());
    m_plainPort = quint16(ports.value("plain").toInt());
    m_otherNamePort = quint16(ports.value("othername").toInt());
    if (!ready.startsWith("ready ") || !m_startTlsPort || !m_tlsPort || !m_plainPort || !m_otherNamePort) {
        *error = QStringLiteral("the SMTP server said: ") + QString::fromLocal8Bit(ready);
        stop();
        return false;
    }
    return true;
}

void TestSmtpServer::readEvents() const
{
    QFile file(m_dir.filePath(QStringLiteral("events.jsonl")));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_eventsRead))
        return;
    const QByteArray bytes = file.readAll();
    // Only whole lines: the server may be writing the next one.
    qsizetype start = 0;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; start = end + 1, end = bytes.indexOf('\n', start)) {
        const QJsonObject event = QJsonDocument::fromJson(bytes.mid(start, end - start)).object();
        const QString type = event.value("type").toString();
        const quint16 port = quint16(event.value("port").toInt());
        const bool tls = event.value("tls").toBool();
        if (type == QLatin1String("command")) {
            const QString verb = event.value("verb").toString();
            QString entry = QString::number(port) + QLatin1Char(' ') + verb;
            if (event.contains("mechanism"))
                entry += QLatin1Char(' ') + event.value("mechanism").toString();
            m_commands << entry;
            if (verb == QLatin1String("AUTH") && !tls)
                ++m_authInClear;
        } else if (type == QLatin1String("message")) {
            ReceivedMail mail;
            mail.mailFrom = QByteArray::fromBase64(event.value("from").toString().toLatin1());
            for (const QJsonValue &to : event.value("to").toArray())
                mail.rcptTo << to.toString();
            mail.data = QByteArray::fromBase64(event.value("data").toString().toLatin1());
            mail.authUser = event.value("user").toString();
            mail.authMechanism = event.value("mechanism").toString();
            mail.tls = tls;
            mail.port = port;
            m_received << mail;
        }
    }
    m_eventsRead += start;
}

QList<ReceivedMail> TestSmtpServer::received() const
{
    readEvents();
    return m_received;
}

bool TestSmtpServer::waitForReceived(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (received().size() < count) {
        if (deadline.hasExpired() || !m_process || m_process->state() != QProcess::Running)
            return false;
        // The server writes a line on its output after each message it keeps.
        QEventLoop loop;
        QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
        QObject::connect(m_process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(int(qMax<qint64>(1, deadline.remainingTime())), &loop, &QEventLoop::quit);
        if (m_process->bytesAvailable() == 0)
            loop.exec();
        m_process->readAllStandardOutput();
    }
    return true;
}

int TestSmtpServer::authAttemptsInClear() const
{
    readEvents();
    return m_authInClear;
}

QStringList TestSmtpServer::commandLog() const
{
    readEvents();
    return m_commands;
}

void TestSmtpServer::clear()
{
    readEvents();
    m_received.clear();
    m_commands.clear();
    m_authInClear = 0;
}
