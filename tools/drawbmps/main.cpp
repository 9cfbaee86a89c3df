// drawbmps: draws Kavimo's toolbar pictures and saves them as 24-bit BMP files.
//
//   drawbmps OUTDIR               write every picture into OUTDIR
//   drawbmps --sheet DIR OUT.png  load the pictures from DIR into an enlarged contact sheet
//
// BMP has no alpha, so each picture is painted on the toolbar grey.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

const QColor kBackground(0xF0, 0xF0, 0xF0);

struct Picture {
    QString file;
    int size;
    std::function<void(QPainter &)> draw;
};

QPen roundPen(const QColor &c, qreal width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Glass outline of the bulb: a round top narrowing into a neck.
QPainterPath bulbGlass()
{
    QPainterPath p;
    const QPointF c(12, 8.8);
    const qreal r = 6.0;
    // Start at the lower right of the globe, run over the top to the lower left.
    const qreal a0 = 35; // degrees below horizontal where the globe meets the neck
    p.arcMoveTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -a0);
    p.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -a0, 180 + 2 * a0);
    // Down the left side of the neck, across, and back up the right side.
    const QPointF leftEnd = p.currentPosition();
    p.cubicTo(QPointF(leftEnd.x() + 0.9, leftEnd.y() + 1.4), QPointF(9.4, 13.6), QPointF(9.4, 15.4));
    p.lineTo(14.6, 15.4);
    p.cubicTo(QPointF(14.6, 13.6), QPointF(24 - leftEnd.x() - 0.9, leftEnd.y() + 1.4),
              QPointF(24 - leftEnd.x(), leftEnd.y()));
    p.closeSubpath();
    return p;
}

void drawBulbBase(QPainter &p)
{
    // Screw cap with two threads and a dark tip.
    QLinearGradient metal(9, 0, 15, 0);
    metal.setColorAt(0.0, QColor(0x8A, 0x8F, 0x96));
    metal.setColorAt(0.45, QColor(0xD4, 0xD8, 0xDD));
    metal.setColorAt(1.0, QColor(0x7A, 0x80, 0x88));
    p.setPen(QPen(QColor(0x5F, 0x65, 0x6D), 0.8));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(9.2, 15.6, 5.6, 4.2), 1.0, 1.0);
    p.setPen(QPen(QColor(0x6B, 0x71, 0x79), 0.8));
    p.drawLine(QPointF(9.6, 17.0), QPointF(14.4, 17.6));
    p.drawLine(QPointF(9.6, 18.4), QPointF(14.4, 19.0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4A, 0x4F, 0x56));
    p.drawRoundedRect(QRectF(10.6, 19.6, 2.8, 1.9), 0.9, 0.9);
}

void drawBulb(QPainter &p, bool lit)
{
    const QPainterPath glass = bulbGlass();

    if (lit) {
        // Rays around the top of the globe.
        p.setPen(roundPen(QColor(0xF5, 0x9E, 0x0B), 1.5));
        const QPointF c(12, 8.8);
        for (qreal deg : {180.0, 225.0, 270.0, 315.0, 0.0}) {
            const qreal a = deg * std::numbers::pi / 180.0;
            const QPointF dir(std::cos(a), std::sin(a));
            const qreal r0 = 7.9, r1 = deg == 270.0 ? 8.6 : 9.9;
            p.drawLine(c + dir * r0, c + dir * r1);
        }
    }

    QRadialGradient fill(QPointF(10.6, 7.4), 8.0);
    if (lit) {
        fill.setColorAt(0.0, QColor(0xFF, 0xFD, 0xE7));
        fill.setColorAt(0.35, QColor(0xFF, 0xEB, 0x3B));
        fill.setColorAt(1.0, QColor(0xFF, 0xB3, 0x00));
        p.setPen(QPen(QColor(0xC7, 0x7C, 0x02), 1.0));
    } else {
        fill.setColorAt(0.0, QColor(0xFA, 0xFA, 0xFA));
        fill.setColorAt(0.45, QColor(0xD6, 0xD9, 0xDC));
        fill.setColorAt(1.0, QColor(0xA8, 0xAD, 0xB3));
        p.setPen(QPen(QColor(0x7D, 0x83, 0x8A), 1.0));
    }
    p.setBrush(fill);
    p.drawPath(glass);

    // Filament.
    QPainterPath fil;
    fil.moveTo(10.7, 15.2);
    fil.lineTo(10.7, 11.9);
    fil.lineTo(11.35, 10.7);
    fil.lineTo(12.0, 11.9);
    fil.lineTo(12.65, 10.7);
    fil.lineTo(13.3, 11.9);
    fil.lineTo(13.3, 15.2);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(lit ? QColor(0xE0, 0x6C, 0x00) : QColor(0x6E, 0x74, 0x7B), 0.8));
    p.drawPath(fil);

    // Highlight on the glass.
    p.setPen(roundPen(QColor(255, 255, 255, lit ? 230 : 200), 1.1));
    p.drawArc(QRectF(8.0, 4.8, 8.0, 8.0), 105 * 16, 60 * 16);

    drawBulbBase(p);
}

