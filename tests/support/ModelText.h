#pragma once

#include <QAbstractItemModel>
#include <QStringList>

// A two-level tree model as text, a line per node: "D " + a top-level row's text,
// "P " + a child row's text.
inline QStringList treeOf(const QAbstractItemModel &model)
{
    QStringList lines;
    for (int d = 0; d < model.rowCount(); ++d) {
        const QModelIndex day = model.index(d, 0);
        lines << QStringLiteral("D ") + day.data().toString();
        for (int p = 0; p < model.rowCount(day); ++p)
            lines << QStringLiteral("P ") + model.index(p, 0, day).data().toString();
    }
    return lines;
}
