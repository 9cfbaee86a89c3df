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
                          "QToolButton:hover { border-color: %4; }")
        .arg(WinColor::cssColor(G.MainWindowColor, pal), face, faceTo,
             WinColor::cssColor(G.ButtonTextColor, pal),
             G.BoldText ? QStringLiteral("bold") : QStringLiteral("normal"));
}

QString ColourScheme::dialogSheet(const TGlobals &G, const QPalette &pal)
{
    const auto css = [&pal](TColor colour) { return WinColor::cssColor(colour, pal); };
    const QString weight = G.BoldText ? QStringLiteral("bold") : QStringLiteral("normal");
    return QStringLiteral("QDialog, QMainWindow, QWidget#backdrop { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                          " stop:0 %1, stop:0.5 %2, stop:1 %1); color: %3; }"
                          "QLabel, QCheckBox { background: transparent; color: %3; font-weight: %4; }"
                          "QListView, QListWidget, QTreeView, QTreeWidget, QComboBox { background: %5; color: %6;"
                          " font-weight: %4; }"
                          "QLineEdit, QPlainTextEdit, QSpinBox { background: %7; color: %8; font-weight: %4; }"
                          "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %9, stop:1 %10);"
                          " color: %11; font-weight: %4; border: 1px solid %10; border-radius: 3px; padding: 3px 10px; }")
               .arg(css(G.SelectionColor), css(G.SelectionColorTo), css(G.SelectionTextColor), weight,
                    css(G.ListBoxColor), css(G.ListBoxTextColor), css(G.EntryFieldColor), css(G.EntryFieldTextColor),
                    css(G.ButtonColor))
               .arg(css(G.ButtonColorTo), css(G.ButtonTextColor))
           + toolbarSheet(G, pal);
}
