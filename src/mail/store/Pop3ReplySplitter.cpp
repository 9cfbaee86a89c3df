#include "mail/store/Pop3ReplySplitter.h"

namespace {

const QByteArray LineEnd("\r\n");
const QByteArray Terminator("\r\n.\r\n");

} // namespace

void Pop3ReplySplitter::feed(const char *data, qsizetype size)
{
    // Drop what was taken before it grows the buffer.
    if (m_start > 0 && m_start >= m_buffer.size() / 2) {
        m_buffer.remove(0, m_start);
        m_scan -= m_start;
        m_start = 0;
    }
    m_buffer.append(data, size);
}

bool Pop3ReplySplitter::take(bool multiLine, Reply *reply)
{
    const qsizetype statusEnd = m_buffer.indexOf(LineEnd, m_start);
    if (statusEnd < 0)
        return false;
    const bool ok = m_buffer.at(m_start) == '+';
    qsizetype next = statusEnd + LineEnd.size();
    qsizetype bodyEnd = next;
    if (ok && multiLine) {
        // The terminator's CR LF may be the status line's own when the body is empty.
        const qsizetype from = qMax(m_scan, statusEnd);
        const qsizetype end = m_buffer.indexOf(Terminator, from);
        if (end < 0) {
            m_scan = qMax(statusEnd, m_buffer.size() - Terminator.size() + 1);
            return false;
        }
        bodyEnd = end + LineEnd.size();
        next = end + Terminator.size();
    }
    reply->ok = ok;
    reply->status = m_buffer.mid(m_start, statusEnd - m_start);
    reply->body.clear();
    if (bodyEnd > statusEnd + LineEnd.size()) {
        const qsizetype bodyStart = statusEnd + LineEnd.size();
        reply->body.reserve(bodyEnd - bodyStart);
        qsizetype line = bodyStart;
        while (line < bodyEnd) {
            qsizetype lineEnd = m_buffer.indexOf(LineEnd, line);
            lineEnd = lineEnd < 0 || lineEnd >= bodyEnd ? bodyEnd : lineEnd + LineEnd.size();
            // A line that starts with a dot was sent with one more.
            const qsizetype from = m_buffer.at(line) == '.' ? line + 1 : line;
            reply->body.append(m_buffer.constData() + from, lineEnd - from);
            line = lineEnd;
        }
    }
    m_start = next;
    m_scan = next;
    return true;
}
