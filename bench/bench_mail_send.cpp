// Sending a message with 10 MB of attachments through the mail window to a local SMTP
// server over STARTTLS, zipping included, against the floor: the same finished message
// sent to the same server by a plain client (Python's smtplib) in the same run. Also the
// longest time the window's event loop waited while the send ran.

#include "BenchSupport.h"
#include "FileBytes.h"
#include "MailFixture.h"
#include "MailServers.h"
#include "TestSmtpServer.h"
#include "mail/MailView.h"
#include "mail/TEMail2.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString User = QStringLiteral("writer@kavimo.test");
const QString Password = QStringLiteral("open sesame");
const QString To = QStringLiteral("kari@kavimo.test");

// 10 MB as people send it: two photos, which are stored as they are, and a text
// report, which is packed. An empty list when one could not be written.
QStringList writeAttachments(const QString &folder)
{
    QDir().mkpath(folder);
    QStringList files;
    for (const char *name : {"harbour.jpg", "market.jpg"}) {
        QByteArray photo(4 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(photo.data()), photo.size() / 4);
        files << folder + QLatin1Char('/') + QLatin1String(name);
        if (!writeBytes(files.last(), photo))
            return {};
    }
    QByteArray report;
    for (int line = 0; report.size() < 2 * 1024 * 1024; ++line)
        report += "Line " + QByteArray::number(line) + ": tide, wind and the boats in harbour, as logged at noon.\r\n";
    files << folder + QStringLiteral("/report.txt");
    return writeBytes(files.last(), report.left(2 * 1024 * 1024)) ? files : QStringList();
}

struct Run
{
    double sendMs = 0;
    double floorMs = 0;
    double longestGap = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    MailView::registerSchemes();
    bench::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);

    MailServers servers;
    QString error;
    if (!servers.startDovecot(&error)) {
        std::fprintf(stderr, "dovecot cannot run here: %s\n", qPrintable(error));
        return 1;
    }
    servers.addUser(User, Password);
    TestSmtpServer smtp(servers);
    TestSmtpServer::Options options;
    options.users = {User + QLatin1Char(':') + Password};
    if (!smtp.start(options, &error)) {
        std::fprintf(stderr, "aiosmtpd cannot run here: %s\n", qPrintable(error));
        return 1;
    }

    MailNetOptions net;
    net.extraAuthorities = servers.authorityFile();
    MailFixture fixture(net);
    MailAccount account = fixture.addAccount(QStringLiteral("Bench"), User, Password, QStringLiteral("127.0.0.1"),
                                             servers.pop3Port());
    fixture.setSmtp(account, QStringLiteral("127.0.0.1"), smtp.startTlsPort(), User, Password);
    fixture.prompter.typedPassword = Password;
    const QStringList files = writeAttachments(fixture.dir.filePath(QStringLiteral("outbox")));
    if (files.isEmpty()) {
        std::fprintf(stderr, "the attachments could not be written\n");
        return 1;
    }

    TEMail2 *window = fixture.newMailWindow();
    QSignalSpy loaded(window, &TEMail2::loadFinished);
    window->open(TEMail2::Mode::Send);
    const MailWindowParts parts(window);
    if (loaded.isEmpty() && !loaded.wait(30000)) {
        std::fprintf(stderr, "the mail window did not load\n");
        return 1;
    }

    std::vector<Run> runs;
    for (int i = 0; i < 5; ++i) {
        smtp.clear();
        parts.to->setEditText(To);
        parts.attachments->clear();
        parts.attachments->addItems(files);
        QSignalSpy finished(window, &TEMail2::sendFinished);
        bench::LoopWatch turns;
        turns.start();
        parts.send->click();
        const bool done = !finished.isEmpty() || finished.wait(60000);
        Run run;
        run.sendMs = turns.elapsedNs() / 1e6;
        turns.stop();
        run.longestGap = turns.longestGapMs();
        if (!done || !finished.at(0).at(0).value<SendReport>().allSent() || smtp.received().size() != 1) {
            std::fprintf(stderr, "the send failed: %s\n", qPrintable(fixture.prompter.errors.join(QLatin1Char(' '))));
            return 1;
        }

        // The same finished message, sent as it is by the plain client.
        const QString message = fixture.dir.filePath(QStringLiteral("message.eml"));
        if (!writeBytes(message, smtp.received().at(0).data)) {
            std::fprintf(stderr, "the message could not be written\n");
            return 1;
        }
        QProcess client;
        client.start(TestSmtpServer::python(),
                     {TestSmtpServer::sendScript(), QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                      QStringLiteral("--port"), QString::number(smtp.startTlsPort()), QStringLiteral("--starttls"),
                      QStringLiteral("--cafile"), servers.authorityFile(), QStringLiteral("--user"), User,
                      QStringLiteral("--password"), Password, QStringLiteral("--from"), User, QStringLiteral("--to"), To,
                      QStringLiteral("--file"), message});
        // The server runs in this process's event loop's view only through its files, so
        // waiting here is fair to both.
        if (!client.waitForFinished(60000) || client.exitCode() != 0) {
            std::fprintf(stderr, "the plain client failed: %s\n", client.readAllStandardError().constData());
            return 1;
        }
        const QByteArray said = client.readAllStandardOutput();
        run.floorMs = said.mid(said.indexOf("elapsed_ms") + 10).trimmed().toDouble();
        std::fprintf(stderr, "run %d: kavimo %.1f ms, plain client %.1f ms, longest gap %.1f ms, message %lld bytes\n",
                     i + 1, run.sendMs, run.floorMs, run.longestGap, qlonglong(smtp.received().at(0).data.size()));
        runs.push_back(run);
        fixture.prompter.informations.clear();
    }

    std::vector<double> sends, floors, gaps;
    for (const Run &run : runs) {
        sends.push_back(run.sendMs);
        floors.push_back(run.floorMs);
        gaps.push_back(run.longestGap);
    }
    std::printf("mail_send_10mb_ms %.1f ms\n", median(sends));
    std::printf("mail_send_10mb_floor_ms %.1f ms\n", median(floors));
    std::printf("mail_send_10mb_ratio %.2f x\n", median(sends) / median(floors));
    std::printf("mail_send_ui_gap_ms %.1f ms\n", median(gaps));
    window->close();
    return 0;
}
