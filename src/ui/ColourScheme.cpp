#include "ui/ColourScheme.h"

#include "app/store/Globals.h"
#include "common/WinColor.h"

#include <QPalette>

QString ColourScheme::toolbarSheet(const TGlobals &G, const QPalette &pal)
{
    const QString face = WinColor::cssColor(G.ButtonColor, pal);
    const QString faceTo = WinColor::cssColor(G.ButtonColorTo, pal);
    // A glossy face: the gradient runs twice, the lower half mirroring the upper.
    return QStringLiteral("QToolBar, WindowToolbar { background: %1; border: none; }"
                          "QToolButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                          " stop:0 %2, stop:0.5 %3, stop:0.51 %2, stop:1 %3);"
                          " color: %4; font-weight: %5; border: 1px solid %3; border-radius: 3px;"
                          " padding: 1px 4px; margin: 1px; }"
                          "QToolButton:hover { border-color: %4; }")
        .arg(WinColor::cssColor(G.MainWindowColor, pal), face, faceTo,
             WinColor::cssColor(G.ButtonTextColor, pal),
             G.BoldText ? QStringLiteral("bold") : QStringLiteral("normal"));
}
