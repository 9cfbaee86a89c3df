// The mail window against a real dovecot and a real secret service: headers of every
// account into the tree, reading messages as text and HTML with their attachments,
// deleting on the server, and the ways a load fails or is cancelled.

#include "FileBytes.h"
#include "MailFixture.h"
#include "MailServers.h"
#include "ServerRequirement.h"
#include "TcpProxy.h"
#include "TestMain.h"
#include "TestMessages.h"
#include "mail/MailTreeDelegate.h"
#include "mail/MailView.h"
#include "mail/MailboxModel.h"
#include "mail/TEMail2.h"
#include "mail/store/CurrentAccount.h"
#include "mail/store/SecretStore.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QWebEnginePage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>
#include <optional>

namespace {

// The view's schemes exist before the application object, as in the program.
const bool schemesRegistered = (MailView::registerSchemes(), true);

const QString Reader = QStringLiteral("reader@kavimo.test");
const QString Second = QStringLiteral("second@kavimo.test");
const QString Password = QStringLiteral("open sesame");
// The start of the information shown for an account that could not be loaded;
// failedAccountsKeepTheirFolders checks each one begins with it.
const QString NoConnection = QStringLiteral("Unable to Connect to POP3 Server. Please Check Account Configuration");

QByteArray message(int n, const QString &user = Reader)
{
    return TestMessages::plain(QStringLiteral("Message %1").arg(n), QStringLiteral("Body of message %1.").arg(n),
                               QStringLiteral("Sender %1 <sender%1@kavimo.test>").arg(n))
        .replace(TestMessages::To.toUtf8(), user.toUtf8());
}

// The item texts of a list in row order; for the attachment list these are full file paths.
QStringList listed(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// What the HTML view shows, once it has loaded.
QString viewHtml(MailView *view)
{
    // Shared with the callback, which may come after a wait that gave up.
    auto html = std::make_shared<std::optional<QString>>();
    // toHtml answers later, through the callback.
    view->page()->toHtml([html](const QString &page) { *html = page; });
    // Waits up to 10 s. On a timeout it returns an empty string, so the callers' QTRY_VERIFY tries
    // again.
    return QTest::qWaitFor([html] { return html->has_value(); }, 10000) ? html->value() : QString();
}

} // namespace

// The window is held in a QPointer, so cleanup can wait for it to be deleted after close, and the
// fixture is built anew for each test.
class tst_TEMail2 : public QObject
{
    Q_OBJECT

private:
    MailServers m_servers;
    std::unique_ptr<MailFixture> m_fixture;
    QPointer<TEMail2> m_window;

    MailAccount addAccount(const QString &name, const QString &user, const QString &host = QStringLiteral("127.0.0.1"),
                           MailSecurity security = MailSecurity::StartTls, quint16 port = 0)
    {
        return m_fixture->addAccount(name, user, Password, host, port ? port : m_servers.pop3Port(), security);
    }

    TEMail2 &open()
    {
        m_window = m_fixture->newMailWindow();
        return *m_window;
    }

    // Shows the window (which loads mail) and waits for the load and for the message
    // it then shows, when there is one.
    bool showAndLoad(bool expectMessage = true)
    {
        // Both spies are made before show, because showing starts the load and its signals may
        // come before any wait begins.
        QSignalSpy loaded(m_window.data(), &TEMail2::loadFinished);
        QSignalSpy shown(m_window.data(), &TEMail2::messageShown);
        m_window->show();
        if (loaded.isEmpty() && !loaded.wait(30000))
            return false;
        // With expectMessage false only the load is waited for, for windows that have nothing to
        // show.
        return !expectMessage || !shown.isEmpty() || shown.wait(30000);
    }

    // A new MailWindowParts on each call, looked up from the current window.
    MailWindowParts ui() const { return MailWindowParts(m_window); }
    QModelIndex inbox(int account) const { return ui().inbox(account); }

    bool showEntry(const QModelIndex &entry)
    {
        QSignalSpy shown(m_window.data(), &TEMail2::messageShown);
        // Selecting an entry alone does not show it: ShowMessage does, and messageShown reports
        // when it is done.
        ui().tree->setCurrentIndex(entry);
        m_window->ShowMessage();
        return shown.wait(30000);
    }

private slots:
    void initTestCase()
    {
        QString error;
        // Without a secret service the tests still run, and passwords are kept in memory; without
        // dovecot they cannot.
        if (!m_servers.startSecretService(&error))
            KAVIMO_SERVER_OPTIONAL(QStringLiteral("No secret service (%1): passwords are kept in memory.").arg(error));
        if (!m_servers.startDovecot(&error))
            KAVIMO_SERVER_MISSING(QStringLiteral("dovecot cannot run here: ") + error);
        // Users are added once for the whole program; init empties their mailboxes before each
        // test.
        m_servers.addUser(Reader, Password);
        m_servers.addUser(Second, Password);
    }

    void init()
    {
        m_servers.clearMailbox(Reader);
        m_servers.clearMailbox(Second);
        MailNetOptions net;
        net.extraAuthorities = m_servers.authorityFile();
        net.timeoutMs = 10000;
        // A new fixture per test with a 10 s network timeout; aServerThatStopsAnsweringIsNamed
        // replaces it with a 2 s one.
        m_fixture = std::make_unique<MailFixture>(net);
    }

