#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// The program's local database, FileCnfg.db beside the program: the page pictures
// ("Thumbnails") and the mail accounts ("EMailCfg"). The program makes one and its
// stores share its connection on the user-interface thread.
//
// A database that cannot be used (not a database, read-only, locked by another
// program) is never written over or replaced: the stores go on without it, and what
// keeps it from being used is told once a run through problemFound(). A program
// folder that cannot be written is the frame's to tell: then nothing is told here.
class Database : public QObject
{
    Q_OBJECT

public:
    static const QString FileName; // "FileCnfg.db"

    explicit Database(const QString &programFolder, QObject *parent = nullptr);
    ~Database() override;

    QString path() const { return m_path; }

    // Opens the file, creating it with its tables when missing and adding to an older
    // file the tables and columns it lacks; journal in write-ahead mode. True when its
    // records can be read. Once open it stays open; after a failure each call tries
    // again, since another program may have let go of a file it held locked.
    bool open();
    // True when open() succeeded.
    bool isOpen() const { return m_db.isOpen(); }
    // True when new records can be written (open, and not read-only).
    bool isWritable() const { return m_db.isOpen() && !m_readOnly; }
    // The connection, for the stores; not valid until open() succeeded.
    QSqlDatabase connection() const { return m_db; }

    // Runs sql with values bound to its "?" in order. When it fails, *ok (when given)
    // is false and *error (when given) says why. Values from outside go in only here.
    QSqlQuery run(const QString &sql, const QVariantList &values = {}, bool *ok = nullptr,
                  QString *error = nullptr) const;

    // What keeps the database from being used, told once: the first call emits
    // problemFound(), later ones only remember that it was told.
    void reportProblem(const QString &text);
    bool problemReported() const { return m_problemReported; }

    // Opens a connection named connectionName to the database file at path, waiting up
    // to busyTimeoutMs for a lock another program holds; *error says why it failed.
    // For a connection of another thread, which cannot share this object's.
    static QSqlDatabase connect(const QString &path, const QString &connectionName, bool readOnly,
                                int busyTimeoutMs, QString *error);
    // Creates the tables the database lacks and adds the columns an older table lacks,
    // in one transaction; false (and nothing changed) when it could not.
    static bool createTables(QSqlDatabase db, QString *error);

signals:
    // Told at most once a run: why the database cannot be used or cannot keep records.
    void problemFound(const QString &text);

private:
    bool fail(const QString &why);

    QString m_path;
    QString m_connectionName;
    QSqlDatabase m_db;
    bool m_readOnly = false;
    bool m_problemReported = false;
};
