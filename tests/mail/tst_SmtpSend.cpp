// Sending against a real SMTP server (aiosmtpd): one message per address over TLS with
// a login, the files zipped or attached as they are, headers encoded, and every way a
// send fails reported address by address without losing a file.

#include "FileBytes.h"
#include "MailServers.h"
#include "ServerRequirement.h"
#include "TestMain.h"
#include "TestSmtpServer.h"
#include "mail/store/AttachmentZip.h"
#include "mail/store/MailMessage.h"
#include "mail/store/MailSender.h"
#include "mail/store/OutgoingMail.h"

#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>

#include <zip.h>

// Registers MailSecurity with the meta-type system, which the addColumn<MailSecurity> and QFETCH
// in securitySettings need.
Q_DECLARE_METATYPE(MailSecurity)

namespace {

// The only login the test server accepts; restart registers it as "user:password".
const QString User = QStringLiteral("writer@kavimo.test");
const QString Password = QStringLiteral("open sesame");

// The entries of a zip: bare name and bytes, in order.
QList<QPair<QString, QByteArray>> unzip(const QByteArray &bytes)
{
    QList<QPair<QString, QByteArray>> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The last-but-one argument 0 tells libzip not to free the buffer. The QByteArray keeps owning
    // the bytes and keeps them alive until this function returns.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    // Once the archive opens it owns the source and zip_close releases it, so the source is freed
    // by hand only when opening fails.
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        zip_source_free(source);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        // The buffer is sized from the stat of entry i and then filled by a single zip_fread of
        // that many bytes; stat.name is the stored name, so a folder kept inside the zip would
        // show in it.
        QByteArray content(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        zip_fread(file, content.data(), stat.size);
        zip_fclose(file);
        entries.append({QString::fromUtf8(stat.name), content});
    }
    zip_close(archive);
    return entries;
}

// Pointers into message.parts, in message order, so they stay valid only while that MailMessage
// lives; both callers keep it in the same scope.
QList<const MailPart *> attachments(const MailMessage &message)
{
    QList<const MailPart *> found;
    for (const MailPart &part : message.parts)
        if (part.kind == MailPart::Kind::Attachment)
            found << &part;
    return found;
}

} // namespace

// The sender lives on its own thread, like the mail window's worker. Each send is tagged with a
// ticket so that its report can be told apart from any other report.
class tst_SmtpSend : public QObject
{
    Q_OBJECT

private:
    MailServers m_servers;
    // Built in initTestCase only after dovecot is up, since it is made from m_servers.
    std::unique_ptr<TestSmtpServer> m_smtp;
    QTemporaryDir m_dir;
    QThread m_thread;
    // Owned by m_thread once moved there; the thread's finished signal deletes it.
    MailSender *m_sender = nullptr;
    int m_ticket = 0;

