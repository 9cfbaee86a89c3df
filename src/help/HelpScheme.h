#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <optional>

// Serves the help pages to the help window from the Help folder beside the program, and
// nothing else: a page shows its own pictures and style sheets, but no name reaches a
// file outside the folder. A page that does not exist is answered with the table of
// contents and a short note naming what was asked for.
class HelpScheme : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    static constexpr const char *Name = "kavimo-help";

    // Makes the scheme known to the web engine; call before the first web engine object
    // exists (the program does so before its application object). Calling it again does
    // nothing.
    static void registerScheme();
    // The address of the page at path inside the Help folder.
    static QUrl url(const QString &path);
    // The address of the table of contents with a note that the page called name is
    // not there.
    static QUrl missingPageUrl(const QString &name);

    struct Reply
    {
        QByteArray mimeType;
        QByteArray body;
    };

    explicit HelpScheme(const QString &helpFolder, QObject *parent = nullptr);

    // The file at path in the Help folder; a page gets a note that the page missing was
    // not found, when missing is not empty. Nothing when there is no such file.
    std::optional<Reply> reply(const QString &path, const QString &missing = QString()) const;

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QString m_folder;
};