    void cleanup()
    {
        // close leads to the window's deletion, which the QPointer turns into null; the fixture is
        // reset only after that, since the window was made from it.
        if (m_window)
            m_window->close();
        QTRY_VERIFY(!m_window);
        m_fixture.reset();
    }

    void withoutAccountsAsksForThem()
    {
        open();
        QVERIFY(showAndLoad(false));
        // With no accounts the window asks for set-up once and opens the accounts window, and the
        // tree stays empty.
        QCOMPARE(m_fixture->prompter.informations, QStringList{"You must Setup Incoming and Outgoing Mail Data."});
        QVERIFY(m_fixture->accountsWindow.isVisible());
        QCOMPARE(ui().mailbox->rowCount(), 0);
        // The load is over, so the cursor is back to the arrow.
        QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Send and Receive EMail with Attachments"));
        QCOMPARE(ui().mode->text(), QStringLiteral("Receive Mode"));
        // With no message to show, the HTML view is not started: its place stands empty.
        QVERIFY(!ui().view);
        auto *empty = m_window->findChild<QWidget *>(QStringLiteral("EmptyMessageView"));
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(ui().viewToggle->text(), QStringLiteral("Plain"));
    }

    void listsEveryHeaderAndShowsTheLast()
    {
        for (int n = 1; n <= 3; ++n)
            m_servers.addMessage(Reader, message(n));
        addAccount(QStringLiteral("Home"), Reader);
        open();
        QVERIFY(showAndLoad());
        QTreeView *tree = ui().tree;
        QCOMPARE(ui().mailbox->rowCount(), 1);
        QCOMPARE(ui().mailbox->index(0, 0).data().toString(), QStringLiteral("Home - ") + Reader);
        // Each account row holds three folders in this order.
        QCOMPARE(ui().texts(ui().mailbox->index(0, 0)), QStringList({"InBox", "UnRead", "Sent Messages"}));
        // An entry reads "From | Subject | number", and numbers follow the server's order.
        QCOMPARE(ui().texts(inbox(0)), QStringList({"Sender 1 <sender1@kavimo.test> | Message 1 | 1",
                                               "Sender 2 <sender2@kavimo.test> | Message 2 | 2",
                                               "Sender 3 <sender3@kavimo.test> | Message 3 | 3"}));
        // The UnRead folder stays empty after a load.
        QCOMPARE(ui().mailbox->rowCount(ui().mailbox->folder(0, MailboxModel::UnReadRow)), 0);
        QCOMPARE(m_window->messageCount(), 3);
        // The last message is shown.
        QCOMPARE(tree->currentIndex(), ui().entry(0, 2));
        QCOMPARE(ui().subject->text(), QStringLiteral("Message 3"));
        QCOMPARE(ui().from->text(), QStringLiteral("Sender 3 <sender3@kavimo.test>"));
        QCOMPARE(ui().text->toPlainText().trimmed(), QStringLiteral("Body of message 3."));
        // The message number of the last of three messages is 3.
        QCOMPARE(m_window->currentMessageNumber(), 3);
        QVERIFY(ui().status->isVisible());
        QVERIFY(!ui().status->text().isEmpty());
        // After the load the status line shows and the progress bar is hidden.
        QVERIFY(!ui().progress->isVisible());
        QVERIFY(!m_window->loading());
        QCOMPARE(m_fixture->prompter.informations, QStringList());
        QCOMPARE(m_fixture->prompter.passwordQuestions, QStringList());
    }

    void twoAccountsInIndexOrder()
    {
        m_servers.addMessage(Reader, message(1));
        m_servers.addMessage(Second, message(11, Second));
        m_servers.addMessage(Second, message(12, Second));
        const MailAccount work = addAccount(QStringLiteral("Work"), Second);
        const MailAccount home = addAccount(QStringLiteral("Home"), Reader);
        open();
        QVERIFY(showAndLoad());
        // Home is listed before Work even though Work was added first.
        QCOMPARE(ui().mailbox->index(0, 0).data().toString(), QStringLiteral("Home - ") + Reader);
        QCOMPARE(ui().mailbox->index(1, 0).data().toString(), QStringLiteral("Work - ") + Second);
        // The message shown is the last of the last account, Work's Message 12, and Work is the
        // account in use.
        QCOMPARE(ui().subject->text(), QStringLiteral("Message 12"));
        QCOMPARE(m_window->accountInUse().ID, work.ID);
        // A message of the first account reconnects to it.
        QVERIFY(showEntry(ui().entry(0, 0)));
        QCOMPARE(ui().subject->text(), QStringLiteral("Message 1"));
        QCOMPARE(m_window->accountInUse().ID, home.ID);
        QCOMPARE(m_window->accountInUse().POP3User, Reader);
    }

    void anEmptyLastMailboxSelectsItsInBox()
    {
        m_servers.addMessage(Reader, message(1));
        addAccount(QStringLiteral("A"), Reader);
        addAccount(QStringLiteral("B"), Second);
        open();
        QSignalSpy shown(m_window.data(), &TEMail2::messageShown);
        QVERIFY(showAndLoad(false));
        // Account B has no messages, so its InBox is selected and no message is shown.
        QCOMPARE(ui().tree->currentIndex(), inbox(1));
        QCOMPARE(shown.size(), 0);
        // The fields hold the last header fetched, as a message without text.
        QCOMPARE(ui().subject->text(), QStringLiteral("Message 1"));
        QVERIFY(ui().text->toPlainText().isEmpty());
    }

