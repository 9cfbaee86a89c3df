#include "database/store/Database.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>

namespace {

// How long a statement waits for a lock another program holds before it gives up.
constexpr int kBusyTimeoutMs = 1000;

struct Column
{
    const char *name;
    const char *declaration;
};

struct Table
{
    const char *name;
    std::initializer_list<Column> columns;
    const char *index; // created with the table when not null
};

// The tables and their columns. Text widths are declared as the stored files have
// them; SQLite does not enforce them, so a long address is kept whole.
const std::initializer_list<Table> Tables = {
    {"Thumbnails", {
        {"ID", "INTEGER PRIMARY KEY AUTOINCREMENT"}, // never reused: "ID" order is capture order
        {"PictureName", "VARCHAR(50)"},
        {"PictFileName", "VARCHAR(50)"},
        {"PictPathName", "VARCHAR(250)"},
        {"PictDesc", "VARCHAR(150)"},
        {"PictSearch1", "VARCHAR(50)"},
        {"DateCreated", "DATETIME"},
        {"DateLastUpdated", "DATETIME"},
        {"Picture", "BLOB"},
        {"PictureSize", "INTEGER"}}, nullptr},
    {"EMailCfg", {
        {"ID", "INTEGER PRIMARY KEY AUTOINCREMENT"},
        {"AccountName", "VARCHAR(25) DEFAULT ''"},
        {"POPServerName", "VARCHAR(50) DEFAULT ''"},
        {"POPServerUser", "VARCHAR(25) DEFAULT ''"},
        // The two password columns keep the table's layout; passwords themselves
        // belong in the desktop's secret store, so these stay empty.
        {"POPServerPassword", "VARCHAR(15) DEFAULT ''"},
        {"POPServerPort", "INTEGER DEFAULT 110"},
        {"SMTPServerName", "VARCHAR(50) DEFAULT ''"},
        {"SMTPServerUser", "VARCHAR(25) DEFAULT ''"},
        {"SMTPServerPassword", "VARCHAR(15) DEFAULT ''"},
        {"SMTPUserEMail", "VARCHAR(25) DEFAULT ''"},
        {"SMTPPort", "INTEGER DEFAULT 25"},
        {"SMTPAuth", "INTEGER DEFAULT 1"},
        {"LastUpdated", "DATETIME"},
        // How each server is reached: "STARTTLS", "SSL/TLS" or "None".
        {"POPSecurity", "VARCHAR(10) DEFAULT 'STARTTLS'"},
        {"SMTPSecurity", "VARCHAR(10) DEFAULT 'STARTTLS'"}},
        "CREATE INDEX IF NOT EXISTS EMailCfgByAccount ON EMailCfg (AccountName, POPServerName)"},
    // The one certificate the user chose to trust for a server of an account ("POP3"
    // or "SMTP") when it could not be checked: its SHA-256 fingerprint in hex. Kept
    // apart from EMailCfg, whose columns other programs read.
    {"MailCertificates", {
        {"AccountID", "INTEGER NOT NULL"},
        {"Server", "VARCHAR(4) NOT NULL"},
        {"Fingerprint", "VARCHAR(64) NOT NULL"}},
        "CREATE UNIQUE INDEX IF NOT EXISTS MailCertificatesByServer ON MailCertificates (AccountID, Server)"},
};

// The layout createTables() makes; an older file is brought up to it.
constexpr int kSchemaVersion = 3;

// What SQLite said, without the driver's words around it.
QString reason(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

bool exec(QSqlDatabase db, const QString &sql, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    if (error)
        *error = reason(query.lastError());
    return false;
}

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("FileCnfg-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

const QString Database::FileName = QStringLiteral("FileCnfg.db");

Database::Database(const QString &programFolder, QObject *parent)
    : QObject(parent)
    , m_path(programFolder + QLatin1Char('/') + FileName)
    , m_connectionName(nextConnectionName())
{
}

Database::~Database()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QSqlDatabase Database::connect(const QString &path, const QString &connectionName, bool readOnly,
                               int busyTimeoutMs, QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    if (readOnly)
        options += QLatin1String(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open() && error)
        *error = reason(db.lastError());
    return db;
}

bool Database::createTables(QSqlDatabase db, QString *error)
{
    if (!db.transaction()) {
        if (error)
            *error = reason(db.lastError());
        return false;
    }
    bool ok = true;
    for (const Table &table : Tables) {
        const QString name = QLatin1String(table.name);
        QStringList declarations;
        for (const Column &column : table.columns)
            declarations << QLatin1String(column.name) + QLatin1Char(' ') + QLatin1String(column.declaration);
        ok = exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(name, declarations.join(QLatin1String(", "))), error);
        // A table of an older layout gets the columns it lacks.
        QSet<QString> present;
        QSqlQuery info(db);
        ok = ok && info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(name));
        while (ok && info.next())
            present.insert(info.value(1).toString().toLower());
        for (const Column &column : table.columns) {
            if (!ok || present.contains(QString::fromLatin1(column.name).toLower())
                || QByteArray(column.declaration).contains("PRIMARY KEY"))
                continue;
            ok = exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                              .arg(name, QLatin1String(column.name), QLatin1String(column.declaration)), error);
        }
        if (ok && table.index)
            ok = exec(db, QLatin1String(table.index), error);
        if (!ok)
            break;
    }
    // Written only when it changes, so that an up-to-date file is only read at start-up.
    QSqlQuery version(db);
    ok = ok && version.exec(QStringLiteral("PRAGMA user_version")) && version.next();
    if (ok && version.value(0).toInt() != kSchemaVersion)
        ok = exec(db, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion), error);
    version.finish();
    if (ok && db.commit())
        return true;
    if (ok && error)
        *error = reason(db.lastError());
    db.rollback();
    return false;
}

