#include "ui/ColourScheme.h"

#include "app/store/Globals.h"
#include "common/WinColor.h"

#include <QPalette>

QString ColourScheme::toolbarSheet(const TGlobals &G, const QPalette &pal)
{
    const QString face = WinColor::cssColor(G.ButtonColor, pal);
    const QString faceTo = WinColor::cssColor(G.ButtonColorTo, pal);
    // A glossy face: the gradient runs twice, the lower half mirroring the upper.
    return QStringLiteral("QToolBar { background: %1; border: none; }"
                          "QToolButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                          " stop:0 %2, stop:0.5 %3, stop:0.51 %2, stop:1 %3);"
                          " color: %4; font-weight: %5; border: 1px solid %3; border-radius: 3px;"
                          " padding: 1px 4px; margin: 1px; }"
                          "QToolButton:hover { border-color: %4; }"
                          "QToolButton:disabled { color: %6; }")
        .arg(WinColor::cssColor(G.MainWindowColor, pal), face, faceTo,
             WinColor::cssColor(G.ButtonTextColor, pal),
             G.BoldText ? QStringLiteral("bold") : QStringLiteral("normal"),
             pal.color(QPalette::Disabled, QPalette::ButtonText).name());
}

QString ColourScheme::dialogSheet(const TGlobals &G, const QPalette &pal)
{
    const auto css = [&pal](TColor colour) { return WinColor::cssColor(colour, pal); };
    const QString selection = css(G.SelectionColor);
    const QString selectionTo = css(G.SelectionColorTo);
    const QString button = css(G.ButtonColor);
    const QString buttonTo = css(G.ButtonColorTo);
    const QString weight = G.BoldText ? QStringLiteral("bold") : QStringLiteral("normal");
    return QStringLiteral("QDialog { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                          " stop:0 %1, stop:0.5 %2, stop:1 %1); color: %3; }"
                          "QLabel { background: transparent; color: %3; font-weight: %9; }"
                          "QLineEdit { background: %4; color: %5; font-weight: %9; }"
                          "QListView, QListWidget { background: %6; color: %7; }"
                          "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                          " stop:0 %10, stop:0.5 %11, stop:0.51 %10, stop:1 %11);"
                          " color: %8; font-weight: %9; border: 1px solid %11; border-radius: 3px;"
                          " padding: 3px 12px; }"
                          "QPushButton:hover { border-color: %8; }")
        .arg(selection, selectionTo, css(G.SelectionTextColor), css(G.EntryFieldColor),
             css(G.EntryFieldTextColor), css(G.ListBoxColor), css(G.ListBoxTextColor),
             css(G.ButtonTextColor), weight)
        .arg(button, buttonTo);
}
