#include "ui/PageDrag.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

const QString PageDrag::MimeType = QStringLiteral("application/x-kavimo-page");

void PageDrag::addTo(QMimeData *data) const
{
    // The process goes with the window, so that a tile dragged from another instance of
    // the program names none of ours. Read back with a parser that takes any bytes,
    // since another program may offer this format too.
    const QJsonObject drag{
        {QStringLiteral("source"), int(source)},
        {QStringLiteral("texts"), QJsonArray::fromStringList(texts)},
        {QStringLiteral("process"), QString::number(QCoreApplication::applicationPid())},
        {QStringLiteral("window"), QString::number(quint64(window))},
    };
    data->setData(MimeType, QJsonDocument(drag).toJson(QJsonDocument::Compact));
}

QMimeData *PageDrag::toMimeData(const QString &plainText) const
{
    auto *data = new QMimeData;
    addTo(data);
    data->setText(plainText);
    return data;
}

std::optional<PageDrag> PageDrag::read(const QMimeData *data)
{
    if (!data || !data->hasFormat(MimeType))
        return std::nullopt;
    const QJsonObject drag = QJsonDocument::fromJson(data->data(MimeType)).object();
    const int source = drag.value(QStringLiteral("source")).toInt();
    if (source < int(Source::WebPageTile) || source > int(Source::HistoryEntry))
        return std::nullopt;
    PageDrag page;
    page.source = Source(source);
    const QJsonArray texts = drag.value(QStringLiteral("texts")).toArray();
    for (const QJsonValue &text : texts)
        page.texts << text.toString();
    const bool ours = drag.value(QStringLiteral("process")).toString()
        == QString::number(QCoreApplication::applicationPid());
    page.window = ours ? quintptr(drag.value(QStringLiteral("window")).toString().toULongLong()) : 0;
    return page;
}

quintptr PageDrag::windowKey(const QObject *window)
{
    return reinterpret_cast<quintptr>(window);
}
