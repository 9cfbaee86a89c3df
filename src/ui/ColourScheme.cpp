#include "ui/ColourScheme.h"

#include "settings/store/Settings.h"
#include "common/WinColor.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include <cmath>

namespace {

const KeptSettings &defaults()
{
    static const KeptSettings colours = [] {
        KeptSettings g;
        g.SetDefaultColors();
        return g;
    }();
    return colours;
}

} // namespace

QPalette ColourScheme::desktopPalette()
{
    return QGuiApplication::palette();
}

QColor ColourScheme::colour(const Settings &G, Field field)
{
    const QPalette desktop = desktopPalette();
    const QColor colour = WinColor::toQColor(G.*field, desktop);
    return colour.isValid() ? colour : WinColor::toQColor(defaults().*field, desktop);
}

QString ColourScheme::css(const Settings &G, Field field)
{
    return colour(G, field).name(QColor::HexRgb);
}

QString ColourScheme::gradient(const Settings &G, Field from, Field to, bool mirrored)
{
    const QString a = css(G, from);
    const QString b = css(G, to);
    if (mirrored)
        return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:0.5 %2, stop:1 %1)").arg(a, b);
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)").arg(a, b);
}

QString ColourScheme::face(const Settings &G, Field from, Field to)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:0.5 %2, stop:0.51 %1, stop:1 %2)")
        .arg(css(G, from), css(G, to));
}

namespace {

double luminance(const QColor &colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

QColor mix(const QColor &a, const QColor &b, double share)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * share),
                            float(a.greenF() + (b.greenF() - a.greenF()) * share),
                            float(a.blueF() + (b.blueF() - a.blueF()) * share));
}

} // namespace

double ColourScheme::contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString ColourScheme::disabledButton(const Settings &G, Field text, Field faceFrom, Field faceTo)
{
    constexpr double Readable = 4.5;
    const QColor ink = colour(G, text);
    const QColor face = mix(colour(G, faceFrom), colour(G, faceTo), 0.5);
    // From halfway towards the text, a tenth at a time; the text itself at the end.
    QColor greyed = ink;
    for (int tenths = 5; tenths > 0; --tenths) {
        const QColor candidate = mix(ink, face, tenths / 10.0);
        if (contrast(candidate, face) >= Readable) {
            greyed = candidate;
            break;
        }
    }
    return QStringLiteral("background: %1; color: %2;").arg(face.name(QColor::HexRgb), greyed.name(QColor::HexRgb));
}

QString ColourScheme::weight(const Settings &G)
{
    return G.BoldText ? QStringLiteral("bold") : QStringLiteral("normal");
}

QFont ColourScheme::programFont(const Settings &G, bool bold)
{
    QFont font(G.FontName);
    if (G.FontSize > 0)
        font.setPointSize(G.FontSize);
    font.setBold(bold);
    return font;
}

int ColourScheme::thumbnailPixels(double centimetres)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return int(std::nearbyint(centimetres * 50.0));
}

QString ColourScheme::toolbarSheet(const Settings &G)
{
    return QStringLiteral("QToolBar { background: %1; border: none; }"
                          "QToolButton { background: %2; color: %3; font-weight: %4;"
                          " border: 1px solid %5; border-radius: 3px; padding: 1px 4px; margin: 1px; }"
                          "QToolButton:hover { border-color: %3; }"
                          "QToolButton:disabled { %6 }")
        .arg(css(G, &Settings::MainWindowColor), face(G, &Settings::ButtonColor, &Settings::ButtonColorTo),
             css(G, &Settings::ButtonTextColor), weight(G), css(G, &Settings::ButtonColorTo),
             disabledButton(G, &Settings::ButtonTextColor, &Settings::ButtonColor, &Settings::ButtonColorTo));
}

QString ColourScheme::dialogSheet(const Settings &G, const QString &objectName)
{
    const QString text = css(G, &Settings::SelectionTextColor);
    const QString buttonTo = css(G, &Settings::ButtonColorTo);
    return QStringLiteral(
               "#%1 { background: %2; color: %3; }"
               "QWidget { font-weight: %4; }"
               "QLabel { color: %3; background: transparent; }"
               "QCheckBox, QRadioButton, QGroupBox { color: %3; }"
               "QTabWidget::pane { background: transparent; border: 1px solid %5; }"
               "QTabWidget > QStackedWidget > QWidget { background: transparent; }"
               "QTabBar::tab { background: %6; color: %7; border: 1px solid %5; padding: 3px 8px; }"
               "QTabBar::tab:selected { background: %8; }"
               "QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox { background: %9; color: %10;"
               " border: 1px solid %5; }"
               "QComboBox, QListView, QListWidget, QTreeView, QTreeWidget { background: %11; color: %12; }"
               "QComboBox QAbstractItemView { background: %11; color: %12; }"
               "QPushButton { background: %6; color: %7; border: 1px solid %5; border-radius: 3px;"
               " padding: 3px 12px; min-width: 60px; }"
               "QPushButton:hover, QPushButton:focus { border-color: %7; }"
               "QPushButton:pressed { background: %13; }")
        .arg(objectName,
             gradient(G, &Settings::SelectionColor, &Settings::SelectionColorTo, true), text,
             weight(G), buttonTo,
             face(G, &Settings::ButtonColor, &Settings::ButtonColorTo),
             css(G, &Settings::ButtonTextColor),
             face(G, &Settings::ButtonColorTo, &Settings::ButtonColor),
             css(G, &Settings::EntryFieldColor))
        .arg(css(G, &Settings::EntryFieldTextColor), css(G, &Settings::ListBoxColor),
             css(G, &Settings::ListBoxTextColor),
             face(G, &Settings::ButtonColorTo, &Settings::ButtonColor));
}

void ColourScheme::paintDialog(QWidget &dialog, const Settings &G, const QString &extra)
{
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, colour(G, &Settings::SelectionColor));
    palette.setColor(QPalette::WindowText, colour(G, &Settings::SelectionTextColor));
    dialog.setPalette(palette);
    dialog.setStyleSheet(dialogSheet(G, dialog.objectName()) + extra);
}