void drawStop(QPainter &p)
{
    // Red octagon with a thin white rim and a white cross.
    QPolygonF oct;
    const QPointF c(12, 12);
    const qreal r = 10.6;
    for (int i = 0; i < 8; ++i) {
        const qreal a = (22.5 + 45.0 * i) * std::numbers::pi / 180.0;
        oct << c + QPointF(std::cos(a), std::sin(a)) * r;
    }
    QLinearGradient red(0, 2, 0, 22);
    red.setColorAt(0.0, QColor(0xEF, 0x53, 0x50));
    red.setColorAt(1.0, QColor(0xC6, 0x28, 0x28));
    p.setPen(QPen(QColor(0xA3, 0x1D, 0x1D), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(red);
    p.drawPolygon(oct);

    QPolygonF inner;
    for (int i = 0; i < 8; ++i) {
        const qreal a = (22.5 + 45.0 * i) * std::numbers::pi / 180.0;
        inner << c + QPointF(std::cos(a), std::sin(a)) * (r - 2.0);
    }
    p.setPen(QPen(QColor(255, 255, 255, 210), 0.9, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(inner);

    p.setPen(roundPen(Qt::white, 2.4));
    p.drawLine(QPointF(8.6, 8.6), QPointF(15.4, 15.4));
    p.drawLine(QPointF(15.4, 8.6), QPointF(8.6, 15.4));
}

void drawCheck(QPainter &p)
{
    QPainterPath tick;
    tick.moveTo(4.6, 12.8);
    tick.lineTo(9.6, 17.8);
    tick.lineTo(19.6, 6.2);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(QColor(0x1B, 0x5E, 0x20), 4.6));
    p.drawPath(tick);
    p.setPen(roundPen(QColor(0x43, 0xA0, 0x47), 3.0));
    p.drawPath(tick);
}

void drawStart(QPainter &p)
{
    // Rounded "play" triangle; a wide round-joined stroke of the fill colour rounds the corners.
    QPolygonF tri;
    tri << QPointF(7.4, 5.0) << QPointF(19.0, 12.0) << QPointF(7.4, 19.0);
    QLinearGradient green(0, 4, 0, 20);
    green.setColorAt(0.0, QColor(0x66, 0xBB, 0x6A));
    green.setColorAt(1.0, QColor(0x2E, 0x7D, 0x32));
    p.setPen(QPen(QColor(0x1B, 0x5E, 0x20), 4.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(tri);
    p.setPen(QPen(QBrush(green), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(green);
    p.drawPolygon(tri);
}

void drawButton(QPainter &p, const QRectF &r, bool down)
{
    QLinearGradient g(0, r.top(), 0, r.bottom());
    if (down) {
        g.setColorAt(0.0, QColor(0x42, 0x8B, 0xE0));
        g.setColorAt(1.0, QColor(0x1E, 0x63, 0xC2));
        p.setPen(QPen(QColor(0x17, 0x4E, 0x9C), 1.0));
    } else {
        g.setColorAt(0.0, QColor(0xFF, 0xFF, 0xFF));
        g.setColorAt(1.0, QColor(0xD9, 0xDD, 0xE2));
        p.setPen(QPen(QColor(0x8C, 0x93, 0x9C), 1.0));
    }
    p.setBrush(g);
    p.drawRoundedRect(r, 1.8, 1.8);

    // A short label line on each button.
    p.setPen(roundPen(down ? QColor(255, 255, 255, 235) : QColor(0x6B, 0x72, 0x7B), 1.4));
    p.drawLine(QPointF(r.left() + 4.0, r.center().y()), QPointF(r.right() - 4.0, r.center().y()));
}

void drawToggle2(QPainter &p)
{
    drawButton(p, QRectF(3.5, 3.5, 17, 7.5), true);
    drawButton(p, QRectF(3.5, 13.0, 17, 7.5), false);
}

void drawSearch16(QPainter &p)
{
    // Handle first so the lens rim covers its end.
    p.setPen(roundPen(QColor(0x37, 0x47, 0x4F), 2.8));
    p.drawLine(QPointF(10.2, 10.2), QPointF(14.0, 14.0));

    QRadialGradient lens(QPointF(5.4, 5.2), 5.0);
    lens.setColorAt(0.0, QColor(0xFF, 0xFF, 0xFF));
    lens.setColorAt(1.0, QColor(0xBB, 0xDE, 0xFB));
    p.setPen(QPen(QColor(0x1E, 0x5A, 0x9E), 1.6));
    p.setBrush(lens);
    p.drawEllipse(QPointF(6.6, 6.6), 4.6, 4.6);
}

void drawUndo(QPainter &p)
{
    const QColor blue(0x1E, 0x6F, 0xD0);

    // Shaft: from the head to the right, round the bend and back to the left.
    QPainterPath shaft;
    shaft.moveTo(8.0, 8.5);
    shaft.lineTo(13.5, 8.5);
    shaft.cubicTo(QPointF(17.4, 8.5), QPointF(20.2, 11.0), QPointF(20.2, 14.2));
    shaft.cubicTo(QPointF(20.2, 17.4), QPointF(17.4, 19.8), QPointF(13.5, 19.8));
    shaft.lineTo(9.0, 19.8);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(blue, 2.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(shaft);

    // Head pointing left.
    QPolygonF head;
    head << QPointF(3.6, 8.5) << QPointF(9.4, 4.0) << QPointF(9.4, 13.0);
    p.setPen(QPen(blue, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(blue);
    p.drawPolygon(head);
}

std::vector<Picture> pictures()
{
    return {
        {QStringLiteral("BulbOn.Bmp"), 24, [](QPainter &p) { drawBulb(p, true); }},
        {QStringLiteral("BulbOff.Bmp"), 24, [](QPainter &p) { drawBulb(p, false); }},
        {QStringLiteral("Stop.Bmp"), 24, drawStop},
        {QStringLiteral("Check.Bmp"), 24, drawCheck},
        {QStringLiteral("Start.Bmp"), 24, drawStart},
        {QStringLiteral("Toggle2.Bmp"), 24, drawToggle2},
        {QStringLiteral("search16_h.bmp"), 16, drawSearch16},
        {QStringLiteral("Undo.bmp"), 24, drawUndo},
    };
}

QImage render(const Picture &pic)
{
    QImage img(pic.size, pic.size, QImage::Format_RGB32);
    img.fill(kBackground);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    pic.draw(p);
    p.end();
    return img.convertToFormat(QImage::Format_RGB888);
}

int writeAll(const QString &outDir)
{
    QTextStream err(stderr);
    if (!QDir().mkpath(outDir)) {
        err << "cannot create " << outDir << "\n";
        return 1;
    }
    for (const Picture &pic : pictures()) {
        const QString path = QDir(outDir).filePath(pic.file);
        if (!render(pic).save(path, "BMP")) {
            err << "cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}

// Bits per pixel as stored in the BMP header (QImage reports its own depth, not the file's).
int bmpBitsPerPixel(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray h = f.read(30);
    if (h.size() < 30 || !h.startsWith("BM"))
        return 0;
    return quint8(h[28]) | (quint8(h[29]) << 8);
}

// Each picture enlarged 8x (nearest pixel) with its name, plus a strip at real size.
int writeSheet(const QString &dir, const QString &out)
{
    constexpr int kScale = 8;
    constexpr int kCell = 24 * kScale + 40;
    const auto pics = pictures();
    const int cols = 4;
    const int rows = int(pics.size() + cols - 1) / cols;
    QImage sheet(cols * kCell + 16, rows * (kCell + 24) + 60, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    p.setFont(f);

    QTextStream err(stderr);
    int stripX = 16;
    for (size_t i = 0; i < pics.size(); ++i) {
        QImage img(QDir(dir).filePath(pics[i].file));
        if (img.isNull()) {
            err << "cannot read " << pics[i].file << "\n";
            return 1;
        }
        const int x = 16 + int(i % cols) * kCell;
        const int y = 12 + int(i / cols) * (kCell + 24);
        p.drawImage(QRect(x, y, img.width() * kScale, img.height() * kScale), img);
        p.setPen(Qt::black);
        p.drawText(QPoint(x, y + 24 * kScale + 16),
                   QStringLiteral("%1 %2x%3 %4-bit")
                       .arg(pics[i].file)
                       .arg(img.width())
                       .arg(img.height())
                       .arg(bmpBitsPerPixel(QDir(dir).filePath(pics[i].file))));
        // Real size on a toolbar-grey strip at the bottom.
        const int sy = sheet.height() - 44;
        p.fillRect(QRect(stripX - 4, sy - 4, 32, 32), kBackground);
        p.drawImage(QPoint(stripX, sy + (24 - img.height()) / 2), img);
        stripX += 36;
    }
    p.end();
    return sheet.save(out, "PNG") ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);

    if (args.size() == 4 && args[1] == QLatin1String("--sheet"))
        return writeSheet(args[2], args[3]);
    if (args.size() == 2 && !args[1].startsWith(QLatin1Char('-')))
        return writeAll(args[1]);

    err << "usage: drawbmps OUTDIR\n"
           "       drawbmps --sheet DIR OUT.png\n";
    return 2;
}
