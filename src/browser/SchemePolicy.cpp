/*
 * Decides which addresses the program opens, and words what the user is told when it won't.
 * addressOf turns typed text into an address, refusing overlong text before parsing it. allows
 * checks validity and length, strips a view-source prefix, and checks what is left against a short
 * list of schemes. opens chains the two, and refusal explains a failure by length first, then
 * validity, then scheme.
 */
#include "browser/SchemePolicy.h"

#include "ui/ShownText.h"

namespace SchemePolicy {

namespace {

const QString ViewSource = QStringLiteral("view-source");

bool allowsPage(const QUrl &address)
{
    const QString scheme = address.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("file") || scheme == QLatin1String("data"))
        return true;
    // The engine reads any other "about:" page as one of its internal pages.
    return scheme == QLatin1String("about") && address.path() == QLatin1String("blank");
}

} // namespace

QUrl addressOf(const QString &text)
{
    // The length check comes before parsing, so huge text is never parsed; the empty QUrl returned
    // is invalid, so allows rejects it.
    if (text.size() > MaxAddressLength)
        return QUrl();
    return QUrl::fromUserInput(text);
}

bool allows(const QUrl &address)
{
    if (!address.isValid() || address.toString().size() > MaxAddressLength)
        return false;
    if (address.scheme() == ViewSource)
        return allowsPage(QUrl(address.toString().mid(ViewSource.size() + 1)));
    return allowsPage(address);
}

bool isLocal(const QUrl &address)
{
    if (address.scheme() == ViewSource)
        return isLocal(QUrl(address.toString().mid(ViewSource.size() + 1)));
    return address.scheme() == QLatin1String("file");
}

bool opens(const QString &text)
{
    return allows(addressOf(text));
}

QString refusal(const QString &text)
{
    if (text.size() > MaxAddressLength)
        return QStringLiteral("The address is too long to open: it has %1 characters.").arg(text.size());
    const QUrl address = addressOf(text);
    const QString shown = ShownText::shorten(text.trimmed());
    if (!address.isValid())
        return QStringLiteral("\"%1\" is not an address Kavimo can open.").arg(shown);
    return QStringLiteral("Kavimo does not open \"%1\". It opens web pages (http and https), local files, "
                          "data addresses, about:blank and the source view of those.")
        .arg(shown);
}

} // namespace SchemePolicy
