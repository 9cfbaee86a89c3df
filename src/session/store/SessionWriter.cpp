/*
 * Writes journal bytes to the SessionFile on a low-priority thread, through a worker object that
 * lives on that thread. post() stores only the latest bytes and queues at most one write. finish()
 * waits until every write queued so far is done.
 */
#include "session/store/SessionWriter.h"

#include <QMutexLocker>

SessionWriter::SessionWriter(const SessionFile &file, QObject *parent)
    : QObject(parent)
    , m_file(file)
    , m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("SessionWriter"));
    m_worker->moveToThread(&m_thread);
    m_thread.start(QThread::LowPriority);
}

SessionWriter::~SessionWriter()
{
    // Pending writes are finished before the thread stops, and the worker is deleted only once the
    // thread has ended.
    finish();
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void SessionWriter::post(const QByteArray &bytes)
{
    QMutexLocker lock(&m_mutex);
    m_waiting = bytes;
    // Example: three posts before the thread runs give one write, of the third.
    if (m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(m_worker, [this] { writeWaiting(); }, Qt::QueuedConnection);
}

QString SessionWriter::finish()
{
    // The thread's queue is first come, first served: once this empty call has run,
    // so has every write posted before it.
    QMetaObject::invokeMethod(m_worker, [] {}, Qt::BlockingQueuedConnection);
    QMutexLocker lock(&m_mutex);
    return m_lastError;
}

void SessionWriter::writeWaiting()
{
    QByteArray bytes;
    {
        QMutexLocker lock(&m_mutex);
        bytes.swap(m_waiting);
        // The flag is cleared before writing, so a post that arrives during the write queues
        // another call.
        m_queued = false;
    }
    QString error;
    const bool written = m_file.write(bytes, &error);
    {
        QMutexLocker lock(&m_mutex);
        m_lastError = written ? QString() : error;
    }
    if (!written)
        emit writeFailed(error);
}