    // Creates any folders in the name under m_dir, so "harbour/boats.photo.jpg" makes harbour/,
    // writes the bytes and returns the full path.
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(content);
        return path;
    }

    // The base request: STARTTLS on the local server's STARTTLS port with User's login. The text
    // uses bare "\n" line ends, which the tests check come out as CRLF. An empty zipField leaves
    // the zip's name to the program.
    SendRequest request(const QStringList &addresses, const QStringList &files = {})
    {
        SendRequest request;
        request.server = {{QStringLiteral("127.0.0.1"), m_smtp->startTlsPort(), User, Password, MailSecurity::StartTls,
                           QByteArray()},
                          true};
        request.from = User;
        request.subject = QStringLiteral("Pictures of the harbour");
        request.text = QStringLiteral("Here they are.\nTwo lines.");
        request.files = files;
        request.zipField = QString();
        request.tempFolder = m_dir.filePath(QStringLiteral("Temp"));
        request.addresses = addresses;
        return request;
    }

    // Sends on the worker and waits for its report. The report comes back queued to
    // this thread, as it does to the mail window.
    SendReport send(const SendRequest &request)
    {
        // A fresh ticket per call, so a report that arrives late for an earlier call that gave up
        // does not end this wait.
        const int ticket = ++m_ticket;
        std::optional<SendReport> report;
        QEventLoop loop;
        const QMetaObject::Connection heard =
            connect(m_sender, &MailSender::finished, this, [&](int answered, const SendReport &got) {
                if (answered == ticket) {
                    report = got;
                    loop.quit();
                }
            });
        // Gives up after 60 s. The report is then empty and the fallback below stands in, with "no
        // answer" as its stopped text so that failure messages say why.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        // The lambda runs on the worker thread because m_sender lives there. The request is copied
        // into the lambda because the call happens after this statement.
        QMetaObject::invokeMethod(m_sender, [this, ticket, request] { m_sender->send(ticket, request); });
        loop.exec();
        // Disconnected before the loop and report go out of scope, so a later report for this
        // ticket cannot reach them.
        disconnect(heard);
        return report.value_or(SendReport{{}, {}, {}, QStringLiteral("no answer"), {}, false, {}});
    }

    // Restarts the test server with the fixed login, with nobody@ refused at RCPT and the
    // connection cut during DATA for dropped@. restart(0) is the set-up that initTestCase and
    // reportsFailures use for the normal server.
    bool restart(qint64 sizeLimit, QString *error = nullptr)
    {
        TestSmtpServer::Options options;
        options.users = {User + QLatin1Char(':') + Password};
        options.rejectRecipients = {QStringLiteral("nobody@kavimo.test")};
        options.dropOnData = {QStringLiteral("dropped@kavimo.test")};
        options.sizeLimit = sizeLimit;
        QString ignored;
        return m_smtp->start(options, error ? error : &ignored);
    }

