#include "common/FileNames.h"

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