bool Database::open()
{
    if (isOpen())
        return true;

    const QFileInfo file(m_path);
    const bool folderWritable = QFileInfo(file.absolutePath()).isWritable();
    // The frame tells the user once that nothing can be saved in a program folder that
    // cannot be written; the database there says nothing more of its own.
    if (!folderWritable)
        m_problemReported = true;
    if (!file.exists() && !folderWritable)
        return fail(QStringLiteral("the folder %1 cannot be written").arg(file.absolutePath()));
    // A file that cannot be written is still read: its pictures are shown.
    m_readOnly = file.exists() && (!file.isWritable() || !folderWritable);

    QString error;
    m_db = connect(m_path, m_connectionName, m_readOnly, kBusyTimeoutMs, &error);
    if (!m_db.isOpen())
        return fail(error);
    // The first statements read the file: here a file that is not a database, or one
    // another program keeps locked, shows itself, before anything is written.
    if (m_readOnly) {
        if (!exec(m_db, QStringLiteral("SELECT count(*) FROM sqlite_master"), &error))
            return fail(error);
        reportProblem(QStringLiteral("The database %1 is read-only.\n"
                                     "New page pictures are shown until Kavimo closes but are not kept.")
                          .arg(QDir::toNativeSeparators(m_path)));
        return true;
    }
    if (!exec(m_db, QStringLiteral("PRAGMA journal_mode = WAL"), &error)
        || !exec(m_db, QStringLiteral("PRAGMA synchronous = NORMAL"), &error)
        || !createTables(m_db, &error))
        return fail(error);
    return true;
}

bool Database::fail(const QString &why)
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    reportProblem(QStringLiteral("The database %1 cannot be used: %2.\n"
                                 "New page pictures are shown until Kavimo closes but are not kept.")
                      .arg(QDir::toNativeSeparators(m_path), why));
    return false;
}

QSqlQuery Database::run(const QString &sql, const QVariantList &values, bool *ok, QString *error) const
{
    QSqlQuery query(m_db);
    bool done = m_db.isOpen() && query.prepare(sql);
    for (qsizetype i = 0; done && i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    done = done && query.exec();
    if (!done && error)
        *error = m_db.isOpen() ? reason(query.lastError()) : QStringLiteral("the database is not open");
    if (ok)
        *ok = done;
    return query;
}

void Database::reportProblem(const QString &text)
{
    if (m_problemReported)
        return;
    m_problemReported = true;
    emit problemFound(text);
}
