#include "panel/ThumbnailsPage.h"

#include "settings/store/Settings.h"
#include "browser/BrowserControl.h"
#include "browser/KavimoFrame.h"
#include "browser/TChildWin1.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "panel/TWebPict1.h"
#include "panel/ThumbnailDelegate.h"
#include "panel/ThumbnailModel.h"
#include "panel/store/ThumbnailStore.h"
#include "ui/ShownText.h"

#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Decoded pictures held at least, and at least three viewfuls of them.
constexpr qint64 kMinCacheBytes = 12 * 1024 * 1024;

int pixelsOf(double cm)
{
    // A size read from a damaged Options.INI still gives a usable thumbnail.
    return qBound(16, ColourScheme::thumbnailPixels(cm), 2000);
}

} // namespace

ThumbnailsPage::ThumbnailsPage(KavimoFrame &frame, ThumbnailStore &store, Settings &settings,
                               Prompter &prompter, const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , ImageEnMView1(new QListView)
    , PopupMenu1(new QMenu(this))
    , m_frame(frame)
    , m_store(store)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_clock(clock)
    , m_model(new ThumbnailModel(store, this))
    , m_delegate(new ThumbnailDelegate(this))
    , m_webPict(new TWebPict1(this))
{
    ImageEnMView1->setObjectName(QStringLiteral("ImageEnMView1"));
    ImageEnMView1->setViewMode(QListView::IconMode);
    ImageEnMView1->setMovement(QListView::Static);
    ImageEnMView1->setResizeMode(QListView::Adjust);
    ImageEnMView1->setWrapping(true);
    ImageEnMView1->setUniformItemSizes(true);
    ImageEnMView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ImageEnMView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ImageEnMView1->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ImageEnMView1->setSpacing(2);
    ImageEnMView1->setItemDelegate(m_delegate);
    ImageEnMView1->setModel(m_model);
    ImageEnMView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ImageEnMView1->installEventFilter(this);
    ImageEnMView1->viewport()->installEventFilter(this);
    connect(ImageEnMView1, &QListView::doubleClicked, this, &ThumbnailsPage::GoToWebPage1Click);
    connect(ImageEnMView1, &QListView::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenu1->popup(ImageEnMView1->viewport()->mapToGlobal(at));
    });

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char *name, const char *caption, void (ThumbnailsPage::*click)()) {
        QAction *action = PopupMenu1->addAction(QLatin1String(caption));
        action->setObjectName(QLatin1String(name));
        if (click)
            connect(action, &QAction::triggered, this, click);
        return action;
    };
    GoToWebPage1 = item("GoToWebPage1", "Go to Web Page", &ThumbnailsPage::GoToWebPage1Click);
    ViewWebPageThumbnailasPicture1 = item("ViewWebPageThumbnailasPicture1", "View Web Page Thumbnail as Picture",
                                          &ThumbnailsPage::ViewAsPicture1Click);
    DeleteThumbNail1 = item("DeleteThumbNail1", "Delete ThumbNail", &ThumbnailsPage::DeleteThumbNail1Click);
    Refresh1 = item("Refresh1", "Refresh", &ThumbnailsPage::Refresh1Click);
    EMailPicture1 = item("EMailPicture1", "EMail Picture", nullptr);
    EMailPicture1->setEnabled(false);
    connect(EMailPicture1, &QAction::triggered, this, [this] {
        if (const qint64 id = selectedId())
            emit mailPictureRequested(id);
    });
    // The commands on a picture are offered while one is selected.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        const bool selected = selectedId() != 0;
        for (QAction *action : {GoToWebPage1, ViewWebPageThumbnailasPicture1, DeleteThumbNail1})
            action->setEnabled(selected);
        EMailPicture1->setEnabled(selected && m_mailOffered);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(ImageEnMView1);
    InitColors();
}

void ThumbnailsPage::InitColors()
{
    const QSize size(pixelsOf(m_settings.ThumbnailWidthCm), pixelsOf(m_settings.ThumbnailHeightCm));
    const auto colour = [this](TColor KeptSettings::*field) { return ColourScheme::colour(m_settings, field); };
    m_delegate->setColours({colour(&Settings::ThumbnailColor), colour(&Settings::ThumbnailTextColor),
                            colour(&Settings::ThumbnailSelectedColor), colour(&Settings::ThumbnailSelectedTextColor)});
    m_delegate->setThumbnailSize(size);
    ImageEnMView1->setIconSize(size);
    ImageEnMView1->setGridSize(m_delegate->cellSize(ImageEnMView1->fontMetrics()) + QSize(4, 4));
    // Behind the pictures, a shade lighter than their frames. Said in a style sheet too:
    // the side panel's sheet would otherwise have the view painted black.
    const QColor behind = colour(&Settings::ThumbnailColor).lighter(115);
    QPalette viewPalette = ImageEnMView1->palette();
    viewPalette.setColor(QPalette::Base, behind);
    ImageEnMView1->setPalette(viewPalette);
    ImageEnMView1->setStyleSheet(QStringLiteral("QListView { background: %1; }").arg(behind.name(QColor::HexRgb)));
    m_model->setThumbnailSize(size, ImageEnMView1->devicePixelRatioF());
    fitCache();
    ImageEnMView1->viewport()->update();
}

