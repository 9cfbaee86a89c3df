#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>

// Whether a test server (dovecot, the SMTP server, the secret service) that cannot
// start fails the test rather than skipping it: under CI (CI=true) and wherever
// KAVIMO_REQUIRE_SERVERS=1 says so. A developer's machine without the servers skips,
// saying why, so that a missing package never passes for a mail client that works.
inline bool serversRequired()
{
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return ci == "true" || ci == "1" || qgetenv("KAVIMO_REQUIRE_SERVERS").trimmed() == "1";
}

// Ends the test function because a server it needs is missing: a failure when servers
// are required, a skip otherwise; both give the reason.
#define KAVIMO_SERVER_MISSING(reason)                                                      \
    do {                                                                                   \
        const QByteArray kavimoServerMissing_ = QString(reason).toLocal8Bit();             \
        if (serversRequired())                                                             \
            QFAIL(kavimoServerMissing_.constData());                                       \
        QSKIP(kavimoServerMissing_.constData());                                           \
    } while (false)

// For a server the test can do without (the secret service, whose place an in-memory
// store takes): fails when servers are required, else warns and goes on.
#define KAVIMO_SERVER_OPTIONAL(reason)                                                     \
    do {                                                                                   \
        const QByteArray kavimoServerMissing_ = QString(reason).toLocal8Bit();             \
        if (serversRequired())                                                             \
            QFAIL(kavimoServerMissing_.constData());                                       \
        qWarning("%s", kavimoServerMissing_.constData());                                  \
    } while (false)
