#include "ui/ShownText.h"

namespace ShownText {

QString shorten(const QString &text)
{
    if (text.size() <= MaxLength)
        return text;
    qsizetype cut = MaxLength - 1;
    if (text.at(cut - 1).isHighSurrogate())
        --cut; // never half a character
    return text.left(cut) + QChar(0x2026);
}

} // namespace ShownText
