#pragma once

#include "common/KeptFile.h"

#include <QString>
#include <QStringList>

class Clock;
class ProgramPaths;

// The mail log: which file went to which address and when, one line each, oldest
// first, kept in EMail.Log in the program folder. The mail window reads it when it
// opens and writes it back when it closes.
class MailLog
{
public:
    explicit MailLog(const ProgramPaths &paths);

    // EMail.Log, under whichever letter case it exists.
    QString path() const;

    // The lines of the log, oldest first; none when there is no log yet.
    QStringList GetEMailLog();
    // Rewrites the log from lines atomically (creating it when missing); false (old file
    // kept) when it could not, and *error (when given) says why. A log that the last
    // GetEMailLog could not read, or read only in part, is not rewritten.
    bool BuildEMailLog(const QStringList &lines, QString *error = nullptr) const;

    // The lines a send adds: for each file in order, one line for each address in order,
    // file + " - " + address + " - " + the short date + " " + the long time, the time
    // read anew for each line. The caller passes the attachment list as it was sent (the
    // files, not the zip made of them) and only the addresses the message went to, so
    // that an address that failed is not logged.
    static QStringList SetUpLog(const QStringList &files, const QStringList &addresses, const Clock &clock);

private:
    KeptFile m_file;
};
