/*
 * Turns a Session into compact JSON and back, and reads and writes the journal file at
 * folder/Session.json. serialise() writes the optional flags and the list run only when they are
 * set, and parse() reads a missing one as false or empty, so the two round-trip. read() tells a
 * missing file apart from one that cannot be opened, is too large or does not parse. write() goes
 * through QSaveFile, so the file on disk is replaced only once all bytes are in.
 */
#include "session/store/SessionFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

const QString SessionFile::FileName = QStringLiteral("Session.json");
const QString SessionFile::RestoreOption = QStringLiteral("OpenLastWindows");

namespace {

// Larger than any journal of thousands of windows; anything bigger is not one.
constexpr qint64 MaximumBytes = 16 * 1024 * 1024;

} // namespace

SessionFile::SessionFile(const QString &folder)
    : m_path(folder + QLatin1Char('/') + FileName)
{
}

QByteArray SessionFile::serialise(const Session &session)
{
    QJsonArray windows;
    for (const SessionWindow &w : session.windows) {
        // The place is stored as four numbers, x, y, width and height; parse() rejects any other
        // count.
        QJsonObject window{
            {QStringLiteral("address"), w.address},
            {QStringLiteral("title"), w.title},
            {QStringLiteral("place"), QJsonArray{w.place.x(), w.place.y(), w.place.width(), w.place.height()}},
        };
        if (w.maximized)
            window.insert(QStringLiteral("maximized"), true);
        if (w.minimized)
            window.insert(QStringLiteral("minimized"), true);
        if (w.listRun)
            window.insert(QStringLiteral("listRun"), true);
        windows.append(window);
    }
    QJsonObject root{
        {QStringLiteral("windows"), windows},
        {QStringLiteral("active"), session.active},
        {QStringLiteral("clean"), session.clean},
    };
    if (!session.listRun.isEmpty())
        root.insert(QStringLiteral("listRun"), session.listRun);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool SessionFile::parse(const QByteArray &bytes, Session &session)
{
    // The session is cleared first, so every early return leaves it empty.
    session = Session();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject root = document.object();
    const QJsonValue windows = root.value(QStringLiteral("windows"));
    // A missing or non-boolean clean means the file is not taken as a journal.
    if (!windows.isArray() || !root.value(QStringLiteral("clean")).isBool())
        return false;
    // The result is filled apart and assigned only at the end, so a bad window later in the list
    // still leaves session empty.
    Session read;
    for (const QJsonValue &value : windows.toArray()) {
        const QJsonObject w = value.toObject();
        const QJsonArray place = w.value(QStringLiteral("place")).toArray();
        const QString address = w.value(QStringLiteral("address")).toString();
        // One window without an address or a four-number place rejects the whole file.
        if (address.isEmpty() || place.size() != 4)
            return false;
        read.windows.append({address, w.value(QStringLiteral("title")).toString(),
                             QRect(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt()),
                             w.value(QStringLiteral("maximized")).toBool(),
                             w.value(QStringLiteral("minimized")).toBool(),
                             w.value(QStringLiteral("listRun")).toBool()});
    }
    const int active = root.value(QStringLiteral("active")).toInt(-1);
    // Example: active 3 with two windows becomes -1, as does a missing value.
    read.active = active >= 0 && active < read.windows.size() ? active : -1;
    read.listRun = root.value(QStringLiteral("listRun")).toString();
    read.clean = root.value(QStringLiteral("clean")).toBool();
    session = read;
    return true;
}

SessionFile::State SessionFile::read(Session &session) const
{
    session = Session();
    QFile file(m_path);
    if (!file.exists())
        return State::Missing;
    // A file that exists but cannot be opened, or is above 16 MiB, counts as damaged, not missing.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumBytes)
        return State::Damaged;
    return parse(file.readAll(), session) ? State::Read : State::Damaged;
}

bool SessionFile::write(const QByteArray &bytes, QString *error) const
{
    QSaveFile file(m_path);
    // The steps short-circuit: commit() runs only after a full write, and without it the save file
    // discards its temporary copy, leaving the old file in place.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    // The error text comes from the save file, whichever step failed.
    if (error)
        *error = file.errorString();
    return false;
}
