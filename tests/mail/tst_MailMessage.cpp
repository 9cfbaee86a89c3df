// Reading messages as the mail window shows them: header fields in any character set,
// texts and attachments in order through nested multiparts, damaged messages.

#include "TestMain.h"
#include "TestMessages.h"
#include "mail/store/MailMessage.h"

#include <QFile>
#include <QTest>

namespace {

// Reads a message from the fixtures' mail folder; a file that cannot be opened gives an empty
// array, which then parses to a message that fails the comparisons.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(KAVIMO_FIXTURES "/mail/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "T" for a plain text part, "H" for HTML, "A:name" for an attachment.
QStringList shape(const MailMessage &message)
{
    // A part with no file name, such as an inline object, shows as "A:" with nothing after it.
    QStringList kinds;
    for (const MailPart &part : message.parts) {
        if (part.kind == MailPart::Kind::Text)
            kinds << (part.html ? QStringLiteral("H") : QStringLiteral("T"));
        else
            kinds << QStringLiteral("A:") + part.fileName;
    }
    return kinds;
}

} // namespace

class tst_MailMessage : public QObject
{
    Q_OBJECT

private slots:
    // body is compared with message.body; lastText with the text of the last text part, and an
    // empty lastText skips that check.
    void readsParts_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("lastText");

