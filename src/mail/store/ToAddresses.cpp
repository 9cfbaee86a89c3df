#include "mail/store/ToAddresses.h"

QStringList ToAddresses::pieces(const QString &toText)
{
    QStringList all = toText.split(QLatin1Char(';'));
    if (!all.isEmpty() && all.constLast().isEmpty())
        all.removeLast();
    return all;
}

int ToAddresses::find(const QString &toText, const QString &address)
{
    const QStringList all = pieces(toText);
    if (address == CountProbe)
        return int(all.size());
    if (address.isEmpty())
        return 0;
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i).compare(address, Qt::CaseInsensitive) == 0)
            return i + 1;
    return -1;
}

QStringList ToAddresses::sendPieces(const QString &toText)
{
    QStringList taken;
    for (const QString &piece : toText.split(QLatin1Char(';'))) {
        if (piece.trimmed().isEmpty())
            break;
        taken << piece;
    }
    return taken;
}

QString ToAddresses::append(const QString &toText, const QString &address)
{
    return toText.trimmed().isEmpty() ? address : toText + QLatin1Char(';') + address;
}
