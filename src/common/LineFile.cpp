#include "common/LineFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUtf8StringView>

#include <array>
#include <cstring>

namespace {

// Windows-1252 is one byte to one character: decode every byte once and map by table.
const std::array<char16_t, 256> &windows1252()
{
    static const std::array<char16_t, 256> table = [] {
        QByteArray bytes(256, Qt::Uninitialized);
        for (int i = 0; i < 256; ++i)
            bytes[i] = char(i);
        QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
        QString text = decoder.isValid() ? QString(decoder(bytes)) : QString();
        if (text.size() != 256)
            text = QString::fromLatin1(bytes);
        std::array<char16_t, 256> result{};
        for (int i = 0; i < 256; ++i)
            result[i] = text.at(i).unicode();
        return result;
    }();
    return table;
}

QString fromWindows1252(const char *data, qsizetype size)
{
    const auto &table = windows1252();
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = QChar(table[uchar(data[i])]);
    return text;
}

} // namespace

QString LineFile::resolve(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return path;
    const QString name = info.fileName();
    if (name.isEmpty())
        return path;
    const QDir folder = info.dir();
    const QStringList entries = folder.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            // Keep the folder part exactly as the caller wrote it.
            return path.left(path.size() - name.size()) + entry;
    }
    return path;
}

bool LineFile::exists(const QString &path)
{
    return QFileInfo::exists(resolve(path));
}

QStringList LineFile::read(const QString &path, bool *ok)
{
    if (ok)
        *ok = false;
    QFile file(resolve(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Mapped rather than read, to spare a copy. Safe because files are only ever
    // replaced by renaming (QSaveFile), never cut short in place.
    const qint64 size = file.size();
    const char *mapped = size > 0 ? reinterpret_cast<const char *>(file.map(0, size)) : nullptr;
    QByteArray bytes;
    if (mapped) {
        bytes = QByteArray::fromRawData(mapped, size);
    } else {
        bytes = file.readAll(); // empty, or not a plain file
        if (file.error() != QFileDevice::NoError)
            return {};
    }
    if (ok)
        *ok = true;

    // The lines are cut from the bytes and each decoded on its own: History.Ini runs
    // to 100,000 lines and is read at start-up, so no copy of the whole text is made.
    // CR and LF are single bytes in both encodings.
    const char *data = bytes.constData();
    const char *end = data + bytes.size();
    const bool utf8 = QUtf8StringView(data, end).isValidUtf8();
    if (utf8 && bytes.startsWith("\xEF\xBB\xBF"))
        data += 3;
    qsizetype count = 0;
    for (const char *p = data; (p = static_cast<const char *>(std::memchr(p, '\n', end - p))); ++p)
        ++count;
    QStringList lines;
    lines.reserve(count + 1);
    for (const char *p = data; p < end;) {
        const char *lineEnd = static_cast<const char *>(std::memchr(p, '\n', end - p));
        const char *next = lineEnd ? lineEnd + 1 : end;
        if (!lineEnd)
            lineEnd = end;
        else if (lineEnd > p && lineEnd[-1] == '\r')
            --lineEnd;
        lines.append(utf8 ? QString::fromUtf8(p, lineEnd - p) : fromWindows1252(p, lineEnd - p));
        p = next;
    }
    return lines;
}

bool LineFile::write(const QString &path, const QStringList &lines, QString *error)
{
    qsizetype length = 0;
    for (const QString &line : lines)
        length += line.size() + 2;
    QString text;
    text.reserve(length);
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }

    const QString target = resolve(path);
    QSaveFile file(target);
    const auto fail = [&] {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target),
                                                  file.errorString());
        file.cancelWriting();
        return false;
    };
    // Unbuffered, so that a failing write reports its reason at once; a failed commit
    // only says "Unknown error".
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    const QByteArray bytes = text.toUtf8();
    // A full disk first shows as a short write; writing on brings the error itself.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return fail();
        done += written;
    }
    if (!file.commit())
        return fail();
    return true;
}