        // A plain message has no parts; its text is the body.
        QTest::newRow("plain text") << TestMessages::plain(QStringLiteral("Plain"), QStringLiteral("Hello there.\r\nBye."))
                                    << QStringList() << "Hello there.\r\nBye." << QString();
        // An HTML-only message has one HTML part and an empty body.
        QTest::newRow("HTML alone")
            << QByteArray("From: a@kavimo.test\r\nSubject: h\r\nMIME-Version: 1.0\r\n"
                          "Content-Type: text/html; charset=utf-8\r\n\r\n<p>Hi</p>\r\n")
            << QStringList{"H"} << QString() << "<p>Hi</p>\r\n";
        QTest::newRow("alternative: plain then HTML")
            << TestMessages::mixed(QStringLiteral("Alt"), QStringLiteral("plain words"), QStringLiteral("<b>bold words</b>"), {})
            << QStringList{"T", "H"} << QString() << "<b>bold words</b>";
        // The related inline image comes out as an attachment with no name, after the texts and
        // before the zip.
        QTest::newRow("nested: related HTML and a zip")
            << TestMessages::mixed(QStringLiteral("Nested"), QStringLiteral("plain"),
                                   QStringLiteral("<img src=\"cid:logo\">"),
                                   {{QStringLiteral("pics.zip"), TestMessages::zip({{QStringLiteral("a.txt"), "a"}}), "application/zip"}},
                                   {{QStringLiteral("logo"), "PNGDATA", "image/png"}})
            << QStringList{"T", "H", "A:", "A:pics.zip"} << QString() << QString();
        QTest::newRow("two attachments")
            << TestMessages::mixed(QStringLiteral("Two"), QStringLiteral("see"), QString(),
                                   {{QStringLiteral("one.pdf"), "%PDF-1", "application/pdf"},
                                    {QStringLiteral("two.txt"), "two", "text/plain"}})
            << QStringList{"T", "A:one.pdf", "A:two.txt"} << QString() << "see";
        // The expected names show exactly what the parser keeps of each hostile attachment name.
        QTest::newRow("names that try to leave")
            << fixture(QStringLiteral("evil-names.eml"))
            << QStringList{"T", "A:../../evil", "A:../../evil-2231", "A:../../evil-2047", "A:C:Windowsevil.txt", "A:CON"}
            << QString() << "See the attachments.";
    }
    void readsParts()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QStringList, parts);
        QFETCH(QString, body);
        QFETCH(QString, lastText);
        const MailMessage message = MailMessage::parse(raw);
        QCOMPARE(shape(message), parts);
        QCOMPARE(message.body.trimmed(), body.trimmed());
        QString text;
        // Keeps overwriting, so text ends as the last text part's text.
        for (const MailPart &part : message.parts)
            if (part.kind == MailPart::Kind::Text)
                text = part.text;
        if (!lastText.isEmpty())
            QCOMPARE(text.trimmed(), lastText.trimmed());
    }

    // The HTML part's cid reference must lead back to the inline part through partById.
    void inlineObjectsKeepTheirIds()
    {
        const MailMessage message = MailMessage::parse(TestMessages::mixed(
            QStringLiteral("Logo"), QString(), QStringLiteral("<img src=\"cid:logo\">"), {},
            {{QStringLiteral("logo"), "PNGDATA", "image/png"}}));
        QCOMPARE(message.parts.size(), 2);
        const MailPart &html = message.parts.at(0);
        const qsizetype at = html.text.indexOf(QLatin1String("cid:"));
        QVERIFY(at > 0);
        // Takes the characters between "cid:" (skipped by the +4) and the next quote: with
        // src="cid:logo" the id is "logo".
        const QByteArray id = html.text.mid(at + 4, html.text.indexOf(QLatin1Char('"'), at) - at - 4).toUtf8();
        const MailPart *image = message.partById(id);
        QVERIFY(image);
        QCOMPARE(image->content, QByteArray("PNGDATA"));
        QCOMPARE(image->mimeType, QByteArray("image/png"));
        // An id that no part has gives null.
        QVERIFY(!message.partById("nothing"));
    }

    void readsHeaders_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("recipients");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("body");
        QTest::newRow("Windows-1252") << fixture(QStringLiteral("headers-windows-1252.eml"))
                                      << QString::fromUtf8("René Müller <rene@kavimo.test>")
                                      << QString::fromUtf8("Zöe <zoe@kavimo.test>, plain@kavimo.test")
                                      << QString::fromUtf8("Café menü € 5")
                                      << QDateTime(QDate(2023, 3, 3), QTime(16, 45, 9), Qt::UTC)
                                      << QString::fromUtf8("Le café coûte € 5.");
        QTest::newRow("UTF-8") << fixture(QStringLiteral("headers-utf-8.eml"))
                               << QString::fromUtf8("Åsa Ønnes <asa@kavimo.test>") << QStringLiteral("reader@kavimo.test")
                               << QString::fromUtf8("Grüße aus København ✓")
                               << QDateTime(QDate(2023, 3, 4), QTime(8, 0), Qt::UTC) << QString::fromUtf8("Hej Åsa!");
    }
    void readsHeaders()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, sender);
        QFETCH(QString, recipients);
        QFETCH(QString, subject);
        QFETCH(QDateTime, date);
        QFETCH(QString, body);
        const MailMessage message = MailMessage::parse(raw);
        QCOMPARE(message.sender, sender);
        QCOMPARE(message.recipients, recipients);
        QCOMPARE(message.subject, subject);
        // Compared in UTC, so the offset written in the Date header does not matter, only the
        // instant.
        QCOMPARE(message.date.toUTC(), date);
        QCOMPARE(message.body.trimmed(), body);
        // A header alone, as TOP gives it, reads the same.
        const MailMessage header = MailMessage::parseHeader(raw.left(raw.indexOf("\r\n\r\n") + 4));
        QCOMPARE(header.sender, sender);
        QCOMPARE(header.subject, subject);
    }

    // Header text is shown in one-line fields and tree rows: no control characters, no
    // line breaks; raw 8-bit header text reads as UTF-8 (RFC 6532), else Windows-1252.
    void headerTextIsOneLine_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("subject");
        // Control characters are removed without a space: "Ring=07=1B[31m" becomes "Ring[31m".
        QTest::newRow("BEL, ESC and NUL")
            << QByteArray("From: =?UTF-8?Q?Bell=07_Esc=1B_Nul=00?= <bell@kavimo.test>\r\n"
                          "Subject: =?UTF-8?Q?Ring=07=1B[31m_red?=\r\n")
            << "Bell Esc Nul <bell@kavimo.test>" << "Ring[31m red";
        // Each encoded line break becomes a space, and the double break before "Bye" still gives
        // one space, so no forged header line appears.
        QTest::newRow("encoded line breaks")
            << QByteArray("From: a@kavimo.test\r\nSubject: =?UTF-8?Q?Hello=0D=0AFrom:_boss@kavimo.test=0D=0A=0D=0ABye?=\r\n")
            << "a@kavimo.test" << "Hello From: boss@kavimo.test Bye";
        // A tab and Unicode line separators each become a single space.
        QTest::newRow("tabs and Unicode line separators")
            << QByteArray("From: a@kavimo.test\r\nSubject: =?UTF-8?Q?one=09two=E2=80=A8three=C2=85four?=\r\n")
            << "a@kavimo.test" << "one two three four";
        // Raw UTF-8 and an encoded word in the same field decode into one string.
        QTest::newRow("raw UTF-8")
            << QByteArray("From: J\xc3\xbcrgen M\xc3\xbcller <j@kavimo.test>\r\n"
                          "Subject: Gr\xc3\xbc\xc3\x9f" "e =?UTF-8?Q?aus_K=C3=B8benhavn?= \xe2\x9c\x93\r\n")
            << QString::fromUtf8("Jürgen Müller <j@kavimo.test>") << QString::fromUtf8("Grüße aus København ✓");
        QTest::newRow("raw UTF-8 address")
            << QByteArray("From: <j\xc3\xbcrgen@b\xc3\xbc" "cher.test>\r\nSubject: x\r\n")
            << QString::fromUtf8("jürgen@bücher.test") << "x";
        // Bytes that are not valid UTF-8 read as Windows-1252, as the expected é and € show.
        QTest::newRow("raw Windows-1252")
            << QByteArray("From: Ren\xe9 <rene@kavimo.test>\r\nSubject: Caf\xe9 \x80 5\r\n")
            << QString::fromUtf8("René <rene@kavimo.test>") << QString::fromUtf8("Café € 5");
    }
    void headerTextIsOneLine()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, sender);
        QFETCH(QString, subject);
        const QByteArray raw = header + "To: reader@kavimo.test\r\n\r\nBody.\r\n";
        // The full message and the header alone must give the same sender and subject.
        for (const MailMessage &message : {MailMessage::parse(raw), MailMessage::parseHeader(header + "\r\n")}) {
            QCOMPARE(message.sender, sender);
            QCOMPARE(message.subject, subject);
        }
    }

    void damagedMessageGivesWhatCanBeRead()
    {
        const MailMessage message = MailMessage::parse(fixture(QStringLiteral("malformed.eml")));
        QCOMPARE(message.subject, QStringLiteral("A damaged message"));
        // The damaged date either fails to parse or lands before 1980.
        QVERIFY(!message.date.isValid() || message.date.date().year() < 1980);
        QVERIFY(message.parts.size() >= 1);
        QCOMPARE(message.parts.first().kind, MailPart::Kind::Text);
        QVERIFY(message.parts.first().text.contains(QLatin1String("Text before the damage.")));
        // Garbage of every kind reads as something, never as a crash.
        for (const QByteArray &junk : {QByteArray(), QByteArray("\r\n\r\n"), QByteArray(5000, '\0'),
                                       QByteArray("Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\n--x\r\n--x")})
            MailMessage::parse(junk);
    }
};

KAVIMO_TEST_MAIN(tst_MailMessage)
#include "tst_MailMessage.moc"
