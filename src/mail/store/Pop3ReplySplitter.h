#pragma once

#include <QByteArray>

// Splits the bytes of several pipelined POP3 replies into single replies. A reply is a
// status line ("+OK ..." or "-ERR ...") and, for a command that answers in several
// lines, the lines up to the terminating ".": those are handed out with the transparent
// dot taken off. Bytes that belong to the next reply stay for it, which is what the
// connection's own reader cannot do.
class Pop3ReplySplitter
{
public:
    struct Reply
    {
        bool ok = false;
        QByteArray status; // the status line without its line end
        QByteArray body;   // the lines after it, each ending in CR LF, dots unstuffed
    };

    // Adds bytes read from the connection.
    void feed(const char *data, qsizetype size);
    // Takes the next whole reply; multiLine when its command answers in several lines
    // (an -ERR is one line either way). False while the reply is not complete.
    bool take(bool multiLine, Reply *reply);
    // Bytes fed but not yet taken.
    qsizetype pending() const { return m_buffer.size() - m_start; }

private:
    QByteArray m_buffer;
    qsizetype m_start = 0; // where the next reply begins
    qsizetype m_scan = 0;  // how far the search for the end of that reply has looked
};
