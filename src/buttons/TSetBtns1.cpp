#include "buttons/TSetBtns1.h"

#include "browser/BrowserControl.h"
#include "browser/KavimoFrame.h"
#include "browser/TChildWin1.h"
#include "browser/Workspace.h"
#include "buttons/store/ButtonStore.h"
#include "common/Prompter.h"
#include "ui/ColourScheme.h"
#include "ui/DialogButtons.h"
#include "ui/PageDrag.h"
#include "ui/PageDropFilter.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int FieldsPerColumn = 17;

} // namespace

TSetBtns1::TSetBtns1(KavimoFrame &frame, Workspace &workspace, Settings &settings, ButtonStore &store,
                     Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , OKBtn1(DialogButtons::make("OKBtn1", QStringLiteral("Save"), QStringLiteral("Select Current Button Configuration")))
    , CancelBtn(DialogButtons::make("CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close Set URL Buttons Window")))
    , HelpBtn(DialogButtons::make("HelpBtn", QStringLiteral("Help"), QStringLiteral("Help with Set URL Buttons Window")))
    , m_frame(frame)
    , m_workspace(workspace)
    , m_settings(settings)
    , m_store(store)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("TSetBtns1"));
    setWindowTitle(QStringLiteral("Assign Web Pages to Buttons"));
    setModal(false);

    // Fields 1 to 17 down the left column, 18 to 34 down the right.
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(4);
    for (int n = 1; n <= ButtonStore::ButtonCount; ++n) {
        auto *label = new QLabel(n < 10 ? QStringLiteral(" %1.").arg(n) : QStringLiteral("%1.").arg(n));
        label->setObjectName(QStringLiteral("Label%1").arg(n));
        auto *edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("Edit%1").arg(n));
        edit->setFixedWidth(225);
        edit->setMaxLength(ButtonStore::MaxAddressLength);
        // Any page of the side panel may be dropped; other drags are refused.
        PageDropFilter::install(edit, [](const PageDrag &) { return true; },
                                [this, edit](const QMimeData *data) { edit->setText(GetDroppedURL(data)); });
        label->setBuddy(edit);
        const int row = (n - 1) % FieldsPerColumn;
        fields->setRowStretch(row, 1);
        const int column = (n - 1) / FieldsPerColumn * 3;
        fields->addWidget(label, row, column, Qt::AlignRight);
        fields->addWidget(edit, row, column + 1);
        m_edits << edit;
    }
    fields->setColumnMinimumWidth(2, 20);

    connect(OKBtn1, &QPushButton::clicked, this, &TSetBtns1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &TSetBtns1::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TSetBtns1::HelpBtnClick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(fields, 1);
    layout->addSpacing(12);
    layout->addLayout(DialogButtons::row({OKBtn1, CancelBtn, HelpBtn}));
    setFixedSize(580, 558);
}

QLineEdit *TSetBtns1::Edit(int N) const
{
    return m_edits.value(N - 1);
}

void TSetBtns1::SetButtonEdit(int N, const QString &Address)
{
    if (QLineEdit *edit = Edit(N))
        edit->setText(Address);
}

void TSetBtns1::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TSetBtns1::FormShow()
{
    InitColors();
    LoadButtonFile();
}

void TSetBtns1::InitColors()
{
    ColourScheme::paintDialog(*this, m_settings);
}

bool TSetBtns1::LoadButtonFile()
{
    // Lines that are no button lines were told of when the bar loaded them.
    const ButtonStore::Contents contents = m_store.read();
    for (const ButtonStore::ButtonLine &line : contents.lines)
        SetButtonEdit(line.number, line.address);
    return contents.exists;
}

bool TSetBtns1::SaveButtonFile(QString *error)
{
    QStringList fields;
    for (const QLineEdit *edit : std::as_const(m_edits))
        fields << edit->text();
    return m_store.write(fields, error);
}

void TSetBtns1::OKBtn1Click()
{
    QString error;
    if (!SaveButtonFile(&error)) {
        m_prompter.error(QStringLiteral("The page buttons could not be saved: ") + error);
        return;
    }
    m_frame.LoadWebButtons();
}

void TSetBtns1::CancelBtnClick()
{
    hide();
}

void TSetBtns1::HelpBtnClick()
{
    m_frame.ShowHelpPage(QStringLiteral("assigning_buttons_to_web_sites.htm"));
}

QString TSetBtns1::CheckDroppedURL(const QString &Text)
{
    if (Text.startsWith(QLatin1String("http")) || Text.startsWith(QLatin1String("www")))
        return Text;
    m_frame.ShowWindowByCaption(Text);
    return m_frame.currentPage().address;
}

QString TSetBtns1::GetDroppedURL(const QMimeData *data)
{
    const std::optional<PageDrag> drag = PageDrag::read(data);
    if (!drag || drag->texts.isEmpty())
        return {};
    const QString &text = drag->texts.first();
    switch (drag->source) {
    case PageDrag::Source::WebPageTile:
        // The tile's own window, even when another window shows a page of the same title.
        for (TChildWin1 *window : m_workspace.browserWindows()) {
            if (PageDrag::windowKey(window) == drag->window) {
                m_workspace.showWindow(window);
                return window->control()->locationURL();
            }
        }
        return CheckDroppedURL(text);
    case PageDrag::Source::Favorite: {
        QString address;
        m_frame.ReadShortcutURL(text, address);
        return address;
    }
    case PageDrag::Source::ListPage:
    case PageDrag::Source::OfflinePage:
    case PageDrag::Source::HistoryEntry:
        // The address as the page gives it, as if typed: a list's page is not taken for
        // a window's caption when it does not start with "http" or "www".
        return text;
    }
    return {};
}
