#pragma once

#include "session/store/SessionFile.h"

#include <QMutex>
#include <QObject>
#include <QThread>

// Writes the journal on a thread of its own, so that the disk never holds up the
// windows. Journals posted while one is being written replace each other: only the
// newest is written next.
class SessionWriter : public QObject
{
    Q_OBJECT

public:
    explicit SessionWriter(const SessionFile &file, QObject *parent = nullptr);
    // Writes what is still waiting before it goes.
    ~SessionWriter() override;

    // Hands bytes to the writing thread and returns at once.
    void post(const QByteArray &bytes);
    // Waits until everything posted has been written; the error of the last write, or
    // an empty string.
    QString finish();

signals:
    // A write failed (told on the thread that made the writer).
    void writeFailed(const QString &error);

private:
    void writeWaiting();

    SessionFile m_file;
    QThread m_thread;
    QObject *m_worker;
    QMutex m_mutex;
    QByteArray m_waiting;
    bool m_queued = false;
    QString m_lastError;
};
