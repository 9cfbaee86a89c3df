#include "panel/store/BookmarkFile.h"

#include "common/LineFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QUtf8StringView>

namespace {

const QLatin1String Doctype("NETSCAPE-Bookmark-file-1");

QString decoded(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    if (QUtf8StringView(view.data(), view.size()).isValidUtf8())
        return QString::fromUtf8(view);
    // Files of older programs on Windows are in its code page.
    QStringDecoder windows("windows-1252");
    return windows.isValid() ? QString(windows(view)) : QString::fromLatin1(view);
}

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
        || c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

// A time as the file gives it: seconds since 1970. Some programs write milliseconds or
// microseconds; a number past the year 5000 in seconds is taken as one of those.
qint64 timeOf(const QString &value)
{
    bool ok = false;
    qint64 t = value.trimmed().toLongLong(&ok);
    if (!ok || t <= 0)
        return 0;
    if (t > 100'000'000'000'000LL)
        t /= 1'000'000;
    else if (t > 100'000'000'000LL)
        t /= 1000;
    return t;
}

struct Tag
{
    QString name; // upper case, "/" in front for an end tag
    QHash<QString, QString> attributes; // names upper case, values unescaped
};

class Parser
{
public:
    explicit Parser(const QString &text)
        : m_text(text)
    {
    }

    BookmarkFile::Contents run()
    {
        const qsizetype size = m_text.size();
        qsizetype at = 0;
        while (at < size) {
            const qsizetype open = m_text.indexOf(QLatin1Char('<'), at);
            if (open < 0) {
                addText(QStringView(m_text).mid(at));
                break;
            }
            addText(QStringView(m_text).mid(at, open - at));
            if (QStringView(m_text).mid(open, 4) == QLatin1String("<!--")) {
                const qsizetype end = m_text.indexOf(QLatin1String("-->"), open + 4);
                at = end < 0 ? size : end + 3;
                continue;
            }
            Tag tag;
            const qsizetype next = readTag(open, tag);
            if (next < 0) {
                m_cut = true; // the file ends inside a tag
                break;
            }
            at = next;
            handle(tag);
        }
        endCapture();
        m_contents.complete = !m_cut && m_open.isEmpty();
        m_contents.isBookmarks = m_doctype || m_sawEntryInList;
        return std::move(m_contents);
    }

private:
    enum class Capture { None, Title, Description, Heading };

    // Reads the tag at open into tag; the position after it, or -1 when the text ends
    // before the tag does.
    qsizetype readTag(qsizetype open, Tag &tag)
    {
        const qsizetype size = m_text.size();
        qsizetype at = open + 1;
        const qsizetype nameStart = at;
        while (at < size && !isSpace(m_text.at(at)) && m_text.at(at) != QLatin1Char('>')
               && !(at > nameStart && m_text.at(at) == QLatin1Char('/')))
            ++at;
        tag.name = m_text.mid(nameStart, at - nameStart).toUpper();
        if (tag.name == QLatin1String("!DOCTYPE")) {
            const qsizetype close = m_text.indexOf(QLatin1Char('>'), at);
            if (close < 0)
                return -1;
            if (QStringView(m_text).mid(at, close - at).contains(Doctype, Qt::CaseInsensitive))
                m_doctype = true;
            return close + 1;
        }
        for (;;) {
            while (at < size && (isSpace(m_text.at(at)) || m_text.at(at) == QLatin1Char('/')))
                ++at;
            if (at >= size)
                return -1;
            if (m_text.at(at) == QLatin1Char('>'))
                return at + 1;
            const qsizetype attrStart = at;
            while (at < size && !isSpace(m_text.at(at)) && m_text.at(at) != QLatin1Char('=')
                   && m_text.at(at) != QLatin1Char('>'))
                ++at;
            const QString name = m_text.mid(attrStart, at - attrStart).toUpper();
            // Icons come written out in full; only the values the reader keeps are copied.
            const bool kept = wanted(name);
            while (at < size && isSpace(m_text.at(at)))
                ++at;
            QString value;
            if (at < size && m_text.at(at) == QLatin1Char('=')) {
                ++at;
                while (at < size && isSpace(m_text.at(at)))
                    ++at;
                if (at >= size)
                    return -1;
                const QChar quote = m_text.at(at);
                if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
                    const qsizetype close = m_text.indexOf(quote, at + 1);
                    if (close < 0)
                        return -1;
                    if (kept)
                        value = BookmarkFile::unescaped(QStringView(m_text).mid(at + 1, close - at - 1));
                    at = close + 1;
                } else {
                    const qsizetype valueStart = at;
                    while (at < size && !isSpace(m_text.at(at)) && m_text.at(at) != QLatin1Char('>'))
                        ++at;
                    if (kept)
                        value = BookmarkFile::unescaped(QStringView(m_text).mid(valueStart, at - valueStart));
                }
            }
            if (kept && !tag.attributes.contains(name))
                tag.attributes.insert(name, value);
        }
    }

    static bool wanted(const QString &attribute)
    {
        return attribute == QLatin1String("HREF") || attribute == QLatin1String("ADD_DATE")
            || attribute == QLatin1String("LAST_MODIFIED") || attribute == QLatin1String("KAVIMO_SECONDS");
    }

    Bookmark &folder()
    {
        return m_open.isEmpty() ? m_contents.root : *m_open.last();
    }

    Bookmark *append(Bookmark entry)
    {
        Bookmark &into = folder();
        into.children.append(std::move(entry));
        if (!m_open.isEmpty())
            m_sawEntryInList = true;
        return &into.children.last();
    }

    void handle(const Tag &tag)
    {
        const QString &name = tag.name;
        if (name == QLatin1String("A")) {
            endCapture();
            Bookmark link;
            link.kind = Bookmark::Kind::Link;
            link.address = tag.attributes.value(QStringLiteral("HREF")).trimmed();
            readTimes(tag, link);
            bool ok = false;
            const int seconds = tag.attributes.value(QStringLiteral("KAVIMO_SECONDS")).trimmed().toInt(&ok);
            if (ok && seconds > 0)
                link.seconds = seconds;
            m_pendingFolder = nullptr;
            m_last = append(std::move(link));
            startCapture(Capture::Title);
        } else if (name == QLatin1String("H3")) {
            endCapture();
            Bookmark folder;
            folder.kind = Bookmark::Kind::Folder;
            readTimes(tag, folder);
            m_last = m_pendingFolder = append(std::move(folder));
            startCapture(Capture::Title);
        } else if (name == QLatin1String("DL")) {
            endCapture();
            m_open.append(m_pendingFolder ? m_pendingFolder : &folder());
            m_pendingFolder = m_last = nullptr;
        } else if (name == QLatin1String("/DL")) {
            endCapture();
            if (!m_open.isEmpty())
                m_open.removeLast();
            m_pendingFolder = m_last = nullptr;
        } else if (name == QLatin1String("HR")) {
            endCapture();
            m_pendingFolder = nullptr;
            m_last = append(Bookmark{Bookmark::Kind::Separator, {}, {}, 0, 0, {}, std::nullopt, {}});
        } else if (name == QLatin1String("DD")) {
            endCapture();
            if (m_last)
                startCapture(Capture::Description);
        } else if (name == QLatin1String("DT") || name == QLatin1String("/A") || name == QLatin1String("/H3")
                   || name == QLatin1String("/DD")) {
            endCapture();
        } else if (name == QLatin1String("H1") || name == QLatin1String("TITLE")) {
            endCapture();
            startCapture(Capture::Heading);
        } else if (name == QLatin1String("/H1") || name == QLatin1String("/TITLE")) {
            endCapture();
        } else if (name == QLatin1String("BR")) {
            addText(u" ");
        }
    }

    static void readTimes(const Tag &tag, Bookmark &entry)
    {
        entry.added = timeOf(tag.attributes.value(QStringLiteral("ADD_DATE")));
        entry.modified = timeOf(tag.attributes.value(QStringLiteral("LAST_MODIFIED")));
    }

    void addText(QStringView text)
    {
        if (m_capture != Capture::None)
            m_captured += text;
    }

    void startCapture(Capture capture)
    {
        m_capture = capture;
        m_captured.clear();
    }

    void endCapture()
    {
        if (m_capture == Capture::None)
            return;
        const QString text = BookmarkFile::unescaped(m_captured).simplified();
        switch (m_capture) {
        case Capture::Title:
            if (m_last)
                m_last->title = text;
            break;
        case Capture::Description:
            if (m_last)
                m_last->description = text;
            break;
        case Capture::Heading:
            // The <H1> is the heading; <TITLE> only until there is one.
            if (!text.isEmpty())
                m_contents.title = text;
            break;
        case Capture::None:
            break;
        }
        m_capture = Capture::None;
        m_captured.clear();
    }

    const QString &m_text;
    BookmarkFile::Contents m_contents;
    // The folders whose <DL> is open, innermost last. Entries are only ever appended to
    // the innermost one, so pointers to the folders outside it stay valid.
    QList<Bookmark *> m_open;
    // The folder of the last <H3>, which the next <DL> opens.
    Bookmark *m_pendingFolder = nullptr;
    // The last entry, which a <DD> describes.
    Bookmark *m_last = nullptr;
    Capture m_capture = Capture::None;
    QString m_captured;
    bool m_doctype = false;
    bool m_sawEntryInList = false;
    bool m_cut = false;
};

void writeEntries(const Bookmark &folder, int depth, QStringList &out)
{
    const QString indent(depth * 4, QLatin1Char(' '));
    const auto times = [](const Bookmark &entry) {
        QString text;
        if (entry.added)
            text += QStringLiteral(" ADD_DATE=\"%1\"").arg(entry.added);
        if (entry.modified)
            text += QStringLiteral(" LAST_MODIFIED=\"%1\"").arg(entry.modified);
        return text;
    };
    for (const Bookmark &entry : folder.children) {
        switch (entry.kind) {
        case Bookmark::Kind::Separator:
            out << indent + QLatin1String("<HR>");
            continue;
        case Bookmark::Kind::Link: {
            QString line = indent + QLatin1String("<DT><A HREF=\"") + BookmarkFile::escaped(entry.address)
                + QLatin1Char('"') + times(entry);
            if (entry.seconds)
                line += QStringLiteral(" KAVIMO_SECONDS=\"%1\"").arg(*entry.seconds);
            out << line + QLatin1Char('>') + BookmarkFile::escaped(entry.title) + QLatin1String("</A>");
            break;
        }
        case Bookmark::Kind::Folder:
            out << indent + QLatin1String("<DT><H3") + times(entry) + QLatin1Char('>')
                    + BookmarkFile::escaped(entry.title) + QLatin1String("</H3>");
            break;
        }
        if (!entry.description.isEmpty())
            out << indent + QLatin1String("<DD>") + BookmarkFile::escaped(entry.description);
        if (entry.kind == Bookmark::Kind::Folder) {
            out << indent + QLatin1String("<DL><p>");
            writeEntries(entry, depth + 1, out);
            out << indent + QLatin1String("</DL><p>");
        }
    }
}

} // namespace