private slots:
    void initTestCase()
    {
        QString error;
        // Dovecot comes first: TestSmtpServer is built from m_servers, and the sender trusts the
        // certificates of m_servers.authorityFile().
        if (!m_servers.startDovecot(&error))
            KAVIMO_SERVER_MISSING(QStringLiteral("dovecot cannot run here: ") + error);
        m_smtp = std::make_unique<TestSmtpServer>(m_servers);
        if (!restart(0, &error))
            KAVIMO_SERVER_MISSING(QStringLiteral("aiosmtpd cannot run here: ") + error);
        MailNetOptions net;
        net.extraAuthorities = m_servers.authorityFile();
        net.timeoutMs = 20000;
        m_sender = new MailSender(net);
        // Moved before the thread starts, and the deleteLater connection is made before start, so
        // the sender is deleted when cleanupTestCase stops the thread.
        m_sender->moveToThread(&m_thread);
        connect(&m_thread, &QThread::finished, m_sender, &QObject::deleteLater);
        m_thread.start();
    }

    void cleanupTestCase()
    {
        // quit then wait: the thread's finished signal drives the sender's deleteLater before the
        // test object goes away.
        m_thread.quit();
        m_thread.wait();
    }

    // Empties what the server received and logged, so each test counts only its own messages and
    // commands.
    void init() { m_smtp->clear(); }

    // Two addresses, two files zipped: a message each, over TLS after a login, the zip
    // unpacking to exactly the two files under their bare names; the zip the program
    // named is gone afterwards and the files are untouched.
    void sendsZippedToEachAddress()
    {
        // 300000 bytes with "end" at the tail, so a copy cut short anywhere fails the comparison.
        const QByteArray picture = QByteArray(300000, 'p') + "end";
        const QString first = file(QStringLiteral("harbour/boats.photo.jpg"), picture);
        const QString second = file(QStringLiteral("harbour/notes.txt"), "Low tide at six.\r\n");
        // The named address with a letter beyond ASCII checks both forms: RCPT TO gets only the
        // bare address, and the To header keeps the name.
        SendRequest asked = request({QStringLiteral("Ånund Berg <anund@kavimo.test>"), QStringLiteral("kari@kavimo.test")},
                                    {first, second});
        // Æ and an en dash force an encoded header; the raw bytes are checked below not to hold
        // "Ærlig".
        asked.subject = QStringLiteral("Bilder fra havna – Ærlig talt");
        const SendReport report = send(asked);

        QVERIFY2(report.allSent(), qPrintable(report.stopped));
        QCOMPARE(report.sent, asked.addresses);
        // The zip is named from the first file up to its first dot: "boats.photo.jpg" gives
        // "boats.Zip".
        QCOMPARE(QFileInfo(report.zipFile).fileName(), QStringLiteral("boats.Zip"));
        // A zip the program named itself is deleted once the message is sent, while the files it
        // packed stay as they were.
        QVERIFY(!QFileInfo::exists(report.zipFile));
        QCOMPARE(readBytes(first), picture);
        const QList<ReceivedMail> received = m_smtp->received();
        QCOMPARE(received.size(), 2);
        // One message per address, in the order given: the first received mail went only to anund,
        // the second only to kari.
        QCOMPARE(received.at(0).rcptTo, QStringList{QStringLiteral("anund@kavimo.test")});
        QCOMPARE(received.at(1).rcptTo, QStringList{QStringLiteral("kari@kavimo.test")});
        for (const ReceivedMail &mail : received) {
            QVERIFY(mail.tls);
            QCOMPARE(mail.authUser, User);
            QCOMPARE(mail.authMechanism, QStringLiteral("CRAM-MD5")); // the strongest both sides have
            QCOMPARE(mail.mailFrom, User.toUtf8());
            const MailMessage message = MailMessage::parse(mail.data);
            QCOMPARE(message.subject, asked.subject);
            QVERIFY(!mail.data.contains("Ærlig")); // encoded on the wire
            QCOMPARE(message.sender, User);
            const QList<const MailPart *> parts = attachments(message);
            QCOMPARE(parts.size(), 1);
            QCOMPARE(parts.at(0)->fileName, QStringLiteral("boats.Zip"));
            const auto entries = unzip(parts.at(0)->content);
            QCOMPARE(entries.size(), 2);
            // The zip stores the bare file names, without harbour/, in the order the files were
            // given.
            QCOMPARE(entries.at(0).first, QStringLiteral("boats.photo.jpg"));
            QCOMPARE(entries.at(0).second, picture);
            QCOMPARE(entries.at(1).first, QStringLiteral("notes.txt"));
            QCOMPARE(entries.at(1).second, QByteArray("Low tide at six.\r\n"));
        }
        QCOMPARE(MailMessage::parse(received.at(0).data).recipients, QStringLiteral("Ånund Berg <anund@kavimo.test>"));
        // Each copy is a message of its own.
        const QByteArray firstId = MailMessage::parse(received.at(0).data).messageId;
        QVERIFY(!firstId.isEmpty());
        QVERIFY(firstId != MailMessage::parse(received.at(1).data).messageId);
        // The "\n" in request.text reaches the wire as "\r\n".
        QVERIFY(received.at(0).data.contains("Here they are.\r\nTwo lines."));
        // Without a fromName the From header is the bare address.
        QVERIFY(received.at(0).data.contains("\r\nFrom: writer@kavimo.test\r\n"));
    }

    // The account's name goes out as the sender's name, whole even with a comma and
    // letters beyond ASCII; the Message-ID names the sender's domain; a name with a
    // line break is refused before anything is sent.
    void sendsUnderTheAccountName()
    {
        SendRequest asked = request({QStringLiteral("kari@kavimo.test")});
        asked.fromName = QStringLiteral("Berg, Ånund");
        QVERIFY(send(asked).allSent());
        // received() holds only this test's mail, because init cleared the server.
        const QByteArray data = m_smtp->received().at(0).data;
        const MailMessage message = MailMessage::parse(data);
        // The comma stays inside the name, so the name is not split into two addresses.
        QCOMPARE(message.sender, QStringLiteral("Berg, Ånund <") + User + QLatin1Char('>'));
        QVERIFY2(message.messageId.endsWith("@kavimo.test"), message.messageId.constData());
        // A new message, not a reply, carries no In-Reply-To header.
        QVERIFY(!data.contains("In-Reply-To"));

        // This name would add a Bcc header if written as it stands; the send must stop first.
        asked.fromName = QStringLiteral("Home\r\nBcc: all@kavimo.test");
        const SendReport refused = send(asked);
        QVERIFY(!refused.allSent());
        QVERIFY2(refused.stopped.contains(QLatin1String("account name")), qPrintable(refused.stopped));
        // Still one message: nothing from the refused send reached the server.
        QCOMPARE(m_smtp->received().size(), 1);
    }

    // What From shows of a sender: the name with the address, or the address alone; an
    // account without an address shows nothing, not a name before empty brackets.
    void showsTheSender_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown");
        // Blanks around the name are trimmed (" Home " shows as "Home"). With no address nothing
        // is shown, even though there is a name.
        QTest::newRow("name and address") << " Home " << "me@kavimo.test" << "Home <me@kavimo.test>";
        QTest::newRow("address alone") << "" << "me@kavimo.test" << "me@kavimo.test";
        QTest::newRow("no address") << "Home" << "" << "";
    }
    void showsTheSender()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, shown);
        // display takes the name and address pair and returns the From text.
        QCOMPARE(OutgoingMail::display({name, address}), shown);
    }

    // "Omit Zip File": each file under its own name; a message without files is plain.
    void attachesFilesAsTheyAre()
    {
        const QString first = file(QStringLiteral("a/report.pdf"), "%PDF-1.4 report");
        const QString second = file(QStringLiteral("b/Büro plan.txt"), "plan");
        SendRequest asked = request({QStringLiteral("kari@kavimo.test")}, {first, second});
        // zip false is the "Omit Zip File" choice. Files from two folders go out under their bare
        // names, a space and ü included.
        asked.zip = false;
        QVERIFY(send(asked).allSent());
        QVERIFY(send(request({QStringLiteral("kari@kavimo.test")})).allSent());

        // Both sends finished before this, but the wait makes sure the server has stored both
        // mails before they are read.
        QVERIFY(m_smtp->waitForReceived(2));
        const MailMessage withFiles = MailMessage::parse(m_smtp->received().at(0).data);
        const QList<const MailPart *> parts = attachments(withFiles);
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.at(0)->fileName, QStringLiteral("report.pdf"));
        QCOMPARE(parts.at(0)->content, QByteArray("%PDF-1.4 report"));
        QCOMPARE(parts.at(1)->fileName, QStringLiteral("Büro plan.txt"));
        const QByteArray plain = m_smtp->received().at(1).data;
        // The plain message ends exactly with the text's last line plus CRLF; the right(40) shows
        // its tail when it does not.
        QVERIFY2(plain.endsWith("Two lines.\r\n"), plain.right(40).constData()); // no blank line added
        QVERIFY(!plain.contains("multipart"));
        QCOMPARE(MailMessage::parse(plain).body.trimmed(), QStringLiteral("Here they are.\r\nTwo lines."));
    }

    // Each security setting as the account gives it: implicit TLS with a login; None
    // without a login sends in the clear without one; a certificate for another host
    // name is refused before anything, the password least of all, is sent.
    void securitySettings_data()
    {
        QTest::addColumn<QString>("host");
        // The port column is a word, since the server's ports are known only once it has started:
        // tls, plain and other map to its three listening ports.
        QTest::addColumn<QString>("port");
        QTest::addColumn<MailSecurity>("security");
        QTest::addColumn<bool>("login");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("tls");
        QTest::newRow("implicit TLS") << "127.0.0.1" << "tls" << MailSecurity::Tls << true << true << true;
        QTest::newRow("none, no login") << "127.0.0.2" << "plain" << MailSecurity::None << false << true << false;
        QTest::newRow("certificate for another name") << "127.0.0.3" << "other" << MailSecurity::StartTls << true
                                                      << false << true;
    }

    void securitySettings()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(MailSecurity, security);
        QFETCH(bool, login);
        QFETCH(bool, sent);
        QFETCH(bool, tls);
        SendRequest asked = request({QStringLiteral("kari@kavimo.test")});
        asked.server.host = host;
        asked.server.port = port == QLatin1String("tls") ? m_smtp->tlsPort()
            : port == QLatin1String("plain")             ? m_smtp->plainPort()
                                                         : m_smtp->otherNamePort();
        asked.server.security = security;
        asked.server.login = login;
        const SendReport report = send(asked);
        QCOMPARE(report.allSent(), sent);
        QCOMPARE(m_smtp->received().size(), sent ? 1 : 0);
        // Counts AUTH commands in the server's log. The refused row must show none, so the
        // password was never sent, and None without a login must show none either.
        QCOMPARE(m_smtp->commandLog().filter(QStringLiteral(" AUTH ")).size(), sent && login ? 1 : 0);
        if (sent) {
            QCOMPARE(m_smtp->received().at(0).tls, tls);
            // Without a login the server records no user.
            QCOMPARE(m_smtp->received().at(0).authUser, login ? User : QString());
        } else {
            QVERIFY2(report.stopped.contains(QStringLiteral("certificate")), qPrintable(report.stopped));
        }
    }

    // What each failure reports, and what still went out.
    void reportsFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("failed");
        QTest::addColumn<QStringList>("notTried");
        QTest::addColumn<QString>("says");
        const QString a = QStringLiteral("kari@kavimo.test");
        const QString b = QStringLiteral("ola@kavimo.test");
        const QString nobody = QStringLiteral("nobody@kavimo.test");
        const QString dropped = QStringLiteral("dropped@kavimo.test");
        // Columns: the fault to inject ("" for none), the addresses in order, then which addresses
        // must come out as sent, failed and not tried, and a text the stop reason must hold (""
        // skips that check).
        QTest::newRow("refused connection") << "closed port" << QStringList{a, b} << QStringList() << QStringList()
                                            << QStringList{a, b} << "did not take a connection";
        QTest::newRow("wrong password") << "wrong password" << QStringList{a, b} << QStringList() << QStringList()
                                        << QStringList{a, b} << "refused the user name or password";
        // A recipient refused at RCPT fails alone, and the next address is still sent; nothing
        // stops the run.
        QTest::newRow("rejected second recipient") << "" << QStringList{a, nobody, b} << QStringList{a, b}
                                                   << QStringList{nobody} << QStringList() << "";
        // The connection cut during dropped@'s DATA stops the run: kari was already sent, and ola
        // after the cut is not tried.
        QTest::newRow("dropped during data") << "" << QStringList{a, dropped, b} << QStringList{a}
                                             << QStringList{dropped} << QStringList{b} << "closed the connection";
        QTest::newRow("missing attachment") << "missing file" << QStringList{a} << QStringList() << QStringList()
                                            << QStringList{a} << "cannot be found";
        QTest::newRow("no TLS on the server") << "plain server" << QStringList{a} << QStringList() << QStringList()
                                              << QStringList{a} << "STARTTLS";
        // With the 100000-byte limit set below, the 200000-byte file is over it, and the reason
        // names a size in MB.
        QTest::newRow("too large") << "too large" << QStringList{a} << QStringList() << QStringList()
                                   << QStringList{a} << "MB";
    }

    void reportsFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, failed);
        QFETCH(QStringList, notTried);
        QFETCH(QString, says);
        // The limit must be in place before the send, and it is undone before any comparison. A
        // failing QCOMPARE returns at once, so a later restore would leave the limit on for the
        // tests that follow.
        if (kind == QLatin1String("too large"))
            QVERIFY(restart(100000));
        const QString attached = file(QStringLiteral("f/letter.txt"), "Dear all");
        SendRequest asked = request(addresses, {attached});
        if (kind == QLatin1String("closed port"))
            asked.server.port = MailServers::freePort();
        else if (kind == QLatin1String("wrong password"))
            asked.server.password = QStringLiteral("guess");
        else if (kind == QLatin1String("missing file"))
            asked.files << m_dir.filePath(QStringLiteral("f/gone.txt"));
        else if (kind == QLatin1String("plain server"))
            asked.server.host = QStringLiteral("127.0.0.2"), asked.server.port = m_smtp->plainPort();
        else if (kind == QLatin1String("too large"))
            asked.files = {file(QStringLiteral("f/big.jpg"), QByteArray(200000, 'b'))}; // stored, not packed

        const SendReport report = send(asked);
        if (kind == QLatin1String("too large"))
            QVERIFY(restart(0));
        QCOMPARE(report.sent, sent);
        QStringList failedAddresses;
        // Only the addresses of the failed entries are compared, in report order.
        for (const SendReport::Failed &f : report.failed)
            failedAddresses << f.address;
        QCOMPARE(failedAddresses, failed);
        QCOMPARE(report.notTried, notTried);
        if (!says.isEmpty())
            QVERIFY2(report.stopped.contains(says), qPrintable(report.stopped));
        QCOMPARE(m_smtp->received().size(), sent.size());
        // In every row, including the plain server, no login was tried over an unencrypted
        // connection.
        QCOMPARE(m_smtp->authAttemptsInClear(), 0);
        // One login attempt, never one for each mechanism.
        if (kind == QLatin1String("wrong password"))
            QCOMPARE(m_smtp->commandLog().filter(QStringLiteral(" AUTH ")).size(), 1);
        // Whatever failed, the attached file is unchanged and no letter.Zip is left beside it.
        QCOMPARE(readBytes(attached), QByteArray("Dear all"));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("f/letter.Zip"))));
    }

    // A Zip File naming one of the files sent, or any file there is, is never written
    // over: the zip goes under a free name and the file survives byte for byte. A zip
    // at a free path the user chose is made there and kept.
    void neverWritesOverAFile()
    {
        const QByteArray zipBytes = QByteArray("PK\x03\x04 an old zip", 19);
        const QString attached = file(QStringLiteral("z/archive.Zip"), zipBytes);
        const QString other = file(QStringLiteral("z/archive.txt"), "text");
        SendRequest asked = request({QStringLiteral("kari@kavimo.test")}, {attached, other});
        // The Zip File field names a file that is itself being sent: the zip must take the next
        // free name, "archive (2).Zip", and the old bytes must stay.
        asked.zipField = attached;
        SendReport report = send(asked);
        QVERIFY2(report.allSent(), qPrintable(report.stopped));
        QCOMPARE(readBytes(attached), zipBytes);
        QCOMPARE(QFileInfo(report.zipFile).fileName(), QStringLiteral("archive (2).Zip"));
        // A zip under a name the program picked is deleted after the send.
        QVERIFY(!QFileInfo::exists(report.zipFile));

        // A free path the user chose is used as it is, and the zip made there is kept, holding
        // both files.
        asked.zipField = m_dir.filePath(QStringLiteral("z/chosen.Zip"));
        report = send(asked);
        QVERIFY(report.allSent());
        QCOMPARE(report.zipFile, asked.zipField);
        QCOMPARE(unzip(readBytes(asked.zipField)).size(), 2);
    }

    void zipTarget_data()
    {
        // Columns: the chosen Zip File path ("" for none), files that already exist, the first
        // file sent, the expected path relative to m_dir, and whether the target is marked ours.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ours");
        QTest::newRow("from the first file") << "" << QStringList() << "t1/photo.large.jpg" << "t1/photo.Zip" << true;
        // Only the file name's dots count: the "my.site" folder keeps its dot, and "index.htm"
        // gives "index.Zip".
        QTest::newRow("dotted folder") << "" << QStringList() << "t2/my.site/index.htm" << "t2/my.site/index.Zip" << true;
        QTest::newRow("no dot") << "" << QStringList() << "t3/README" << "t3/README.Zip" << true;
        // a.Zip and a (2).Zip exist, so the numbering goes on to "a (3).Zip".
        QTest::newRow("taken twice") << "" << QStringList{"t4/a.Zip", "t4/a (2).Zip"} << "t4/a.txt" << "t4/a (3).Zip" << true;
        // A free chosen path is not ours, and neverWritesOverAFile shows that such a zip is kept.
        // A taken chosen path falls back to a numbered name, which is ours.
        QTest::newRow("chosen and free") << "t5/out.Zip" << QStringList() << "t5/a.txt" << "t5/out.Zip" << false;
        QTest::newRow("chosen but taken") << "t6/out.Zip" << QStringList{"t6/out.Zip"} << "t6/a.txt" << "t6/out (2).Zip" << true;
    }

    void zipTarget()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, existing);
        QFETCH(QString, first);
        QFETCH(QString, path);
        QFETCH(bool, ours);
        // Only the first file's folder is made, not the file itself, since its path alone is
        // handed to target.
        QDir().mkpath(QFileInfo(m_dir.filePath(first)).absolutePath());
        for (const QString &name : existing)
            file(name, "taken");
        const AttachmentZip::Target target = AttachmentZip::target(
            chosen.isEmpty() ? QString() : m_dir.filePath(chosen), {m_dir.filePath(first)}, m_dir.filePath("Temp"));
        QVERIFY(target.problem.isEmpty());
        QCOMPARE(QDir(m_dir.path()).relativeFilePath(target.path), path);
        QCOMPARE(target.ours, ours);
    }

    // A folder that cannot be written sends the zip to the Temp folder.
    void zipGoesToTempWhenTheFolderIsReadOnly()
    {
        const QString folder = m_dir.filePath(QStringLiteral("locked"));
        const QString attached = file(QStringLiteral("locked/pic.jpg"), "jpeg");
        QDir().mkpath(m_dir.filePath(QStringLiteral("Temp")));
        // Leaves the owner read and search rights on the folder, without write.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        if (QFileInfo(folder).isWritable())
            QSKIP("Running as a user who can write any folder.");
        const AttachmentZip::Target target = AttachmentZip::target(QString(), {attached}, m_dir.filePath("Temp"));
        // Write rights come back before the comparison, so QTemporaryDir can still remove the
        // folder when the comparison fails.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(target.path, m_dir.filePath(QStringLiteral("Temp/pic.Zip")));
    }

    // Nothing that could change a header or an SMTP command gets through.
    void refusesWhatIsNoAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("address");
        // An empty expected address means the input is refused; the rows refuse line breaks,
        // lists, a missing domain, text after the closing bracket, and two dots in a row.
        QTest::newRow("bare") << "kari@kavimo.test" << "kari@kavimo.test";
        QTest::newRow("named") << "\"Kari N.\" <kari@kavimo.test>" << "kari@kavimo.test";
        QTest::newRow("blanks around") << "  kari@kavimo.test " << "kari@kavimo.test";
        QTest::newRow("line break") << "kari@kavimo.test\r\nBcc: all@kavimo.test" << "";
        QTest::newRow("two addresses") << "kari@kavimo.test, ola@kavimo.test" << "";
        QTest::newRow("no domain") << "kari" << "";
        QTest::newRow("command") << "kari@kavimo.test> NOTIFY=SUCCESS" << "";
        QTest::newRow("empty domain part") << "kari@kavimo..test" << "";
    }

    void refusesWhatIsNoAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, address);
        QString problem;
        QCOMPARE(OutgoingMail::mailbox(typed, &problem).address, address);
        // A problem text is set exactly when no address comes back.
        QCOMPARE(problem.isEmpty(), !address.isEmpty());
        // A second constructor argument holding CRLF makes the OutgoingMail report a line-break
        // problem of its own.
        const OutgoingMail mail(User, QStringLiteral("Line\r\nBcc: all@kavimo.test"), QString(), {});
        QVERIFY(mail.problem().contains(QStringLiteral("line break")));
    }
};

KAVIMO_TEST_MAIN(tst_SmtpSend)
#include "tst_SmtpSend.moc"
