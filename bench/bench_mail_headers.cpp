// Receiving the headers of 1,000 messages from a local dovecot over STARTTLS: from
// opening the mail window until every header is in the tree, when the first 50 are,
// the longest the user-interface thread went without a turn of its event loop, and
// the whole load again through a relay that adds 20 ms each way.

#include "BenchSupport.h"
#include "FakeFrame.h"
#include "MailServers.h"
#include "ScriptedPrompter.h"
#include "TcpProxy.h"
#include "app/store/Globals.h"
#include "common/Clock.h"
#include "common/ProgramPaths.h"
#include "mail/MailView.h"
#include "mail/TEMail2.h"
#include "mail/TEMailCfg1.h"
#include "mail/store/AccountStore.h"
#include "mail/store/MailServices.h"
#include "mail/store/SecretStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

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

class Fixture
{
public:
    explicit Fixture(const MailServers &servers)
        : m_paths(m_dir.path())
        , m_accounts(AccountStore::fileConnection(m_dir.filePath(QStringLiteral("FileCnfg.db"))), m_clock)
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("EMailAttachments")));
        MailNetOptions net;
        net.extraAuthorities = servers.authorityFile();
        m_mail = std::make_unique<MailServices>(m_accounts, m_secrets, net);
        m_accountsWindow = std::make_unique<TEMailCfg1>(*m_mail, m_frame, m_globals, m_prompter);
        m_globals.SetDefaultColors();
        m_globals.SetDefaultOptions();
        m_globals.MailWindowMode = QStringLiteral("R");
    }

    bool addAccount(quint16 port)
    {
        MailAccount account;
        account.AccountName = QStringLiteral("Bench");
        account.POPServerName = QStringLiteral("127.0.0.1");
        account.POPServerUser = User;
        account.POPServerPort = port;
        QString error;
        if (!m_accounts.save(account, &error))
            return false;
        m_secrets.remember(SecretStore::popKey(account.ID), Password);
        return true;
    }

    // Opens a mail window and times its load.
    bool load(Run *run)
    {
        auto *window = new TEMail2(m_frame, m_globals, m_prompter, *m_mail, m_paths, *m_accountsWindow);
        window->setAttribute(Qt::WA_DeleteOnClose);
        QSignalSpy loaded(window, &TEMail2::loadFinished);
        QElapsedTimer clock;
        qint64 lastTurn = 0;
        qint64 longest = 0;
        qint64 first50 = -1;
        // A timer that fires on every turn of the event loop it can get.
        QTimer turns;
        turns.setTimerType(Qt::PreciseTimer);
        turns.setInterval(1);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - lastTurn);
            lastTurn = now;
            QTreeWidgetItem *account = window->TreeView1->topLevelItem(0);
            if (first50 < 0 && account && account->child(0)->childCount() >= 50)
                first50 = now;
        });
        clock.start();
        turns.start();
        window->show();
        const bool done = !loaded.isEmpty() || loaded.wait(60000);
        run->all = clock.nsecsElapsed() / 1e6;
        turns.stop();
        const int shown = window->TreeView1->topLevelItemCount() ? window->TreeView1->topLevelItem(0)->child(0)->childCount() : 0;
        window->close();
        QCoreApplication::processEvents();
        run->first50 = first50 / 1e6;
        run->longestGap = longest / 1e6;
        if (!done || shown != Messages || !m_prompter.informations.isEmpty()) {
            std::fprintf(stderr, "the load showed %d headers of %d: %s\n", shown, Messages,
                         qPrintable(m_prompter.informations.join(QLatin1Char(' '))));
            return false;
        }
        return true;
    }

private:
    QTemporaryDir m_dir;
    ProgramPaths m_paths;
    Clock m_clock;
    ScriptedPrompter m_prompter;
    FakeFrame m_frame;
    TGlobals m_globals;
    SecretStore m_secrets;
    AccountStore m_accounts;
    std::unique_ptr<MailServices> m_mail;
    std::unique_ptr<TEMailCfg1> m_accountsWindow;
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
    for (int n = 1; n <= Messages; ++n)
        servers.addMessage(User, message(n));

    std::vector<double> all, first50, gaps;
    {
        Fixture local(servers);
        if (!local.addAccount(servers.pop3Port()))
            return 1;
        for (int i = 0; i < 5; ++i) {
            Run run;
            if (!local.load(&run))
                return 1;
            std::fprintf(stderr, "local run %d: all %.1f ms, first 50 %.1f ms, longest gap %.1f ms\n", i + 1, run.all,
                         run.first50, run.longestGap);
            all.push_back(run.all);
            first50.push_back(run.first50);
            gaps.push_back(run.longestGap);
        }
    }

    std::vector<double> far;
    {
        TcpProxy relay(QStringLiteral("127.0.0.1"), servers.pop3Port());
        relay.setDelay(20);
        if (!relay.start())
            return 1;
        Fixture distant(servers);
        if (!distant.addAccount(relay.port()))
            return 1;
        for (int i = 0; i < 3; ++i) {
            Run run;
            if (!distant.load(&run))
                return 1;
            std::fprintf(stderr, "20 ms each way, run %d: all %.1f ms\n", i + 1, run.all);
            far.push_back(run.all);
        }
    }

    std::printf("mail_headers_1000_ms %.1f ms\n", median(all));
    std::printf("mail_headers_first50_ms %.1f ms\n", median(first50));
    std::printf("mail_headers_ui_gap_ms %.1f ms\n", median(gaps));
    std::printf("mail_headers_1000_latency_ms %.1f ms\n", median(far));
    return 0;
}
