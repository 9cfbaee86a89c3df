#include "mail/store/MailSecurity.h"

QString MailSecurityText::caption(MailSecurity security)
{
    switch (security) {
    case MailSecurity::Tls:
        return QStringLiteral("SSL/TLS");
    case MailSecurity::None:
        return QStringLiteral("None");
    case MailSecurity::StartTls:
        break;
    }
    return QStringLiteral("STARTTLS");
}

MailSecurity MailSecurityText::fromCaption(const QString &caption)
{
    if (caption == QLatin1String("SSL/TLS"))
        return MailSecurity::Tls;
    if (caption == QLatin1String("None"))
        return MailSecurity::None;
    return MailSecurity::StartTls;
}