void ThumbnailsPage::fitCache()
{
    const QSize area = ImageEnMView1->viewport()->size() * ImageEnMView1->devicePixelRatioF();
    m_model->setCacheLimit(qMax(kMinCacheBytes, 3 * qint64(area.width()) * area.height() * 4));
}

void ThumbnailsPage::LoadThumbnails()
{
    const qint64 selected = selectedId();
    InitColors();
    m_store.load();
    if (m_model->rowCount() > 0)
        select(m_model->indexOfId(selected).isValid() ? selected : m_model->idOf(m_model->index(0)));
}

void ThumbnailsPage::select(qint64 id)
{
    const QModelIndex index = m_model->indexOfId(id);
    ImageEnMView1->setCurrentIndex(index);
    ImageEnMView1->scrollTo(index);
}

qint64 ThumbnailsPage::selectedId() const
{
    const QModelIndexList selected = ImageEnMView1->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? 0 : m_model->idOf(selected.first());
}

void ThumbnailsPage::CapturePage(TChildWin1 *window)
{
    BrowserControl *control = window->control();
    // A resting page draws nothing: its picture would be blank.
    if (control->rest() != BrowserControl::Rest::Awake)
        return;
    // The page as it was when the user asked, while the picture is taken.
    const QString title = control->locationName();
    const QString address = control->locationURL();
    QPointer<ThumbnailsPage> self(this);
    control->takePicture([self, title, address](const QImage &picture) {
        if (self)
            self->keepPicture(title, address, picture);
    });
}

void ThumbnailsPage::keepPicture(const QString &title, const QString &address, QImage picture)
{
    // The page as the window shows it, in the screen's own pixels: any window at any
    // place and size gives its own page, whatever covers it on the screen.
    const qreal ratio = picture.devicePixelRatio();
    picture = picture.convertToFormat(QImage::Format_RGB32);
    picture.setDotsPerMeterX(qRound(TWebPict1::DotsPerMeterAtRatio1 * ratio));
    picture.setDotsPerMeterY(qRound(TWebPict1::DotsPerMeterAtRatio1 * ratio));
    // Encoded in memory and stored in one statement: no file is left behind and no
    // record is half written, whatever the name.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "JPG")) {
        m_prompter.error(QStringLiteral("The picture of the page %1 could not be taken.").arg(title));
        return;
    }
    ThumbnailRecord record;
    record.PictureName = ThumbnailStore::ThumbnailName(title);
    record.PictFileName = m_settings.ProgramFolder + QLatin1String("/Temp/") + record.PictureName + QLatin1String(".Jpg");
    record.PictPathName = address;
    record.PictDesc = title;
    record.PictSearch1 = title;
    record.DateCreated = m_clock.now();
    record.DateLastUpdated = record.DateCreated;
    const int row = m_store.add(record, jpeg);
    select(m_store.records().at(row).ID);
    emit showRequested();
}

void ThumbnailsPage::GoToWebPage1Click()
{
    const QModelIndex index = m_model->indexOfId(selectedId());
    if (index.isValid())
        m_frame.OpenWebPage(index.data(ThumbnailModel::AddressRole).toString());
}

void ThumbnailsPage::ViewAsPicture1Click()
{
    if (const qint64 id = selectedId())
        m_webPict->showPicture(m_store.picture(id));
}

void ThumbnailsPage::DeleteThumbNail1Click()
{
    const qint64 id = selectedId();
    if (!id)
        return;
    // The question names the page, by its title or, without one, its address.
    const QModelIndex index = m_model->indexOfId(id);
    QString page = index.data(ThumbnailModel::TitleRole).toString().trimmed();
    if (page.isEmpty())
        page = index.data(ThumbnailModel::AddressRole).toString();
    if (!m_prompter.question(QStringLiteral("Do You want to Delete the Picture for the Web page - ")
                             + ShownText::shorten(page) + QStringLiteral(" ?")))
        return;
    const int row = m_store.rowOf(id);
    if (!m_store.remove(id) || m_model->rowCount() == 0)
        return;
    // The next picture takes the deleted one's place as the selected one.
    select(m_model->idOf(m_model->index(qMin(row, m_model->rowCount() - 1))));
}

void ThumbnailsPage::Refresh1Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadThumbnails();
    QApplication::restoreOverrideCursor();
}

bool ThumbnailsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ImageEnMView1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        DeleteThumbNail1Click();
        return true;
    }
    if (watched == ImageEnMView1->viewport() && event->type() == QEvent::Resize)
        fitCache();
    return QWidget::eventFilter(watched, event);
}
