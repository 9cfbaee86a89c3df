#pragma once

#include <QString>

// How a mail server is reached. STARTTLS upgrades the plain port before anything else
// is said (the default), SSL/TLS speaks TLS from the first byte, None sends everything,
// the password too, in the clear. With the first two a server that cannot do TLS, or
// whose certificate does not check out, is left before a credential is sent.
enum class MailSecurity { StartTls, Tls, None };

class MailSecurityText
{
public:
    // "STARTTLS", "SSL/TLS" or "None", as the account window and the database show it.
    static QString caption(MailSecurity security);
    // The setting a caption names; anything unknown is the safe default, STARTTLS.
    static MailSecurity fromCaption(const QString &caption);
};
