// drawicon: draws Kavimo's icon, a white K on a blue rounded square (the mark of the
// welcome page), once as SVG and once as PNG at each size of the hicolor theme, from one
// description of the shapes so that the two never differ.
//
//   drawicon OUTDIR   writes OUTDIR/hicolor/scalable/apps/NAME.svg and
//                     OUTDIR/hicolor/NxN/apps/NAME.png

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>

#include <cstdio>

namespace {

const QString Name = QStringLiteral("org.kavimo.Kavimo");
constexpr double Canvas = 256;
constexpr double Inset = 16;   // room for the shadow the themes draw around icons
constexpr double Radius = 56;
const QColor Light(0x3d, 0x8f, 0xf0);
const QColor Dark(0x1e, 0x5f, 0xb8);
// The K: its stem, and both arms as one outline.
const QPolygonF Stem{{78, 64}, {112, 64}, {112, 192}, {78, 192}};
const QPolygonF Arms{{112, 122}, {164, 64}, {208, 64}, {148, 128}, {210, 192}, {164, 192}, {124, 150}, {112, 163}};
const int Sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QString points(const QPolygonF &polygon)
{
    QStringList list;
    for (const QPointF &p : polygon)
        list << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return list.join(QLatin1Char(' '));
}

QByteArray svg()
{
    const double side = Canvas - 2 * Inset;
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
               "  <defs>\n"
               "    <linearGradient id=\"face\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">\n"
               "      <stop offset=\"0\" stop-color=\"%2\"/>\n"
               "      <stop offset=\"1\" stop-color=\"%3\"/>\n"
               "    </linearGradient>\n"
               "  </defs>\n"
               "  <rect x=\"%4\" y=\"%4\" width=\"%5\" height=\"%5\" rx=\"%6\" fill=\"url(#face)\"/>\n"
               "  <polygon points=\"%7\" fill=\"#ffffff\"/>\n"
               "  <polygon points=\"%8\" fill=\"#ffffff\"/>\n"
               "</svg>\n")
        .arg(Canvas)
        .arg(Light.name(), Dark.name())
        .arg(Inset)
        .arg(side)
        .arg(Radius)
        .arg(points(Stem), points(Arms))
        .toUtf8();
}

QImage png(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / Canvas, size / Canvas);
    const double side = Canvas - 2 * Inset;
    QLinearGradient face(Inset, Inset, Inset + side, Inset + side);
    face.setColorAt(0, Light);
    face.setColorAt(1, Dark);
    QPainterPath square;
    square.addRoundedRect(QRectF(Inset, Inset, side, side), Radius, Radius);
    painter.fillPath(square, face);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(Stem);
    painter.drawPolygon(Arms);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawicon OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]) + QLatin1String("/hicolor");
    const QString scalable = out + QLatin1String("/scalable/apps");
    QFile file(scalable + QLatin1Char('/') + Name + QLatin1String(".svg"));
    if (!QDir().mkpath(scalable) || !file.open(QIODevice::WriteOnly) || file.write(svg()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return 1;
    }
    for (const int size : Sizes) {
        const QString folder = out + QStringLiteral("/%1x%1/apps").arg(size);
        const QString path = folder + QLatin1Char('/') + Name + QLatin1String(".png");
        if (!QDir().mkpath(folder) || !png(size).save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