    void readsTextHtmlAndAttachments()
    {
        const QByteArray zip = TestMessages::zip({{QStringLiteral("a.txt"), "alpha"}, {QStringLiteral("b.txt"), "beta"}});
        m_servers.addMessage(Reader, TestMessages::mixed(QStringLiteral("With a zip"), QStringLiteral("Pictures."), QString(),
                                                         {{QStringLiteral("pics.zip"), zip, "application/zip"}}));
        m_servers.addMessage(Reader, TestMessages::mixed(QStringLiteral("Two files"), QStringLiteral("Two."), QString(),
                                                         {{QStringLiteral("../../one.txt"), "1", "text/plain"},
                                                          {QStringLiteral("two.txt"), "2", "text/plain"}}));
        m_servers.addMessage(Reader, TestMessages::mixed(QStringLiteral("HTML"), QStringLiteral("plain words"),
                                                         QStringLiteral("<p>Hello <b>there</b></p>"), {}));
        addAccount(QStringLiteral("Home"), Reader);
        open();
        QVERIFY(showAndLoad());
        // Attachments are saved under the EMailAttachments folder of the fixture's paths.
        const QString attachments = m_fixture->paths.file(QStringLiteral("EMailAttachments"));

        // The HTML message: its plain form in the text box, its HTML in a.htm; the view on request.
        QCOMPARE(ui().subject->text(), QStringLiteral("HTML"));
        QCOMPARE(ui().text->toPlainText(), QStringLiteral("plain words"));
        // The HTML part is saved to a.htm with a CRLF added after it.
        QCOMPARE(readBytes(m_fixture->paths.file(QStringLiteral("a.htm"))), QByteArray("<p>Hello <b>there</b></p>\r\n"));
        // When a plain form exists, the text box shows first, not the HTML view.
        QVERIFY(!m_window->htmlView());
        QVERIFY(ui().text->isVisible());
        m_window->TogMsgBtnClick();
        QVERIFY(ui().view->isVisible());
        QVERIFY(!ui().text->isVisible());

        // A zip: saved, unpacked into its folder, the unpacked files listed.
        QVERIFY(showEntry(ui().entry(0, 0)));
        // A zip is saved as it came and unpacked into a folder named after it without the
        // extension: pics.zip goes into pics/.
        QCOMPARE(ui().zipFile->text(), attachments + QLatin1String("/pics.zip"));
        QCOMPARE(readBytes(attachments + QLatin1String("/pics.zip")), zip);
        QCOMPARE(ui().attachments->count(), 2);
        QCOMPARE(ui().attachments->item(0)->text(), attachments + QLatin1String("/pics/a.txt"));
        QCOMPARE(readBytes(attachments + QLatin1String("/pics/b.txt")), QByteArray("beta"));
        QVERIFY(ui().view->isVisible()); // the view stays as it was

        // Two attachments: both listed, the second in Zip File, names kept inside.
        QVERIFY(showEntry(ui().entry(0, 1)));
        QCOMPARE(ui().attachments->count(), 2);
        // "../../one.txt" is saved as one.txt inside the attachment folder, and the check below
        // confirms nothing reached the folder above it.
        QCOMPARE(ui().attachments->item(0)->text(), attachments + QLatin1String("/one.txt"));
        // The Zip File field shows the last attachment saved.
        QCOMPARE(ui().zipFile->text(), attachments + QLatin1String("/two.txt"));
        QVERIFY(!QFile::exists(m_fixture->paths.file(QStringLiteral("one.txt"))));

        // Opening one shows it in a browser window.
        ui().attachments->setCurrentRow(1);
        m_window->OpenAttachment();
        // The browser window gets the file URL of the selected row, row 1, two.txt.
        QCOMPARE(m_fixture->frame.opened, QStringList{QUrl::fromLocalFile(attachments + QLatin1String("/two.txt")).toString()});
        // Delete on an attachment removes the entry, not the file.
        m_fixture->prompter.answer = true;
        m_window->DeleteAttachment();
        // The question says that only the entry goes.
        QCOMPARE(m_fixture->prompter.questions,
                 QStringList{"Remove " + attachments + "/two.txt from the attachment list? The file itself is not deleted."});
        QCOMPARE(ui().attachments->count(), 1);
        QVERIFY(QFile::exists(attachments + QLatin1String("/two.txt")));
    }

