#include "panel/store/ShortcutFile.h"

#include "common/FileNames.h"
#include "common/LineFile.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// The longest file name, in bytes, that Linux file systems take.
constexpr qsizetype MaxNameBytes = 255;

// The section Windows adds for addresses its code page cannot hold: its "URL=" line is
// UTF-7, which no reader of this program decodes, while the [InternetShortcut] section
// before it has the same address.
const QLatin1String UnicodeSection("[InternetShortcut.W]");

} // namespace

const QString ShortcutFile::Extension = QStringLiteral(".Url");

bool ShortcutFile::ReadShortcutURL(const QString &FileName, QString &URL)
{
    const QString name = QFileInfo(FileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || name.mid(dot).trimmed().compare(Extension, Qt::CaseInsensitive) != 0)
        return false;
    URL.clear();
    bool inUnicodeSection = false;
    const QStringList lines = LineFile::read(FileName);
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')))
            inUnicodeSection = trimmed.compare(UnicodeSection, Qt::CaseInsensitive) == 0;
        // Exactly "URL", capitals only; "BASEURL=" and "IconFile=" lines do not count.
        if (inUnicodeSection || !trimmed.startsWith(QLatin1String("URL")))
            continue;
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (equals >= 0)
            URL = trimmed.mid(equals + 1).trimmed();
    }
    return true;
}

QStringList ShortcutFile::lines(const QString &address)
{
    return {QStringLiteral("[Default]"), QStringLiteral("BASEURL=") + address,
            QStringLiteral("[InternetShortcut]"), QStringLiteral("URL=") + address};
}

bool ShortcutFile::write(const QString &path, const QString &address, QString *error)
{
    return LineFile::write(path, lines(address), error);
}

QString ShortcutFile::favoriteName(const QString &title, const QString &address)
{
    QString name = title;
    if (name.trimmed().isEmpty() || name == address) {
        // Named after the site. The address less its first seven characters up to its
        // first "/" gives the host of an "http://" address only: an "https://" one would
        // give an empty name, so the host is asked of the address itself.
        const QUrl url(address);
        name = url.host();
        if (name.isEmpty())
            name = url.fileName();
        if (name.isEmpty())
            name = address.mid(7).section(QLatin1Char('/'), 0, 0);
    }
    name = FileNames::bareName(name, QStringLiteral("Favorite"));
    // A long title is cut, at a whole character, where the file system's limit is.
    const qsizetype room = MaxNameBytes - Extension.size();
    qsizetype bytes = 0;
    qsizetype fits = 0;
    while (fits < name.size()) {
        const qsizetype width = name.at(fits).isHighSurrogate() && fits + 1 < name.size() ? 2 : 1;
        bytes += QStringView(name).mid(fits, width).toUtf8().size();
        if (bytes > room)
            break;
        fits += width;
    }
    name = name.left(fits).trimmed();
    return name.isEmpty() ? QStringLiteral("Favorite") : name;
}
