#include "buttons/store/ButtonStore.h"

#include "common/LineFile.h"

const QString ButtonStore::FileName = QStringLiteral("WebButtons.Ini");

namespace {

const QLatin1String Separator("##");

// A decimal whole number, with a sign or without.
bool isWholeNumber(const QString &text)
{
    const qsizetype start = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (start >= text.size())
        return false;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

ButtonStore::ButtonStore(const QString &programFolder)
    : m_path(programFolder + QLatin1Char('/') + FileName)
    , m_file(m_path)
{
}

QString ButtonStore::path() const
{
    return m_path;
}

bool ButtonStore::parseLine(const QString &line, ButtonLine *button, bool *bad)
{
    if (bad)
        *bad = false;
    const qsizetype split = line.indexOf(Separator);
    if (split < 0 || !isWholeNumber(line.left(split).trimmed())
        || line.size() - split - Separator.size() > MaxAddressLength) {
        if (bad)
            *bad = !line.trimmed().isEmpty();
        return false;
    }
    // Any whole number is a button line; one too long for a number names no button.
    bool fits = false;
    const int n = line.left(split).trimmed().toInt(&fits);
    button->number = fits ? n : 0;
    button->address = line.mid(split + Separator.size());
    return true;
}

ButtonStore::Contents ButtonStore::read()
{
    Contents contents;
    contents.exists = LineFile::exists(m_path);
    m_file = KeptFile(m_path);
    if (!contents.exists)
        return contents;
    const QStringList lines = m_file.read(&contents.readable);
    contents.notWhole = m_file.notWhole();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ButtonLine button;
        bool bad = false;
        if (parseLine(lines.at(i), &button, &bad)) {
            if (button.number >= 1 && button.number <= ButtonCount)
                contents.lines << button;
        } else if (bad) {
            contents.badLines << int(i + 1);
        }
    }
    return contents;
}

bool ButtonStore::write(const QStringList &fields, QString *error) const
{
    QStringList lines;
    for (int n = 1; n <= ButtonCount && n <= fields.size(); ++n) {
        const QString &field = fields.at(n - 1);
        if (!field.trimmed().isEmpty())
            lines << QString::number(n) + Separator + field;
    }
    return m_file.write(lines, error);
}
