#pragma once

#include <QString>
#include <QStringList>

// The To field of the mail window holds addresses separated by ";". These read it the
// one way the send, the mail log, "Add All" and the address book all count on.
class ToAddresses
{
public:
    // The table FindToAddress fills holds this many pieces.
    static constexpr int Capacity = 100;
    // What FindToAddress is asked with to get the count of addresses.
    static inline const QString CountProbe = QStringLiteral("9999");

    // The pieces of toText split at ";", in order and untrimmed, without a last piece
    // that is empty (a text ending in ";" has one piece less than it has separators
    // plus one).
    static QStringList pieces(const QString &toText);

    // FindToAddress: with CountProbe, the number of pieces; with an empty address, 0
    // (found); otherwise the 1-based position of the first piece equal to address
    // regardless of letter case, or -1.
    static int find(const QString &toText, const QString &address);

    // The addresses one send goes to: the pieces in order up to the first one that is
    // empty or blank.
    static QStringList sendPieces(const QString &toText);

    // toText with address added after a ";", or address alone when toText is blank.
    static QString append(const QString &toText, const QString &address);
};
