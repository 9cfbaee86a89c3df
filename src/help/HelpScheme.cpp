#include "help/HelpScheme.h"

#include "help/store/HelpIndex.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace {

const QString Host = QStringLiteral("help");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isPage(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html") || suffix.isEmpty();
}

} // namespace

void HelpScheme::registerScheme()
{
    if (QWebEngineUrlScheme::schemeByName(Name).name() == Name)
        return; // already known
    QWebEngineUrlScheme scheme(Name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Local: web pages cannot reach it; and without LocalAccessAllowed a help page
    // cannot reach local files either.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl HelpScheme::url(const QString &path)
{
    QUrl address;
    address.setScheme(QString::fromLatin1(Name));
    address.setHost(Host);
    QString clean = path;
    clean.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (clean.startsWith(QLatin1Char('/')))
        clean.remove(0, 1);
    address.setPath(QLatin1Char('/') + clean);
    return address;
}

QUrl HelpScheme::missingPageUrl(const QString &name)
{
    QString shown = name;
    while (shown.startsWith(QLatin1Char('/')))
        shown.remove(0, 1);
    QUrl contents = url(HelpIndex::ContentsPage);
    contents.setQuery(QStringLiteral("missing=") + QString::fromLatin1(QUrl::toPercentEncoding(shown)),
                      QUrl::StrictMode);
    return contents;
}

HelpScheme::HelpScheme(const QString &helpFolder, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_folder(helpFolder)
{
}

std::optional<HelpScheme::Reply> HelpScheme::reply(const QString &path, const QString &missing) const
{
    const QString file = HelpIndex::resolvePage(m_folder, path);
    if (file.isEmpty())
        return std::nullopt;
    if (!isPage(file))
        return Reply{QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toLatin1(),
                     readAll(file)};
    QString page = QString::fromUtf8(readAll(file));
    if (!missing.isEmpty()) {
        const QString note = QStringLiteral("<p class=\"note\">There is no help page called \u201c%1\u201d."
                                            " Here is the table of contents.</p>")
                                 .arg(missing.toHtmlEscaped());
        const QRegularExpressionMatch body = QRegularExpression(QStringLiteral("<body[^>]*>"),
                                                                QRegularExpression::CaseInsensitiveOption)
                                                 .match(page);
        page.insert(body.hasMatch() ? body.capturedEnd() : 0, note);
    }
    return Reply{"text/html", page.toUtf8()};
}

void HelpScheme::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl address = job->requestUrl();
    if (address.host() != Host) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QString path = address.path();
    const QString missing = QUrlQuery(address).queryItemValue(QStringLiteral("missing"), QUrl::FullyDecoded);
    if (const std::optional<Reply> answer = reply(path, missing)) {
        auto *body = new QBuffer(job);
        body->setData(answer->body);
        job->reply(answer->mimeType, body);
        return;
    }
    if (!isPage(path)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // A linked page that is not there: the contents, saying what was not found.
    job->redirect(missingPageUrl(path));
}
