#include "settings/store/TipStore.h"

#include "common/LineFile.h"

#include <QRandomGenerator>

bool TipStore::load(const QString &path)
{
    m_count = 0;
    bool ok = false;
    const QStringList lines = LineFile::read(path, &ok);
    if (!ok)
        return false;
    m_count = int(qMin<qsizetype>(lines.size(), MaxTips));
    for (int i = 0; i < m_count; ++i)
        m_lines[i] = lines.at(i);
    return true;
}

QString TipStore::TipLines(int entry) const
{
    return entry >= 1 && entry <= MaxTips ? m_lines[entry - 1] : QString();
}

bool TipStore::drawQuickTip(QRandomGenerator &random)
{
    if (m_count <= 0)
        return false;
    TipPos = random.bounded(1, m_count + 1);
    return true;
}

void TipStore::startRange(int first, int last)
{
    m_rangeFirst = first;
    TipPos = first;
    TipEnd = last;
}

QStringList TipStore::nextTip(bool quickTips)
{
    const QStringList lines = displayLines(TipLines(TipPos), quickTips);
    ++TipPos;
    if (!quickTips && TipPos > TipEnd)
        TipPos = m_rangeFirst;
    return lines;
}

QStringList TipStore::displayLines(const QString &tip, bool quickTips)
{
    if (tip.isEmpty())
        return {};
    QStringList segments = tip.split(QLatin1Char('|'));
    if (tip.endsWith(QLatin1Char('|')))
        segments.removeLast();
    segments << QString();
    QStringList lines;
    for (const QString &segment : segments) {
        if (quickTips)
            lines << QString() << QString();
        lines << segment;
    }
    return lines;
}