qsizetype Bookmark::linkCount() const
{
    qsizetype count = 0;
    for (const Bookmark &entry : children)
        count += entry.kind == Kind::Link ? 1 : entry.linkCount();
    return count;
}

BookmarkFile::Contents BookmarkFile::parse(const QByteArray &bytes)
{
    const QString text = decoded(bytes);
    return Parser(text).run();
}

BookmarkFile::Contents BookmarkFile::parseAddressList(const QByteArray &bytes)
{
    Contents contents;
    contents.isBookmarks = true;
    const QString text = decoded(bytes);
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        Bookmark link;
        link.address = line.toString();
        contents.root.children.append(std::move(link));
    }
    return contents;
}

BookmarkFile::Contents BookmarkFile::read(const QString &path, bool *ok)
{
    if (ok)
        *ok = false;
    // Only a regular file, and only as much of it as the program reads of any file: a
    // pipe dropped on the page would hold the program up for ever.
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(LineFile::sizeLimit());
    if (file.error() != QFileDevice::NoError)
        return {};
    if (ok)
        *ok = true;
    Contents contents = isAddressList(path) ? parseAddressList(bytes) : parse(bytes);
    if (info.size() > bytes.size())
        contents.complete = false;
    return contents;
}

QStringList BookmarkFile::lines(const Bookmark &root, const QString &title)
{
    QStringList out{
        QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>"),
        QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">"),
        QLatin1String("<TITLE>") + escaped(title) + QLatin1String("</TITLE>"),
        QLatin1String("<H1>") + escaped(title) + QLatin1String("</H1>"),
        QStringLiteral("<DL><p>"),
    };
    writeEntries(root, 1, out);
    out << QStringLiteral("</DL><p>");
    return out;
}

