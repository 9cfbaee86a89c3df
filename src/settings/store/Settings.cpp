#include "settings/store/Settings.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <variant>

const QString KeptSettings::DefaultSearchPage = QStringLiteral("https://duckduckgo.com/");

namespace {

template <class... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

qsizetype skipBlanks(const QString &line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
        ++i;
    return i;
}

bool isDigit(const QString &line, qsizetype i)
{
    return i < line.size() && line[i] >= QLatin1Char('0') && line[i] <= QLatin1Char('9');
}

// A signed decimal after leading blanks; whatever follows it is ignored.
std::optional<qint32> parseInteger(const QString &line)
{
    qsizetype i = skipBlanks(line);
    bool negative = false;
    if (i < line.size() && (line[i] == QLatin1Char('-') || line[i] == QLatin1Char('+')))
        negative = line[i++] == QLatin1Char('-');
    if (!isDigit(line, i))
        return std::nullopt;
    qint64 value = 0;
    for (; isDigit(line, i); ++i) {
        value = value * 10 + (line[i].unicode() - '0');
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

// A decimal real in the C locale after leading blanks; whatever follows it is ignored.
std::optional<double> parseReal(const QString &line)
{
    const qsizetype begin = skipBlanks(line);
    qsizetype i = begin;
    if (i < line.size() && (line[i] == QLatin1Char('-') || line[i] == QLatin1Char('+')))
        ++i;
    qsizetype digits = 0;
    for (; isDigit(line, i); ++i)
        ++digits;
    if (i < line.size() && line[i] == QLatin1Char('.'))
        for (++i; isDigit(line, i); ++i)
            ++digits;
    if (digits == 0)
        return std::nullopt;
    if (i < line.size() && (line[i] == QLatin1Char('E') || line[i] == QLatin1Char('e'))) {
        qsizetype j = i + 1;
        if (j < line.size() && (line[j] == QLatin1Char('-') || line[j] == QLatin1Char('+')))
            ++j;
        if (isDigit(line, j)) {
            while (isDigit(line, j))
                ++j;
            i = j;
        }
    }
    QByteArray token = line.mid(begin, i - begin).toLatin1();
    if (token.startsWith('+'))
        token.remove(0, 1); // from_chars takes no plus sign
    double value = 0.0;
    const auto [end, ec] = std::from_chars(token.constData(), token.constData() + token.size(),
                                           value, std::chars_format::general);
    if (ec != std::errc() || end != token.constData() + token.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The fixed 23-character form of a number in the option file, " 2.50000000000000E+0000":
// the form option files written by the Windows program hold, so that those files are
// read and an unchanged one is written back byte for byte.
QString formatReal(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        value = 0.0; // also turns -0 into 0; a non-finite value would make the line unreadable
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14E", std::fabs(value));
    const QByteArray text(buffer);
    const qsizetype e = text.indexOf('E');
    const int exponent = text.mid(e + 1).toInt();
    return QStringLiteral("%1%2E%3%4")
        .arg(value < 0 ? QLatin1Char('-') : QLatin1Char(' '))
        .arg(QLatin1String(text.left(e)))
        .arg(exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(std::abs(exponent), 4, 10, QLatin1Char('0'));
}

// Options.INI, line by line. Works for reading (non-const) and writing (const).
template <class G, class F>
auto optionLines(G &g, F &frame)
{
    using Slot = std::variant<decltype(&g.StartPage1), decltype(&g.FontSize),
                              decltype(&g.ThumbnailHeightCm), decltype(&g.BoldText)>;
    return std::array<Slot, 36>{
        &g.StartPage1, &g.LastPage, &g.SearchPage, &g.MainWindowPicture,
        &frame.SavedLeft, &frame.SavedTop, &frame.SavedHeight, &frame.SavedWidth,
        &g.HelpWindowLeft, &g.HelpWindowTop, &g.HelpWindowHeight, &g.HelpWindowWidth,
        &g.FontSize, &g.FontColor, &g.ThumbnailHeightCm, &g.ThumbnailWidthCm,
        &g.FromAddress,
        &g.ToAddress[0], &g.ToAddress[1], &g.ToAddress[2], &g.ToAddress[3], &g.ToAddress[4],
        &g.ToAddress[5], &g.ToAddress[6], &g.ToAddress[7], &g.ToAddress[8], &g.ToAddress[9],
        &g.StartPage2, &g.StartPage3, &g.StartPage4, &g.FontName,
        &g.BoldText, &g.FavoritesGridLines, &g.MaximizeWindows, &g.ShowTipsAtStart,
        &g.ShowButtonsAtStart,
    };
}

// The first line of Options.INI that holds a flag; the flags are cleared before it.
constexpr int FirstFlagLine = 31;

// Colors.Ini, line by line.
constexpr std::array<TColor KeptSettings::*, 25> ColorLines = {
    &KeptSettings::MainWindowColor, &KeptSettings::MainWindowColorTo, &KeptSettings::MainWindowTextColor,
    &KeptSettings::ToolbarColor, &KeptSettings::ToolbarColorTo, &KeptSettings::ToolbarTextColor,
    &KeptSettings::ListBoxColor, &KeptSettings::ListBoxTextColor,
    &KeptSettings::EntryFieldColor, &KeptSettings::EntryFieldTextColor,
    &KeptSettings::DisplayFieldColor, &KeptSettings::DisplayFieldTextColor,
    &KeptSettings::SelectionColor, &KeptSettings::SelectionColorTo, &KeptSettings::SelectionTextColor,
    &KeptSettings::QuickTipsColor, &KeptSettings::QuickTipsColorTo, &KeptSettings::QuickTipsTextColor,
    &KeptSettings::ButtonColor, &KeptSettings::ButtonColorTo, &KeptSettings::ButtonTextColor,
    &KeptSettings::ThumbnailColor, &KeptSettings::ThumbnailTextColor,
    &KeptSettings::ThumbnailSelectedColor, &KeptSettings::ThumbnailSelectedTextColor,
};

QString colorsPath(const Settings &g)
{
    return g.ProgramFolder + QLatin1String("/Colors.Ini");
}

// The program's own pages (the welcome page, the help, saved pages) are kept relative to
// the program folder, or to the folder of the shipped files, "Help/Welcome.htm", so that
// a moved program folder or a new install still finds them. Only the form the program
// itself gives such a page is shortened: an address the user typed is kept as typed.
QString storedPage(const QString &page, const QStringList &folders)
{
    const QUrl url(page);
    if (!url.isLocalFile())
        return page;
    const QString path = url.toLocalFile();
    for (const QString &folder : folders) {
        const QString prefix = folder + QLatin1Char('/');
        if (!folder.isEmpty() && path.startsWith(prefix) && path.size() > prefix.size()
            && QUrl::fromLocalFile(path).toString() == page)
            return path.mid(prefix.size());
    }
    return page;
}

QString pageFromStored(const QString &line, const QStringList &folders)
{
    if (line.isEmpty())
        return line;
    if (!line.startsWith(QLatin1Char('/')) && !line.contains(QLatin1Char(':'))) {
        // A relative path under one of the program's own folders ("Help/...").
        const QStringList steps = line.split(QLatin1Char('/'));
        if (steps.size() < 2 || steps.contains(QLatin1String("..")) || steps.first().isEmpty())
            return line;
        for (const QString &folder : folders) {
            if (!folder.isEmpty() && QFileInfo(folder + QLatin1Char('/') + steps.first()).isDir())
                return QUrl::fromLocalFile(folder + QLatin1Char('/') + line).toString();
        }
        return line;
    }
    // Written before the program kept its pages relative: a page of a help folder that
    // is gone is the same page of this program's help folder.
    const QUrl url(line);
    if (!url.isLocalFile())
        return line;
    const QString path = url.toLocalFile();
    const qsizetype help = path.lastIndexOf(QLatin1String("/Help/"));
    if (help < 0 || QFileInfo::exists(path))
        return line;
    for (const QString &folder : folders) {
        const QString moved = folder + path.mid(help);
        if (!folder.isEmpty() && QFileInfo(moved).isFile())
            return QUrl::fromLocalFile(moved).toString();
    }
    return line;
}

} // namespace

const QString Settings::OwnOptionsFile = QStringLiteral("Kavimo.ini");

Settings::Settings(QObject *parent)
    : QObject(parent)
{
}

QString Settings::option(const QString &key, const QString &fallback) const
{
    return m_own.value(key, fallback);
}

int Settings::intOption(const QString &key, int fallback) const
{
    bool ok = false;
    const int value = m_own.value(key).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

bool Settings::boolOption(const QString &key, bool fallback) const
{
    const QString value = m_own.value(key).trimmed();
    if (value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("0"))
        return false;
    return fallback;
}

void Settings::setOption(const QString &key, const QString &value)
{
    // Keys and values are single lines of the file; a key holds no "=".
    Q_ASSERT(!key.contains(QLatin1Char('=')) && !key.contains(QLatin1Char('\n')));
    QString line = value;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (m_own.value(key) == line && m_own.contains(key))
        return;
    m_own.insert(key, line);
    m_ownModified = true;
}

void Settings::setOption(const QString &key, int value)
{
    setOption(key, QString::number(value));
}

void Settings::setOption(const QString &key, bool value)
{
    setOption(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Settings::LoadOwnOptions()
{
    m_ownFile = KeptFile(ProgramFolder + QLatin1Char('/') + OwnOptionsFile);
    m_own.clear();
    m_ownModified = false;
    bool ok = false;
    const QStringList lines = m_ownFile.read(&ok);
    for (const QString &line : lines) {
        const qsizetype at = line.indexOf(QLatin1Char('='));
        if (at > 0)
            m_own.insert(line.left(at).trimmed(), line.mid(at + 1));
    }
    return m_ownFile.notWhole().isEmpty();
}

bool Settings::SaveOwnOptions(QString *error)
{
    if (!m_ownModified)
        return true;
    QStringList lines;
    for (auto it = m_own.cbegin(); it != m_own.cend(); ++it)
        lines << it.key() + QLatin1Char('=') + it.value();
    if (!m_ownFile.writeTo(ProgramFolder + QLatin1Char('/') + OwnOptionsFile, lines, error))
        return false;
    m_ownModified = false;
    return true;
}

QString KeptSettings::RealText(double value)
{
    return formatReal(value);
}

void KeptSettings::SetDefaultColors()
{
    constexpr TColor SystemWindow = TColor(0xFF000005);
    constexpr TColor SystemWindowText = TColor(0xFF000008);
    constexpr TColor System3DLight = TColor(0xFF000016);
    constexpr TColor Gray = 0x808080;
    constexpr TColor Silver = 0xC0C0C0;
    constexpr TColor White = 0xFFFFFF;
    constexpr TColor Olive = 0x008080;
    constexpr TColor Navy = 0x800000;
    constexpr TColor Yellow = 0x00FFFF;

    MainWindowColor = SystemWindow;
    MainWindowColorTo = Gray;
    MainWindowTextColor = SystemWindowText;
    ToolbarColor = System3DLight;
    ToolbarTextColor = SystemWindowText;
    ListBoxColor = Silver;
    ListBoxTextColor = 0;
    EntryFieldColor = White;
    EntryFieldTextColor = 0;
    DisplayFieldColor = White;
    DisplayFieldTextColor = 0;
    SelectionColor = SystemWindow;
    SelectionColorTo = Gray;
    SelectionTextColor = SystemWindowText;
    QuickTipsColor = Olive;
    QuickTipsColorTo = Gray;
    QuickTipsTextColor = Navy;
    ButtonColor = SystemWindow;
    ButtonColorTo = Gray;
    ButtonTextColor = 0;
    ThumbnailColor = Silver;
    ThumbnailTextColor = Navy;
    ThumbnailSelectedColor = Yellow;
    ThumbnailSelectedTextColor = Navy;
}

void KeptSettings::SetDefaultOptions()
{
    BoldText = false;
    FavoritesGridLines = false;
    HelpWindowLeft = 450;
    HelpWindowTop = 100;
    HelpWindowHeight = 400;
    HelpWindowWidth = 600;
    for (QString &address : ToAddress)
        address.clear();
    SearchPage = DefaultSearchPage;
    MaximizeWindows = false;
    ShowButtonsAtStart = false;
    ShowTipsAtStart = false;
    FontName = QStringLiteral("MS Sans Serif");
    FontSize = 8;
    FontColor = 0;
    ThumbnailHeightCm = 2.5;
    ThumbnailWidthCm = 2.5;
}

QString Settings::LoadOptions(const QString &path, SavedPlacement &frame)
{
    LastPage.clear();
    m_optionsFile = KeptFile(path);
    bool found = false;
    const QStringList lines = m_optionsFile.read(&found);
    if (!found)
        return {};

    bool complete = true;
    const auto fields = optionLines(*this, frame);
    for (int i = 0; i < int(fields.size()); ++i) {
        if (i == FirstFlagLine) {
            // Cleared so that a file ending here leaves them off; MaximizeWindows is
            // deliberately not among them and keeps its value.
            BoldText = false;
            FavoritesGridLines = false;
            ShowTipsAtStart = false;
            ShowButtonsAtStart = false;
        }
        if (i >= lines.size()) {
            complete = false;
            break;
        }
        const QString &line = lines.at(i);
        const bool ok = std::visit(
            Overloaded{
                [&](QString *field) {
                    // No address, path, name or mail address holds a control character:
                    // such a line is damage, and the field keeps its value.
                    const bool damaged = std::any_of(line.cbegin(), line.cend(), [](QChar c) {
                        return c.unicode() < 0x20 && c != QLatin1Char('\t');
                    });
                    if (!damaged)
                        *field = line;
                    return !damaged;
                },
                [&](qint32 *field) {
                    const auto value = parseInteger(line);
                    if (value)
                        *field = *value;
                    return value.has_value();
                },
                [&](double *field) {
                    const auto value = parseReal(line);
                    if (value)
                        *field = *value;
                    return value.has_value();
                },
                [&](bool *field) {
                    *field = line.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
                    return true;
                },
            },
            fields[i]);
        // Every line has its own place, so one bad line says nothing about the next:
        // stopping here would lose the mail addresses, font and flags at the next save.
        complete = complete && ok;
    }
    for (QString *page : {&StartPage1, &StartPage2, &StartPage3, &StartPage4, &LastPage})
        *page = pageFromStored(*page, {ProgramFolder, ShippedFolder});
    return complete ? path : QString();
}

bool Settings::SaveOptions(const QString &path, const SavedPlacement &frame,
                           QString *error) const
{
    QStringList lines;
    for (const auto &slot : optionLines(*this, frame)) {
        lines << std::visit(
            Overloaded{
                [this](const QString *field) {
                    const bool page = field == &StartPage1 || field == &StartPage2 || field == &StartPage3
                        || field == &StartPage4 || field == &LastPage;
                    return page ? storedPage(*field, {ProgramFolder, ShippedFolder}) : *field;
                },
                [](const qint32 *field) { return QString::number(*field); },
                [](const double *field) { return formatReal(*field); },
                [](const bool *field) {
                    return *field ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                },
            },
            slot);
    }
    return m_optionsFile.writeTo(path, lines, error);
}

bool Settings::LoadColors()
{
    m_colorsFile = KeptFile(colorsPath(*this));
    bool found = false;
    const QStringList lines = m_colorsFile.read(&found);
    if (!found)
        return false;
    bool complete = true;
    for (int i = 0; i < int(ColorLines.size()); ++i) {
        if (i >= lines.size())
            return false;
        // A bad line keeps its colour; the lines after it are still good.
        const auto value = parseInteger(lines.at(i));
        if (value)
            this->*ColorLines[i] = *value;
        else
            complete = false;
    }
    return complete;
}

bool Settings::SaveColors(QString *error) const
{
    QStringList lines;
    for (const auto field : ColorLines)
        lines << QString::number(this->*field);
    return m_colorsFile.writeTo(colorsPath(*this), lines, error);
}
