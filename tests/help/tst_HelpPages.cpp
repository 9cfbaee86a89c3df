// The manual as shipped in data/Help: every page the program asks for is there, every
// link and picture leads to a file of the folder, and nothing is fetched from outside.

#include "help/store/HelpIndex.h"

#include "TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>

namespace {

const QString Help = QStringLiteral(KAVIMO_DATA "/Help");

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList filesOf(const QStringList &suffixes)
{
    QStringList files;
    QDirIterator it(Help, QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().isFile() && suffixes.contains(QFileInfo(path).suffix().toLower()))
            files << path;
    }
    files.sort();
    return files;
}

// Every address a page or style sheet refers to: links, pictures, style sheets,
// scripts, frames and url(...) in styles.
QStringList referencesIn(const QString &text)
{
    static const QRegularExpression attribute(
        QStringLiteral("\\b(?:href|src|srcset|action|data|poster|background)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cssUrl(QStringLiteral("url\\(\\s*['\"]?([^'\")]+)['\"]?\\s*\\)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cssImport(QStringLiteral("@import\\s+['\"]([^'\"]+)['\"]"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (const auto *pattern : {&attribute, &cssUrl, &cssImport}) {
        for (auto it = pattern->globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            for (int group = 1; group <= match.lastCapturedIndex(); ++group) {
                if (!match.captured(group).isNull())
                    found << match.captured(group);
            }
        }
    }
    return found;
}

// The file of the folder a reference from page names, or empty.
QString targetOf(const QString &page, const QString &reference)
{
    QString path = QUrl::fromPercentEncoding(reference.toUtf8());
    path = path.section(QLatin1Char('#'), 0, 0).section(QLatin1Char('?'), 0, 0);
    if (path.isEmpty())
        return page; // a place on the page itself
    const QString folder = QFileInfo(page).absolutePath();
    const QString relative = QDir(Help).relativeFilePath(QDir::cleanPath(folder + QLatin1Char('/') + path));
    return HelpIndex::resolvePage(Help, relative);
}

} // namespace

class TestHelpPages : public QObject
{
    Q_OBJECT

private slots:
    void everyPageAskedForIsThere_data()
    {
        QTest::addColumn<QString>("page");
        QSet<QString> pages;
        for (int i = 0; i < HelpIndex::count(); ++i)
            pages << HelpIndex::page(i);
        // The Help controls of the windows, in the letter case they ask in.
        for (const char *page : {"Index.Htm", "Index.htm", "web_browser_window.htm", "set_kavimo_colors.htm",
                                 "set_kavimo_option.htm", "creating_and_using_favorite_list.htm",
                                 "running_a_web_site_list.htm", "assigning_buttons_to_web_sites.htm",
                                 "email_configuration.htm", "E-Mail Address List.htm",
                                 "sending files over the internet.htm", "receiving pictures.htm",
                                 "about_kavimo.htm", "Welcome.htm"})
            pages << QLatin1String(page);
        QStringList sorted(pages.begin(), pages.end());
        sorted.sort();
        for (const QString &page : sorted)
            QTest::newRow(qPrintable(page)) << page;
    }

    void everyPageAskedForIsThere()
    {
        QFETCH(QString, page);
        const QString file = HelpIndex::resolvePage(Help, page);
        QVERIFY2(!file.isEmpty(), qPrintable(page));
        QVERIFY(readText(file).contains(QLatin1String("<title>")));
    }

    void pages_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString &file : filesOf({QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("css")}))
            QTest::newRow(qPrintable(QDir(Help).relativeFilePath(file))) << file;
    }

    // The link checker: no reference leads nowhere, and none leaves the folder.
    void pages()
    {
        QFETCH(QString, file);
        const QString text = readText(file);
        QVERIFY(!text.isEmpty());
        static const QRegularExpression scheme(QStringLiteral("^[a-z][a-z0-9+.-]*:"), QRegularExpression::CaseInsensitiveOption);
        for (const QString &reference : referencesIn(text)) {
            QVERIFY2(!reference.startsWith(QLatin1String("//")) && !scheme.match(reference).hasMatch(),
                     qPrintable(QStringLiteral("network or outside reference: ") + reference));
            QVERIFY2(!targetOf(file, reference).isEmpty(), qPrintable(QStringLiteral("broken link: ") + reference));
        }
        // Nor an address written out in the text, which a reader might take for a link.
        static const QRegularExpression address(QStringLiteral("\\b(?:https?|ftp)://|\\bwww\\."), QRegularExpression::CaseInsensitiveOption);
        QVERIFY2(!address.match(text).hasMatch(), qPrintable(address.match(text).captured()));
        if (!file.endsWith(QLatin1String(".css"))) {
            QVERIFY(text.contains(QLatin1String("<title>")));
            QVERIFY(!text.contains(QLatin1String("<script"), Qt::CaseInsensitive));
        }
    }

    // Each page of the manual can be reached from the table of contents, and the
    // welcome page of the first start leads into it.
    void everyPageIsReachable()
    {
        const QString contents = HelpIndex::resolvePage(Help, HelpIndex::ContentsPage);
        QSet<QString> reached{contents};
        QStringList queue{contents};
        while (!queue.isEmpty()) {
            const QString page = queue.takeFirst();
            for (const QString &reference : referencesIn(readText(page))) {
                const QString target = targetOf(page, reference);
                if (target.endsWith(QLatin1String(".htm")) && !reached.contains(target)) {
                    reached << target;
                    queue << target;
                }
            }
        }
        for (const QString &page : filesOf({QStringLiteral("htm")})) {
            if (!page.endsWith(QLatin1String("/Welcome.htm")))
                QVERIFY2(reached.contains(page), qPrintable(page));
        }
        const QString welcome = readText(Help + QStringLiteral("/Welcome.htm"));
        QVERIFY(referencesIn(welcome).contains(QStringLiteral("Index.htm")));
    }

    // Each page of the manual has a topic in the help window's index. The welcome page
    // is the first start's page, not a page of the manual.
    void everyPageHasATopic()
    {
        QSet<QString> indexed;
        for (int i = 0; i < HelpIndex::count(); ++i)
            indexed << HelpIndex::resolvePage(Help, HelpIndex::page(i));
        for (const QString &page : filesOf({QStringLiteral("htm")})) {
            if (!page.endsWith(QLatin1String("/Welcome.htm")))
                QVERIFY2(indexed.contains(page), qPrintable(page));
        }
    }
};

KAVIMO_TEST_MAIN(TestHelpPages)
#include "tst_HelpPages.moc"
