// The HTML view of a message, in the real web engine: nothing but the message's own
// parts is fetched, no script runs, no local file is read, links go out only when
// clicked, and remote content loads only when the user allows it.

#include "TestHttpServer.h"
#include "TestMain.h"
#include "TestMessages.h"
#include "mail/MailView.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

// Runs MailView::registerSchemes() once during static initialisation, before main() and before any
// test function. The comma expression only gives the call a bool result to initialise a constant
// with.
const bool schemesRegistered = (MailView::registerSchemes(), true);

// Encodes an 8x8 solid-colour image as PNG bytes in memory. Server pictures are red, the local
// file is blue and the inline part is green, so each picture's source stays distinct.
QByteArray png(const QColor &colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs the script in the application world, which is kept apart from the page's own scripts, and
// spins the event loop until the callback stores a value. After 10 seconds with no reply it
// returns an invalid QVariant, which toInt() reads as 0 and toString() as empty.
QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&done] { return done; }, 10000))
        return QVariant();
    return result;
}

} // namespace

class tst_MailView : public QObject
{
    Q_OBJECT

private:
    // Serves every remote address the hostile message names and records each path requested, so an
    // empty request list shows that nothing reached the network.
    TestHttpServer m_server;
    // Holds secret.png, a blue picture the message points at through a file URL.
    QTemporaryDir m_dir;

    // Gives the message a separate route to the network for each kind of reference: stylesheet
    // link, @import, CSS background, external script, prefetch, remote image and iframe. It also
    // adds a local file image, a cid: inline image and an inline script that would change the
    // title. Each route has its own path, so the request log shows which one was fetched.
    QString hostileHtml() const
    {
        const QString local = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("secret.png"))).toString();
        return QStringLiteral(
                   "<html><head><title>mail</title>"
                   "<link rel=\"stylesheet\" href=\"%1\">"
                   "<style>@import url(\"%2\"); body { background: url(%3); }</style>"
                   "<script src=\"%4\"></script>"
                   "<link rel=\"prefetch\" href=\"%5\"></head><body>"
                   "<img id=\"remote\" src=\"%6\">"
                   "<img id=\"file\" src=\"%7\">"
                   "<img id=\"inline\" src=\"cid:logo\">"
                   "<iframe src=\"%8\"></iframe>"
                   "<p><a id=\"link\" href=\"%9\" style=\"display:block;width:200px;height:40px\">a link</a></p>"
                   "<script>document.title = 'scripted';</script></body></html>")
            .arg(m_server.url(QStringLiteral("/style.css")).toString(),
                 m_server.url(QStringLiteral("/import.css")).toString(),
                 m_server.url(QStringLiteral("/background.png")).toString(),
                 m_server.url(QStringLiteral("/script.js")).toString(),
                 m_server.url(QStringLiteral("/prefetch")).toString(),
                 m_server.url(QStringLiteral("/remote.png")).toString(), local,
                 m_server.url(QStringLiteral("/frame.html")).toString(),
                 m_server.url(QStringLiteral("/clicked")).toString());
    }

