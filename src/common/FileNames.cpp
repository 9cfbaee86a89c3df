#include "common/FileNames.h"

#include <QRegularExpression>

QString FileNames::bareName(const QString &name, const QString &fallback)
{
    QString bare;
    bare.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            bare += QLatin1Char('_');
        else
            bare += c;
    }
    bare = bare.trimmed();
    // Leading dots would make ".." or a hidden file.
    while (bare.startsWith(QLatin1Char('.')))
        bare.remove(0, 1);
    return bare.isEmpty() ? fallback : bare;
}

QString FileNames::attachmentName(const QString &name, const QString &fallback)
{
    // Room for the name in the 255 bytes a Linux file name may have, with margin.
    constexpr qsizetype MaxBytes = 200;
    constexpr qsizetype MaxExtension = 16;

    QString last = name.mid(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    last.remove(drive);
    last.replace(QLatin1Char(':'), QLatin1Char('_'));
    // Direction marks would show "gpj.exe" as "exe.jpg".
    last.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    QString bare = bareName(last, QString());
    while (bare.endsWith(QLatin1Char('.')) || bare.endsWith(QLatin1Char(' ')))
        bare.chop(1);
    if (bare.isEmpty())
        return fallback;

    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (device.match(bare.section(QLatin1Char('.'), 0, 0)).hasMatch())
        bare.prepend(QLatin1Char('_'));

    const qsizetype dot = bare.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 && bare.size() - dot <= MaxExtension ? bare.mid(dot) : QString();
    QString stem = bare.left(bare.size() - extension.size());
    while (!stem.isEmpty() && (stem + extension).toUtf8().size() > MaxBytes)
        stem.chop(stem.at(stem.size() - 1).isLowSurrogate() ? 2 : 1);
    return stem.isEmpty() ? fallback : stem + extension;
}
