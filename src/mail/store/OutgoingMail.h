#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <memory>

// A message being sent, built once by VMime from the mail window's fields and then
// written out once per recipient: MIME where it carries files, the subject and names
// encoded for the wire (RFC 2047), each file base64 under its own bare name.
class OutgoingMail
{
public:
    // One address as typed: "name <address>" or a bare address.
    struct Mailbox
    {
        QString name;
        QString address;
    };

    // What a reply carries so that it threads under the message it answers: that
    // message's Message-ID, and its References followed by that id (ids without
    // their angle brackets).
    struct Thread
    {
        QByteArray inReplyTo;
        QByteArrayList references;
    };

    // The thread a reply to a message of this id and these references joins.
    static Thread replyTo(const QByteArray &messageId, const QByteArrayList &references);
    // "name <address>", the bare address without a name, and nothing without an address.
    static QString display(const Mailbox &box);

    // Reads an address as typed; a text that is no single address gives an empty
    // address, and *problem (when given) says why.
    static Mailbox mailbox(const QString &typed, QString *problem = nullptr);
    // Why text cannot be a header field (a line break or another control character),
    // or empty.
    static QString headerProblem(const QString &field, const QString &text);

    // Builds the message; files must exist and be readable. Empty problem() when it
    // could be built. fromName, when given, is the sender's display name in place of
    // one typed in from. The Message-ID names the sender's domain.
    OutgoingMail(const QString &from, const QString &subject, const QString &text, const QStringList &files,
                 const QString &fromName = QString(), const Thread &thread = Thread());
    ~OutgoingMail();

    QString problem() const;
    // The sender's bare address, for the envelope.
    QByteArray senderAddress() const;
    // The message to one recipient (typed as in the To field), in its Internet form.
    QByteArray forRecipient(const QString &to) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
