/*
 * Reads and rewrites EMail.Log through KeptFile and builds the lines a send adds to it.
 * GetEMailLog must run before BuildEMailLog for the partial-read guard to apply.
 */
#include "mail/store/MailLog.h"

#include "common/Clock.h"
#include "common/LocaleText.h"
#include "common/ProgramPaths.h"

MailLog::MailLog(const ProgramPaths &paths)
    : m_file(paths.file(QStringLiteral("EMail.Log")))
{
}

QString MailLog::path() const
{
    return m_file.path();
}

QStringList MailLog::GetEMailLog()
{
    // Not const, because reading records in m_file whether the log may be rewritten later.
    return m_file.read();
}

bool MailLog::BuildEMailLog(const QStringList &lines, QString *error) const
{
    return m_file.write(lines, error);
}

QStringList MailLog::SetUpLog(const QStringList &files, const QStringList &addresses, const Clock &clock)
{
    const QString separator = QStringLiteral(" - ");
    QStringList lines;
    // One line per file and address pair, file by file: two files sent to three addresses give six
    // lines, the first file's three coming first.
    lines.reserve(files.size() * addresses.size());
    for (const QString &file : files) {
        for (const QString &address : addresses) {
            lines << file + separator + address + separator + LocaleText::dateTime(clock.now());
        }
    }
    return lines;
}
