// Receiving the headers of 1,000 messages from a local dovecot over STARTTLS: from
// opening the mail window until every header is in the tree, when the first 50 are,
// the longest the user-interface thread went without a turn of its event loop, and
// the whole load again through a relay that adds 20 ms each way.

#include "BenchSupport.h"
#include "MailFixture.h"
#include "MailServers.h"
#include "TcpProxy.h"
#include "mail/MailView.h"
#include "mail/MailboxModel.h"
#include "mail/TEMail2.h"

#include <QApplication>
#include <QSignalSpy>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Messages = 1000;
const QString User = QStringLiteral("reader@kavimo.test");
const QString Password = QStringLiteral("open sesame");

// A message with the header lines everyday mail carries.
QByteArray message(int n)
{
    const QByteArray number = QByteArray::number(n);
    QByteArray text;
    for (int hop = 0; hop < 3; ++hop)
        text += "Received: from relay" + QByteArray::number(hop) + ".mail.example.org (relay" + QByteArray::number(hop)
            + ".mail.example.org [192.0.2." + QByteArray::number(hop + 1) + "])\r\n\tby mx.kavimo.test with ESMTPS id "
            + number + "\r\n\tfor <" + User.toUtf8() + ">; Tue, 14 Nov 2023 10:00:00 +0000\r\n";
    text += "Message-ID: <" + number + ".1700000000@mail.example.org>\r\n"
            "Date: Tue, 14 Nov 2023 10:00:00 +0000\r\n"
            "From: =?UTF-8?Q?Sender_N=C2=B0" + number + "?= <sender" + number + "@mail.example.org>\r\n"
            "To: Reader <" + User.toUtf8() + ">\r\n"
            "Subject: =?UTF-8?Q?Report_n=C2=B0_" + number + "_for_the_week?=\r\n"
            "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
            "The report of the week.\r\n";
    return text;
}

struct Run
{
    double all = 0;      // every header in the tree
    double first50 = 0;  // the first 50
    double longestGap = 0;
};

// Opens a mail window over fixture and times its load.
bool load(MailFixture &fixture, Run *run)
{
    TEMail2 *window = fixture.newMailWindow();
    QSignalSpy loaded(window, &TEMail2::loadFinished);
    qint64 first50 = -1;
    const MailWindowParts parts(window);
    bench::LoopWatch turns([&](qint64 now) {
        if (first50 < 0 && parts.mailbox->rowCount(parts.inbox(0)) >= 50)
            first50 = now;
    });
    turns.start();
    window->show();
    const bool done = !loaded.isEmpty() || loaded.wait(60000);
    run->all = turns.elapsedNs() / 1e6;
    turns.stop();
    const int shown = parts.mailbox->rowCount(parts.inbox(0));
    window->close();
    QCoreApplication::processEvents();
    run->first50 = first50 / 1e6;
    run->longestGap = turns.longestGapMs();
    if (!done || shown != Messages || !fixture.prompter.informations.isEmpty()) {
        std::fprintf(stderr, "the load showed %d headers of %d: %s\n", shown, Messages,
                     qPrintable(fixture.prompter.informations.join(QLatin1Char(' '))));
        return false;
    }
    return true;
}

// Loads the mailbox runs times through port; false when a load fails.
bool measure(const MailServers &servers, quint16 port, int runs, const char *what, std::vector<Run> *results)
{
    MailNetOptions net;
    net.extraAuthorities = servers.authorityFile();
    MailFixture fixture(net);
    fixture.addAccount(QStringLiteral("Bench"), User, Password, QStringLiteral("127.0.0.1"), port);
    for (int i = 0; i < runs; ++i) {
        Run run;
        if (!load(fixture, &run))
            return false;
        std::fprintf(stderr, "%s, run %d: all %.1f ms, first 50 %.1f ms, longest gap %.1f ms\n", what, i + 1, run.all,
                     run.first50, run.longestGap);
        results->push_back(run);
    }
    return true;
}

double median(const std::vector<Run> &runs, double Run::*field)
{
    std::vector<double> values;
    for (const Run &run : runs)
        values.push_back(run.*field);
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
    for (int n = 1; n <= Messages; ++n)
        servers.addMessage(User, message(n));

    std::vector<Run> local;
    if (!measure(servers, servers.pop3Port(), 5, "local", &local))
        return 1;
    TcpProxy relay(QStringLiteral("127.0.0.1"), servers.pop3Port());
    relay.setDelay(20);
    std::vector<Run> distant;
    if (!relay.start() || !measure(servers, relay.port(), 3, "20 ms each way", &distant))
        return 1;

    std::printf("mail_headers_1000_ms %.1f ms\n", median(local, &Run::all));
    std::printf("mail_headers_first50_ms %.1f ms\n", median(local, &Run::first50));
    std::printf("mail_headers_ui_gap_ms %.1f ms\n", median(local, &Run::longestGap));
    std::printf("mail_headers_1000_latency_ms %.1f ms\n", median(distant, &Run::all));
    return 0;
}
