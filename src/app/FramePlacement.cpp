#include "app/FramePlacement.h"

#include <algorithm>

namespace FramePlacement {

namespace {

// A rectangle in 64-bit numbers: the saved ones can be anything a 32-bit line holds,
// and their right or bottom edge would overflow QRect.
struct Span
{
    qint64 left, top, width, height;
};

qint64 overlap(const Span &a, const QRect &b)
{
    const qint64 w = std::min(a.left + a.width, qint64(b.left()) + b.width()) - std::max(a.left, qint64(b.left()));
    const qint64 h = std::min(a.top + a.height, qint64(b.top()) + b.height()) - std::max(a.top, qint64(b.top()));
    return w > 0 && h > 0 ? w * h : 0;
}

} // namespace

QRect place(const SavedPlacement &saved, const QList<QRect> &screens, const QSize &designed,
            const QMargins &decorations)
{
    const QRect first = screens.value(0, QRect(QPoint(0, 0), designed));
    Span frame{saved.SavedLeft, saved.SavedTop, saved.SavedWidth, saved.SavedHeight};
    QRect screen = first;
    const bool fresh = frame.width <= 0 || frame.height <= 0;
    if (fresh) {
        frame.width = designed.width();
        frame.height = designed.height();
    } else {
        qint64 best = 0;
        for (const QRect &candidate : screens) {
            const Span outer{frame.left, frame.top, frame.width + decorations.left() + decorations.right(),
                             frame.height + decorations.top() + decorations.bottom()};
            if (const qint64 area = overlap(outer, candidate); area > best) {
                best = area;
                screen = candidate;
            }
        }
    }
    // What the frame may take of the screen once its decorations are around it.
    const qint64 roomWidth = std::max<qint64>(1, screen.width() - decorations.left() - decorations.right());
    const qint64 roomHeight = std::max<qint64>(1, screen.height() - decorations.top() - decorations.bottom());
    const qint64 width = std::min(frame.width, roomWidth);
    const qint64 height = std::min(frame.height, roomHeight);
    const qint64 outerWidth = width + decorations.left() + decorations.right();
    const qint64 outerHeight = height + decorations.top() + decorations.bottom();
    qint64 left = frame.left;
    qint64 top = frame.top;
    if (fresh) {
        left = screen.left() + (screen.width() - outerWidth) / 2;
        top = screen.top() + (screen.height() - outerHeight) / 2;
    }
    left = std::clamp<qint64>(left, screen.left(), std::max<qint64>(screen.left(), screen.left() + screen.width() - outerWidth));
    top = std::clamp<qint64>(top, screen.top(), std::max<qint64>(screen.top(), screen.top() + screen.height() - outerHeight));
    return QRect(int(left), int(top), int(width), int(height));
}

} // namespace FramePlacement
