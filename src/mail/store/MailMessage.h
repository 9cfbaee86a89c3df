#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// One part of a message as the mail window takes it: a text (plain or HTML), or an
// attachment with the name and content it came with.
struct MailPart
{
    enum class Kind { Text, Attachment };
    Kind kind = Kind::Text;
    QString text;          // a text part, in Unicode
    bool html = false;     // a text part in HTML
    QString fileName;      // an attachment's name as the message gives it: not safe as a path
    QByteArray content;    // an attachment's bytes, decoded
    QByteArray mimeType;   // "image/png"
    QByteArray contentId;  // what "cid:" links name it by, without the angle brackets
};

// A message read from its Internet message form by VMime: the header fields the mail
// window shows, each one line of text (shownLine), and the parts in order, nested
// multiparts flattened the way they read. Header text in raw 8-bit form is read as
// UTF-8 (RFC 6532), or as Windows-1252 when it is not valid UTF-8.
// A message that is one plain text has no parts, only its body. Nothing here fails: a
// damaged message gives what could be read of it.
class MailMessage
{
public:
    static MailMessage parse(const QByteArray &raw);
    // The header fields only; what TOP n 0 gives is enough.
    static MailMessage parseHeader(const QByteArray &raw);

    QString sender;     // "Name <address>", or the bare address
    QString recipients; // the To addresses the same way, joined with ", "
    QString subject;
    QDateTime date;     // invalid when the message has none
    QByteArray messageId;       // its Message-ID, without the angle brackets
    QList<QByteArray> references; // its References, oldest first, the same way
    QString body;       // the text of a message without parts
    QList<MailPart> parts;

    // The part with that content id (as "cid:" names it), or null.
    const MailPart *partById(const QByteArray &contentId) const;

    // text as one line to show in a field, a tree row or a message: line breaks and tabs
    // become one blank, other control characters go, so that a stranger's header cannot
    // draw rows that look like header lines, nor boxes for BEL, ESC or NUL.
    static QString shownLine(const QString &text);
};