private slots:
    void initTestCase()
    {
        // These paths only need to answer; the tests look at whether they were requested, not at
        // what they return.
        for (const char *path : {"/style.css", "/import.css", "/script.js", "/prefetch", "/frame.html", "/clicked"})
            m_server.addPage(QLatin1String(path), "x", "text/plain");
        m_server.addPage(QStringLiteral("/remote.png"), png(Qt::red), "image/png");
        m_server.addPage(QStringLiteral("/background.png"), png(Qt::red), "image/png");
        m_server.addPage(QStringLiteral("/next.png"), png(Qt::red), "image/png");
        QVERIFY(m_server.start());
        // QFile closes when the function returns, so the bytes are on disk before any test loads
        // the message.
        QFile secret(m_dir.filePath(QStringLiteral("secret.png")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write(png(Qt::blue));
    }

    void fetchesNothingButItsOwnParts()
    {
        MailView view;
        view.resize(600, 400);
        view.show();
        // The second part is the green picture listed under the name logo, the one the cid:logo
        // image refers to; the first part is the HTML text.
        const MailMessage message = MailMessage::parse(TestMessages::mixed(
            QStringLiteral("Hostile"), QString(), hostileHtml(), {}, {{QStringLiteral("logo"), png(Qt::green), "image/png"}}));
        QCOMPARE(message.parts.size(), 2);
        // Both spies are made before showMessage so that no signal emitted during the load is
        // missed.
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        QSignalSpy blocked(&view, &MailView::remoteContentWasBlocked);
        // The final true shows the text as HTML; plainTextStaysText passes false to show the same
        // kind of text as plain text.
        view.showMessage(message, message.parts.first().text, true);
        QVERIFY(loaded.wait(20000));
        // The blocked signal may already have fired by the time loadFinished arrives, so a count
        // of one is accepted without waiting.
        QVERIFY(blocked.size() == 1 || blocked.wait(5000));
        QVERIFY(view.remoteContentBlocked());
        QCOMPARE(m_server.requests(), QStringList());

        QWebEnginePage *page = view.page();
        // A naturalWidth above 0 means the picture decoded. Only the inline part from the message
        // loads, while the file and remote pictures stay at 0. An unchanged title shows that the
        // inline script did not run.
        QVERIFY(evaluate(page, QStringLiteral("document.getElementById('inline').naturalWidth")).toInt() > 0);
        QCOMPARE(evaluate(page, QStringLiteral("document.getElementById('file').naturalWidth")).toInt(), 0);
        QCOMPARE(evaluate(page, QStringLiteral("document.getElementById('remote').naturalWidth")).toInt(), 0);
        QCOMPARE(evaluate(page, QStringLiteral("document.title")).toString(), QStringLiteral("mail"));

        // A click on a link hands it over; the view stays on the message.
        const QVariantList box = evaluate(page, QStringLiteral(
            "(function(){var r=document.getElementById('link').getBoundingClientRect();return [r.left+10,r.top+10];})()"))
                                     .toList();
        QCOMPARE(box.size(), 2);
        QSignalSpy clicked(&view, &MailView::linkClicked);
        const QPoint at(box.at(0).toInt(), box.at(1).toInt());
        // Input goes to the view's focus proxy when it has one. The point is 10 px inside the
        // link's top-left corner, taken from the page's own layout.
        QWidget *surface = view.focusProxy() ? view.focusProxy() : &view;
        QTest::mouseClick(surface, Qt::LeftButton, {}, at);
        QVERIFY(clicked.size() == 1 || clicked.wait(5000));
        QCOMPARE(clicked.first().first().toUrl(), m_server.url(QStringLiteral("/clicked")));
        // The view still shows the message through its own scheme, and the log is still empty, so
        // the click only emitted the URL and was not followed.
        QCOMPARE(view.url().scheme(), QStringLiteral("kavimo-mail"));
        QCOMPARE(m_server.requests(), QStringList());

        // Allowed for this message, its pictures and styles load; its scripts still do not.
        view.allowRemoteContent();
        // Allowing remote content reloads the page. The same spy receives a second loadFinished.
        QVERIFY(loaded.wait(20000));
        // QTRY is used because image requests can still arrive after loadFinished.
        QTRY_VERIFY(m_server.requests().contains(QStringLiteral("/remote.png")));
        QVERIFY(!m_server.requests().contains(QStringLiteral("/script.js")));
        QVERIFY(!view.remoteContentBlocked());

        // The next message starts blocked again.
        const QString next = QStringLiteral("<p>Next</p><img src=\"%1\">").arg(m_server.url(QStringLiteral("/next.png")).toString());
        // An empty MailMessage has no parts, so only the given HTML string is shown.
        view.showMessage(MailMessage(), next, true);
        QVERIFY(loaded.wait(20000));
        // Permission applies to one message only; showing another message resets it.
        QTRY_VERIFY(view.remoteContentBlocked());
        QVERIFY(!m_server.requests().contains(QStringLiteral("/next.png")));
    }

    void plainTextStaysText()
    {
        MailView view;
        view.show();
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        const QString text = QStringLiteral("<img src=\"%1\"> is not a picture here").arg(m_server.url(QStringLiteral("/remote.png")).toString());
        // false shows the text as plain text, so the markup inside it must appear literally.
        view.showMessage(MailMessage(), text, false);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(evaluate(view.page(), QStringLiteral("document.body.innerText")).toString().trimmed(), text);
        // The markup created no img element, so it was never treated as a picture.
        QCOMPARE(evaluate(view.page(), QStringLiteral("document.images.length")).toInt(), 0);
    }
};

KAVIMO_TEST_MAIN(tst_MailView)
#include "tst_MailView.moc"