bool BookmarkFile::write(const QString &path, const Bookmark &root, const QString &title, QString *error)
{
    return LineFile::write(path, lines(root, title), error);
}

bool BookmarkFile::writeAddressList(const QString &path, const QString &heading,
                                    const QStringList &addresses, QString *error)
{
    QStringList out;
    out.reserve(addresses.size() + 1);
    if (!heading.isEmpty())
        out << QLatin1String("# ") + heading;
    out += addresses;
    return LineFile::write(path, out, error);
}

QString BookmarkFile::savePath(const QString &chosen)
{
    return chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty() ? chosen : chosen + QLatin1String(".html");
}

bool BookmarkFile::isAddressList(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
}

bool BookmarkFile::isImportable(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    return isAddressList(path) || suffix.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0;
}

QString BookmarkFile::escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

QString BookmarkFile::unescaped(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    static const QHash<QString, char16_t> named = {
        {QStringLiteral("amp"), u'&'},  {QStringLiteral("lt"), u'<'},    {QStringLiteral("gt"), u'>'},
        {QStringLiteral("quot"), u'"'}, {QStringLiteral("apos"), u'\''}, {QStringLiteral("nbsp"), u'\u00A0'},
    };
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype amp = text.indexOf(u'&', at);
        if (amp < 0) {
            out += text.mid(at);
            break;
        }
        out += text.mid(at, amp - at);
        const qsizetype semi = text.indexOf(u';', amp + 1);
        // Entities are short; a lone "&" in an address stays as it is.
        if (semi < 0 || semi - amp > 10) {
            out += u'&';
            at = amp + 1;
            continue;
        }
        const QStringView entity = text.mid(amp + 1, semi - amp - 1);
        bool ok = false;
        if (entity.startsWith(u'#')) {
            const bool hex = entity.size() > 1 && (entity.at(1) == u'x' || entity.at(1) == u'X');
            const uint code = hex ? entity.mid(2).toUInt(&ok, 16) : entity.mid(1).toUInt(&ok, 10);
            ok = ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
            if (ok)
                out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        } else if (const auto found = named.constFind(entity.toString().toLower()); found != named.cend()) {
            ok = true;
            out += QChar(*found);
        }
        if (ok) {
            at = semi + 1;
        } else {
            out += u'&';
            at = amp + 1;
        }
    }
    return out;
}