    // Messages a stranger made: names that try to leave the folder, damage, size.
    void readsMessagesFromStrangers_data()
    {
        // Each row: the raw message, the names expected in the attachment folder in order, and a
        // text the text box must hold.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QStringList>("attachments");
        QTest::addColumn<QString>("text");
        QFile evil(QStringLiteral(KAVIMO_FIXTURES "/mail/evil-names.eml"));
        QFile damaged(QStringLiteral(KAVIMO_FIXTURES "/mail/malformed.eml"));
        QVERIFY(evil.open(QIODevice::ReadOnly) && damaged.open(QIODevice::ReadOnly));
        QTest::newRow("names that try to leave") << evil.readAll()
                                                 << QStringList({"evil", "evil-2231", "evil-2047", "Windowsevil.txt", "_CON"})
                                                 << "See the attachments.";
        QTest::newRow("damaged") << damaged.readAll() << QStringList({"broken.bin"}) << "Text before the damage.";
        // 15 << 20 is 15728640 bytes; each byte is computed from its index, so the content is not
        // one repeated value.
        QByteArray big(15 << 20, '\0');
        for (qsizetype i = 0; i < big.size(); ++i)
            big[i] = char((i * 7919) >> 5);
        QTest::newRow("20 MB") << TestMessages::mixed(QStringLiteral("Big"), QStringLiteral("A big one."), QString(),
                                                      {{QStringLiteral("big.bin"), big}})
                               << QStringList({"big.bin"}) << "A big one.";
    }
    void readsMessagesFromStrangers()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QStringList, attachments);
        QFETCH(QString, text);
        m_servers.addMessage(Reader, raw);
        addAccount(QStringLiteral("Home"), Reader);
        open();
        QVERIFY(showAndLoad());
        const QString folder = m_fixture->paths.file(QStringLiteral("EMailAttachments"));
        QStringList listed;
        for (int i = 0; i < ui().attachments->count(); ++i)
            listed << ui().attachments->item(i)->text();
        QStringList expected;
        for (const QString &name : attachments)
            expected << folder + QLatin1Char('/') + name;
        QCOMPARE(listed, expected);
        QVERIFY(ui().text->toPlainText().contains(text));
        // Nothing was written outside the attachment folder but a.htm (and the database).
        QStringList written = QDir(m_fixture->paths.folder()).entryList(QDir::Files);
        // The database files, named FileCnfg.db and its companions, are the only files besides
        // a.htm allowed in the program's folder.
        written.removeIf([](const QString &name) { return name.startsWith(QLatin1String("FileCnfg.db")); });
        QCOMPARE(written, QStringList{"a.htm"});
        // Only the big row has its saved size checked: exactly the 15728640 bytes that were sent.
        if (attachments == QStringList{"big.bin"} && text == QLatin1String("A big one."))
            QCOMPARE(QFileInfo(expected.first()).size(), qint64(15 << 20));
    }

    // Two messages carrying report.txt keep both files; shown again, a message keeps
    // its one copy; a part without a name is named from its type.
    void attachmentsOfOneNameAreAllKept()
    {
        m_servers.addMessage(Reader, TestMessages::mixed(QStringLiteral("First report"), QStringLiteral("One."), QString(),
                                                         {{QStringLiteral("report.txt"), "first", "text/plain"}}));
        m_servers.addMessage(Reader, TestMessages::mixed(QStringLiteral("Second report"), QStringLiteral("Two."), QString(),
                                                         {{QStringLiteral("report.txt"), "second", "text/plain"}}));
        m_servers.addMessage(Reader, TestMessages::mixed(QStringLiteral("Logo"), QString(), QStringLiteral("<img src=\"cid:logo\">"),
                                                         {}, {{QStringLiteral("logo"), "PNGDATA", "image/png"}}));
        addAccount(QStringLiteral("Home"), Reader);
        open();
        QVERIFY(showAndLoad());
        const QString folder = m_fixture->paths.file(QStringLiteral("EMailAttachments"));
        // The Logo message comes last, so it shows first: its part without a name is saved as
        // picture.png, named from image/png.
        QCOMPARE(listed(ui().attachments), QStringList{folder + QLatin1String("/picture.png")});
        QCOMPARE(readBytes(folder + QLatin1String("/picture.png")), QByteArray("PNGDATA"));
        QVERIFY(showEntry(ui().entry(0, 0)));
        QCOMPARE(listed(ui().attachments), QStringList{folder + QLatin1String("/report.txt")});
        QVERIFY(showEntry(ui().entry(0, 1)));
        // The second report.txt takes the next free name, report (2).txt, and Zip File shows it.
        QCOMPARE(listed(ui().attachments), QStringList{folder + QLatin1String("/report (2).txt")});
        QCOMPARE(ui().zipFile->text(), folder + QLatin1String("/report (2).txt"));
        QVERIFY(showEntry(ui().entry(0, 0)));
        // Shown again, the first report lists its own earlier copy; no report (3).txt is made.
        QCOMPARE(listed(ui().attachments), QStringList{folder + QLatin1String("/report.txt")});
        QCOMPARE(readBytes(folder + QLatin1String("/report.txt")), QByteArray("first"));
        QCOMPARE(readBytes(folder + QLatin1String("/report (2).txt")), QByteArray("second"));
        // Exactly three files, hidden ones included: picture.png and the two reports.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
        QCOMPARE(m_fixture->prompter.informations, QStringList());
    }

    // What a zip held back is named with the reason; a bomb leaves no empty folder.
    void tellsWhatAZipHeldBack()
    {
        // 2 << 20 bytes of zeros pack into very little, the case the reason below calls too large.
        const QByteArray bomb = TestMessages::zip({{QStringLiteral("zeros.bin"), QByteArray(2 << 20, '\0')}});
        const QByteArray slip = TestMessages::zip({{QStringLiteral("../evil.txt"), "up"},
                                                   {QStringLiteral("link"), "/etc/passwd", true},
                                                   {QStringLiteral("fine.txt"), "fine"}});
        m_servers.addMessage(Reader, TestMessages::mixed(QStringLiteral("Bomb"), QStringLiteral("Boom."), QString(),
                                                         {{QStringLiteral("bomb.zip"), bomb, "application/zip"}}));
        m_servers.addMessage(Reader, TestMessages::mixed(QStringLiteral("Slip"), QStringLiteral("Slip."), QString(),
                                                         {{QStringLiteral("slip.zip"), slip, "application/zip"}}));
        addAccount(QStringLiteral("Home"), Reader);
        open();
        QVERIFY(showAndLoad());
        const QString folder = m_fixture->paths.file(QStringLiteral("EMailAttachments"));
        // Slip comes last and shows first: only fine.txt is unpacked, and one information names
        // the two held-back entries with their reasons.
        QCOMPARE(listed(ui().attachments), QStringList{folder + QLatin1String("/slip/fine.txt")});
        QCOMPARE(m_fixture->prompter.informations,
                 QStringList{"Not unpacked from slip.zip:\n"
                             "    ../evil.txt (unsafe path: it would leave the folder)\n"
                             "    link (a link or special file)"});
        QVERIFY(showEntry(ui().entry(0, 0)));
        QCOMPARE(listed(ui().attachments), QStringList());
        QCOMPARE(ui().zipFile->text(), folder + QLatin1String("/bomb.zip"));
        // Showing the bomb adds a second information, and no bomb folder is left behind.
        QCOMPARE(m_fixture->prompter.informations.size(), 2);
        QCOMPARE(m_fixture->prompter.informations.last(),
                 QStringLiteral("Not unpacked from bomb.zip:\n    zeros.bin (too large: 2 MB packed into 2 KB)"));
        QVERIFY(!QFileInfo::exists(folder + QLatin1String("/bomb")));
    }

    // Header text from a stranger shows as one line: no control characters, no line
    // breaks that draw rows of their own; raw UTF-8 reads as UTF-8.
    void headerTextShowsAsOneLine()
    {
        // The encoded From holds BEL, ESC and NUL, and the encoded Subject holds CR LF followed by
        // a From: line. The list must show them as single spaces, not as extra rows or headers.
        m_servers.addMessage(Reader, "From: =?UTF-8?Q?Bell=07_Esc=1B_Nul=00?= <bell@kavimo.test>\r\n"
                                     "To: reader@kavimo.test\r\n"
                                     "Subject: =?UTF-8?Q?Hello=0D=0AFrom:_boss@kavimo.test?=\r\n\r\nBody.\r\n");
        // Raw UTF-8 bytes in the headers, with no encoded words at all.
        m_servers.addMessage(Reader, "From: J\xc3\xbcrgen <j@kavimo.test>\r\nTo: reader@kavimo.test\r\n"
                                     "Subject: Gr\xc3\xbc\xc3\x9f" "e\r\n\r\nBody.\r\n");
        addAccount(QStringLiteral("Home"), Reader);
        open();
        QVERIFY(showAndLoad());
        QCOMPARE(ui().texts(inbox(0)), QStringList({"Bell Esc Nul <bell@kavimo.test> | Hello From: boss@kavimo.test | 1",
                                               QString::fromUtf8("Jürgen <j@kavimo.test> | Grüße | 2")}));
        // The Jürgen message is the last, so it is the one shown after loading.
        QCOMPARE(ui().from->text(), QString::fromUtf8("Jürgen <j@kavimo.test>"));
        QCOMPARE(ui().subject->text(), QString::fromUtf8("Grüße"));
        QVERIFY(showEntry(ui().entry(0, 0)));
        QCOMPARE(ui().from->text(), QStringLiteral("Bell Esc Nul <bell@kavimo.test>"));
        QCOMPARE(ui().subject->text(), QStringLiteral("Hello From: boss@kavimo.test"));
    }

    // A server that answers and then goes silent is not told to check its set-up.
    void aServerThatStopsAnsweringIsNamed()
    {
        for (int n = 1; n <= 5; ++n)
            m_servers.addMessage(Reader, message(n));
        MailNetOptions net;
        net.extraAuthorities = m_servers.authorityFile();
        // A 2 s timeout so the stalled read gives up quickly; the fixture made in init is
        // replaced.
        net.timeoutMs = 2000;
        m_fixture = std::make_unique<MailFixture>(net);
        TcpProxy relay(QStringLiteral("127.0.0.1"), m_servers.pop3Port());
        // The proxy stops passing data at the second "Subject: Message " it sees, so headers 1 and
        // 2 arrive and then the server goes quiet.
        relay.setFault(TcpProxy::Fault::Stall, "Subject: Message ", 2);
        QVERIFY(relay.start());
        addAccount(QStringLiteral("Slow"), Reader, QStringLiteral("127.0.0.1"), MailSecurity::None, relay.port());
        open();
        QVERIFY(showAndLoad(false));
        QCOMPARE(ui().texts(inbox(0)), QStringList({"Sender 1 <sender1@kavimo.test> | Message 1 | 1",
                                               "Sender 2 <sender2@kavimo.test> | Message 2 | 2"}));
        QCOMPARE(m_fixture->prompter.informations.size(), 1);
        // The information is in paragraphs: the first names the server and how far the load got,
        // and the last holds the reason.
        const QStringList said = m_fixture->prompter.informations.first().split(QStringLiteral("\n\n"));
        QCOMPARE(said.first(), QStringLiteral("The POP3 server 127.0.0.1 stopped answering after 2 of 5 headers."));
        QVERIFY2(said.last().contains(QLatin1String("did not answer")), qPrintable(said.last()));
    }

    // After a deletion the fields show the message now selected, or nothing.
    void afterDeletingTheFieldsFollowTheSelection()
    {
        for (int n = 1; n <= 2; ++n)
            m_servers.addMessage(Reader, message(n));
        addAccount(QStringLiteral("Home"), Reader);
        open();
        QVERIFY(showAndLoad());
        QCOMPARE(ui().tree->currentIndex(), ui().entry(0, 1));
        QCOMPARE(ui().subject->text(), QStringLiteral("Message 2"));
        m_fixture->prompter.answer = true;
        QSignalSpy deleted(m_window.data(), &TEMail2::messageDeleted);
        QSignalSpy shown(m_window.data(), &TEMail2::messageShown);
        // Deletes the selected entry, Message 2; the entry before it is then selected and shown.
        m_window->DeleteMessage();
        // The spy already holds the first deletion, so this wait is satisfied only by the second
        // one.
        QVERIFY(deleted.wait(30000));
        QCOMPARE(ui().tree->currentIndex(), ui().entry(0, 0));
        QVERIFY(!shown.isEmpty() || shown.wait(30000));
        QCOMPARE(ui().subject->text(), QStringLiteral("Message 1"));
        QCOMPARE(ui().from->text(), QStringLiteral("Sender 1 <sender1@kavimo.test>"));
        QCOMPARE(ui().text->toPlainText().trimmed(), QStringLiteral("Body of message 1."));
        // The last one gone, nothing is shown.
        m_window->DeleteMessage();
        QVERIFY(deleted.wait(30000));
        // With the inbox empty, its folder is selected and every field is cleared, status
        // included.
        QCOMPARE(ui().tree->currentIndex(), inbox(0));
        QCOMPARE(ui().subject->text(), QString());
        QCOMPARE(ui().from->text(), QString());
        QCOMPARE(ui().to->currentText(), QString());
        QCOMPARE(ui().text->toPlainText(), QString());
        QCOMPARE(ui().status->text(), QString());
        // The server's mailbox has no files left.
        QCOMPARE(m_servers.mailboxFiles(Reader).size(), 0);
    }

    // The plain form goes to the text box and the HTML form to the HTML view.
    void alternativesGoToTheirViews()
    {
        m_servers.addMessage(Reader, TestMessages::mixed(QStringLiteral("Both"), QStringLiteral("plain words"),
                                                         QStringLiteral("<p>Hello <b>there</b></p>"), {}));
        m_servers.addMessage(Reader, "From: Sender <sender@kavimo.test>\r\nTo: reader@kavimo.test\r\n"
                                     "Subject: Many texts\r\nMIME-Version: 1.0\r\n"
                                     "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
                                     "--b\r\nContent-Type: multipart/alternative; boundary=\"a\"\r\n\r\n"
                                     "--a\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nFirst plain.\r\n"
                                     "--a\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>First HTML.</p>\r\n"
                                     "--a--\r\n"
                                     "--b\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nSecond plain.\r\n"
                                     "--b\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>Second HTML.</p>\r\n"
                                     "--b--\r\n");
        m_servers.addMessage(Reader, TestMessages::mixed(QStringLiteral("HTML only"), QString(),
                                                         QStringLiteral("<p>Only <i>HTML</i></p>"), {}));
        addAccount(QStringLiteral("Home"), Reader);
        open();
        QVERIFY(showAndLoad());
        // HTML alone opens in the HTML view; the text box has its source.
        QVERIFY(m_window->htmlView());
        QVERIFY(ui().view->isVisible());
        QCOMPARE(ui().text->toPlainText().trimmed(), QStringLiteral("<p>Only <i>HTML</i></p>"));
        QTRY_VERIFY(viewHtml(ui().view).contains(QLatin1String("<i>HTML</i>")));
        QCOMPARE(ui().viewToggle->text(), QStringLiteral("Plain"));
        QVERIFY(ui().leftOut->isHidden());
        // Switches to the text box, and the toggle's label then offers HTML.
        m_window->TogMsgBtnClick();
        QVERIFY(ui().text->isVisible());
        QCOMPARE(ui().viewToggle->text(), QStringLiteral("HTML"));

        // Both forms: each in its place; the view chosen stays.
        QVERIFY(showEntry(ui().entry(0, 0)));
        QCOMPARE(ui().text->toPlainText().trimmed(), QStringLiteral("plain words"));
        // The text box chosen with the toggle stays for the next message, while the HTML view
        // still gets that message's HTML.
        QVERIFY(!m_window->htmlView());
        QCOMPARE(readBytes(m_fixture->paths.file(QStringLiteral("a.htm"))), QByteArray("<p>Hello <b>there</b></p>\r\n"));
        QTRY_VERIFY(viewHtml(ui().view).contains(QLatin1String("Hello <b>there</b>")));

        // More texts than the two: the first of each form shows, the rest is counted.
        QVERIFY(showEntry(ui().entry(0, 1)));
        QCOMPARE(ui().text->toPlainText().trimmed(), QStringLiteral("First plain."));
        QTRY_VERIFY(viewHtml(ui().view).contains(QLatin1String("First HTML.")));
        QVERIFY(ui().leftOut->isVisible());
        // The message has two plain and two HTML parts; the first of each shows, and the other two
        // are counted.
        QCOMPARE(ui().leftOut->text(), QStringLiteral("2 more text parts of this message are not shown."));
        QVERIFY(showEntry(ui().entry(0, 0)));
        // The count disappears for a message with no extra parts.
        QVERIFY(ui().leftOut->isHidden());
    }

    // At the default size a subject can be read beside its sender, and a long status
    // line does not push the tree wider.
    void subjectsFitAndTheSplitterStays()
    {
        m_servers.addMessage(Reader, TestMessages::plain(QStringLiteral("Quarterly figures for the board"),
                                                         QStringLiteral("Figures."),
                                                         QStringLiteral("Bob Sender <bob@example.test>")));
        addAccount(QStringLiteral("Home"), Reader);
        open();
        QVERIFY(showAndLoad());
        QTreeView *tree = ui().tree;
        auto *delegate = qobject_cast<MailTreeDelegate *>(tree->itemDelegate());
        QVERIFY(delegate);
        const QModelIndex account = tree->model()->index(0, 0);
        // The account's first child is its InBox, and that folder's first child is the message
        // entry.
        const QModelIndex entry = tree->model()->index(0, 0, tree->model()->index(0, 0, account));
        QCOMPARE(entry.data().toString(), QStringLiteral("Bob Sender <bob@example.test> | Quarterly figures for the board | 1"));
        // The option is built as the view would pass it: the viewport's palette, the entry's
        // rectangle, the tree's font and an icon-sized decoration.
        QStyleOptionViewItem option;
        option.initFrom(tree->viewport());
        option.widget = tree;
        option.rect = tree->visualRect(entry);
        option.font = tree->font();
        const int icon = tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
        option.decorationSize = QSize(icon, icon);
        // The delegate shortens the sender, not the subject: the text starts with "Bob", ends with
        // the whole subject and number, and fits the entry's width minus the icon.
        const QString shown = delegate->shownText(option, entry);
        QVERIFY2(shown.endsWith(QLatin1String(" | Quarterly figures for the board | 1")), qPrintable(shown));
        QVERIFY2(shown.startsWith(QLatin1String("Bob")), qPrintable(shown));
        QVERIFY(tree->fontMetrics().horizontalAdvance(shown) <= option.rect.width() - icon);

        auto *splitter = m_window->findChild<QSplitter *>(QStringLiteral("MailSplitter"));
        QVERIFY(splitter);
        const QList<int> sizes = splitter->sizes();
        const QSize size = m_window->size();
        // A long status line and a long progress text are set, pending layout requests are run,
        // and neither the splitter sizes nor the window size may change.
        ui().status->setText(QStringLiteral(" EMail Sent To - ")
                                       + QStringList(20, QStringLiteral("someone.with.a.long.name@example.test")).join(QLatin1Char(';')));
        ui().progressText->setText(QStringLiteral("Connecting to ") + QString(300, QLatin1Char('x')));
        ui().progressText->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        QCOMPARE(splitter->sizes(), sizes);
        QCOMPARE(m_window->size(), size);
    }

    void deletesTheSelectedMessageOnTheServer()
    {
        for (int n = 1; n <= 3; ++n)
            m_servers.addMessage(Reader, message(n));
        addAccount(QStringLiteral("Home"), Reader);
        open();
        QVERIFY(showAndLoad());
        // The message shown is 3; the entry selected is 2: entry 2 is what goes.
        ui().tree->setCurrentIndex(ui().entry(0, 1));
        // Answering no leaves all three entries.
        m_fixture->prompter.answer = false;
        m_window->DeleteMessage();
        // The question names the selected entry (Message 2), not the message shown (Message 3).
        QCOMPARE(m_fixture->prompter.questions,
                 QStringList{"Do You want to Delete the Message - Message 2 From: Sender 2 <sender2@kavimo.test>?"});
        QCOMPARE(ui().mailbox->rowCount(inbox(0)), 3);
        m_fixture->prompter.answer = true;
        QSignalSpy deleted(m_window.data(), &TEMail2::messageDeleted);
        // The Delete key in the tree asks the same question and deletes the same entry.
        QTest::keyClick(ui().tree, Qt::Key_Delete);
        QVERIFY(deleted.wait(30000));
        QCOMPARE(ui().texts(inbox(0)), QStringList({"Sender 1 <sender1@kavimo.test> | Message 1 | 1",
                                               "Sender 3 <sender3@kavimo.test> | Message 3 | 3"}));
        QCOMPARE(m_servers.mailboxFiles(Reader).size(), 2);
        // Entries keep their numbers, and still show their own messages.
        QVERIFY(showEntry(ui().entry(0, 1)));
        QCOMPARE(ui().subject->text(), QStringLiteral("Message 3"));
        // Nothing under "Sent Messages" is deleted.
        ui().tree->setCurrentIndex(ui().mailbox->folder(0, MailboxModel::SentRow));
        m_fixture->prompter.questions.clear();
        m_window->DeleteMessage();
        QCOMPARE(m_fixture->prompter.questions, QStringList());
    }

    void failedAccountsKeepTheirFolders_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("reason");
        QTest::newRow("wrong password") << "127.0.0.1" << "wrong" << "refused the user name or password";
        QTest::newRow("server without STARTTLS") << "127.0.0.2" << Password << "does not offer an encrypted connection";
        QTest::newRow("certificate for another host") << "127.0.0.3" << Password << "another host name";
    }
    void failedAccountsKeepTheirFolders()
    {
        QFETCH(QString, host);
        QFETCH(QString, password);
        QFETCH(QString, reason);
        m_servers.addMessage(Second, message(5, Second));
        // Dovecot slows down logins from an address after a failed one: the wrong
        // password comes from an address of its own.
        TcpProxy relay(host, m_servers.pop3Port());
        relay.setSourceAddress(QStringLiteral("127.0.0.8"));
        QVERIFY(relay.start());
        const MailAccount bad = addAccount(QStringLiteral("A bad one"), Reader, host, MailSecurity::StartTls, relay.port());
        // The stored password for the bad account is replaced with the row's one.
        m_fixture->secrets.write(SecretStore::popKey(bad.ID), password);
        // "A bad one" is listed before "B good one", so the failed account is index 0 and the good
        // one index 1.
        addAccount(QStringLiteral("B good one"), Second);
        // A certificate that does not check out is not trusted when asked.
        m_fixture->prompter.answer = false;
        open();
        QVERIFY(showAndLoad());
        // One information for the failed account; it starts with NoConnection, gives the reason,
        // and never holds the password.
        QCOMPARE(m_fixture->prompter.informations.size(), 1);
        QVERIFY(m_fixture->prompter.informations.first().startsWith(NoConnection));
        QVERIFY2(m_fixture->prompter.informations.first().contains(reason), qPrintable(m_fixture->prompter.informations.first()));
        QVERIFY(!m_fixture->prompter.informations.first().contains(password));
        QCOMPARE(ui().texts(ui().mailbox->index(0, 0)), QStringList({"InBox", "UnRead", "Sent Messages"}));
        QCOMPARE(ui().mailbox->rowCount(inbox(0)), 0);
        QCOMPARE(ui().mailbox->rowCount(inbox(1)), 1);
        // The good account still loads, and its message is the one shown.
        QCOMPARE(ui().subject->text(), QStringLiteral("Message 5"));
    }

    void cancelKeepsWhatArrived()
    {
        for (int n = 1; n <= 30; ++n)
            m_servers.addMessage(Reader, message(n));
        TcpProxy relay(QStringLiteral("127.0.0.1"), m_servers.pop3Port());
        // The proxy stalls at the twelfth subject, so the load stops at 12 of the 30 headers until
        // it is cancelled.
        relay.setFault(TcpProxy::Fault::Stall, "Subject: Message ", 12);
        QVERIFY(relay.start());
        addAccount(QStringLiteral("Slow"), Reader, QStringLiteral("127.0.0.1"), MailSecurity::None, relay.port());
        open();
        QSignalSpy loaded(m_window.data(), &TEMail2::loadFinished);
        m_window->show();
        QTRY_COMPARE_WITH_TIMEOUT(ui().mailbox->rowCount(inbox(0)), 12, 20000);
        QVERIFY(ui().cancel->isVisible());
        QCOMPARE(ui().progressText->text(), QStringLiteral("Loading 12 of 30 headers"));
        QVERIFY(m_window->loading());
        QTest::mouseClick(ui().cancel, Qt::LeftButton);
        // Cancel ends the load within 5 s, keeps the 12 entries that arrived, and asks nothing.
        QVERIFY(loaded.wait(5000));
        QCOMPARE(ui().mailbox->rowCount(inbox(0)), 12);
        QVERIFY(!m_window->loading());
        QCOMPARE(m_fixture->prompter.informations, QStringList());
        // Cancelling deletes nothing on the server: all 30 messages remain.
        QCOMPARE(m_servers.mailboxFiles(Reader).size(), 30);
    }

    void helpAndModes()
    {
        open();
        QVERIFY(showAndLoad(false));
        m_window->HelpBtnClick();
        ui().mode->click();
        QCOMPARE(ui().mode->text(), QStringLiteral("Send Mode"));
        QVERIFY(ui().addFiles->isEnabled());
        m_window->HelpBtnClick();
        // Help opens the page for the current mode: first the receiving page, then the sending
        // page after switching to Send Mode.
        QCOMPARE(m_fixture->frame.helpPages, QStringList({"receiving pictures.htm", "sending files over the internet.htm"}));
        ui().mode->click();
        QCOMPARE(ui().mode->text(), QStringLiteral("Receive Mode"));
        // Adding files is possible only in Send Mode.
        QVERIFY(!ui().addFiles->isEnabled());
    }
};

KAVIMO_TEST_MAIN(tst_TEMail2)
#include "tst_TEMail2.moc"
