#pragma once

#include <QString>
#include <QStringList>

#include <array>

class QRandomGenerator;

// The tips of the getting-started window. Both tip files, TipHelp.Txt (the quick tips,
// drawn at random) and StartTip.Txt (the start-up tips, shown in order), load into one
// table of 70 entries, one tip a line; inside a tip each "|" starts a new line.
class TipStore
{
public:
    static constexpr int MaxTips = 70;
    // The mail window's start-up tips: entries 34 and 35 of StartTip.Txt.
    static constexpr int MailFirst = 34;
    static constexpr int MailLast = 35;

    // Reads the file at path into entries 1 on, at most 70 of them; entries after its
    // last line keep what an earlier load left there. False, with no tips counted, when
    // the file cannot be read.
    bool load(const QString &path);
    // The number of lines the last load read.
    int TipCount() const { return m_count; }
    // The text of entry 1 to 70; empty for any other.
    QString TipLines(int entry) const;

    // The entry shown next, and the last entry of the start-up range.
    int TipPos = 1;
    int TipEnd = 0;

    // Draws a quick tip: TipPos becomes an entry from 1 to TipCount. False when there
    // is no tip to draw.
    bool drawQuickTip(QRandomGenerator &random);
    // Sets the start-up range first to last and shows from its first entry.
    void startRange(int first, int last);
    // The display lines of the tip at TipPos; TipPos moves on, and start-up tips wrap
    // around to the first entry of their range.
    QStringList nextTip(bool quickTips);

    // The lines the display shows for tip: each of its segments, then one empty line;
    // quick tips have two empty lines before each. A final "|" adds no segment.
    static QStringList displayLines(const QString &tip, bool quickTips);

private:
    std::array<QString, MaxTips> m_lines;
    int m_count = 0;
    int m_rangeFirst = 0;
};
