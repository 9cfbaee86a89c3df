#include "buttons/ButtonBar.h"

#include "settings/store/Settings.h"
#include "browser/KavimoFrame.h"
#include "buttons/TSetBtns1.h"
#include "buttons/store/ButtonStore.h"
#include "common/Prompter.h"
#include "ui/ButtonPicture.h"
#include "ui/ColourScheme.h"

#include <QAction>
#include <QTimer>
#include <QToolButton>

namespace {

// The line numbers a message names at most.
constexpr int MaxNamedLines = 10;

QString lineNumbers(const QList<int> &lines)
{
    QStringList named;
    for (int i = 0; i < lines.size() && i < MaxNamedLines; ++i)
        named << QString::number(lines.at(i));
    QString text = named.join(QLatin1String(", "));
    if (lines.size() > MaxNamedLines)
        text += QStringLiteral(" and %1 more").arg(lines.size() - MaxNamedLines);
    return text;
}

} // namespace

ButtonBar::ButtonBar(KavimoFrame &frame, Workspace &workspace, Settings &settings, ButtonStore &store,
                     Prompter &prompter, QWidget *parent)
    : QToolBar(parent)
    , m_frame(frame)
    , m_settings(settings)
    , m_store(store)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("AdvToolBar2"));
    setWindowTitle(QStringLiteral("Web Page Buttons"));
    setOrientation(Qt::Vertical);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The user may float the bar and dock it again at either side of the browser area.
    setMovable(true);
    setFloatable(true);
    setAllowedAreas(Qt::LeftToolBarArea | Qt::RightToolBarArea);
    for (int n = 1; n <= ButtonStore::ButtonCount; ++n) {
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("TButton%1").arg(n));
        button->setText(QString::number(n));
        button->setFixedSize(23, 22);
        button->setEnabled(false);
        connect(button, &QToolButton::clicked, this, [this, n] { TButtonClick(n); });
        addWidget(button);
        m_buttons << button;
        m_urls << QString();
    }
    hide();

    SetBtns = new TSetBtns1(frame, workspace, settings, store, prompter, this);

    const auto bind = [this](const char *name, void (ButtonBar::*handler)()) {
        if (QAction *action = m_frame.action(QLatin1String(name))) {
            action->setEnabled(true);
            connect(action, &QAction::triggered, this, handler);
        }
    };
    bind("TToggleBtn", &ButtonBar::TToggleBtnClick);
    bind("ViewWebPageButtons1", &ButtonBar::ViewWebPageButtons1Click);
    bind("TAddButBtn", &ButtonBar::showAssignDialog);
    bind("AssignWebPagesToButtons1", &ButtonBar::showAssignDialog);
}

QToolButton *ButtonBar::button(int Index) const
{
    return m_buttons.value(Index - 1);
}

bool ButtonBar::LoadWebButtons()
{
    m_urls.fill(QString());
    ClearWebButtons();
    InitColors();
    const ButtonStore::Contents contents = m_store.read();
    if (!contents.exists)
        return false;
    for (const ButtonStore::ButtonLine &line : contents.lines)
        SetWebButton(line.number, line.address);

    QString problem;
    if (!contents.readable)
        problem = QStringLiteral("%1 could not be read.").arg(m_store.path());
    else if (!contents.notWhole.isEmpty())
        problem = contents.notWhole + QLatin1Char('.');
    else if (!contents.badLines.isEmpty())
        problem = QStringLiteral("These lines of %1 are not button lines (a button number, \"##\" and an "
                                 "address) and were passed over: %2.")
                      .arg(m_store.path(), lineNumbers(contents.badLines));
    // Told after the frame is up, so that the box is not hidden behind the splash.
    if (!problem.isEmpty())
        QTimer::singleShot(0, this, [this, problem] { m_prompter.error(problem); });
    return true;
}

void ButtonBar::ClearWebButtons()
{
    for (QToolButton *button : std::as_const(m_buttons))
        button->setEnabled(false);
}

void ButtonBar::SetWebButton(int Index, const QString &URL)
{
    QToolButton *button = this->button(Index);
    if (!button)
        return;
    m_urls[Index - 1] = URL;
    button->setToolTip(URL);
    button->setEnabled(true);
}

void ButtonBar::TButtonClick(int Index)
{
    if (Index >= 1 && Index <= m_urls.size())
        m_frame.OpenWebPage(m_urls.at(Index - 1));
}

void ButtonBar::TToggleBtnClick()
{
    const bool show = isHidden();
    setVisible(show);
    // The picture says what the bar is now: Start while hidden, Toggle2 while shown.
    const QString picture = m_settings.shippedFile(show ? QStringLiteral("Bmps/Toggle2.Bmp") : QStringLiteral("Bmps/Start.Bmp"));
    QAction *toggle = m_frame.action(QStringLiteral("TToggleBtn"));
    const QIcon icon = ButtonPicture::icon(picture);
    if (toggle && !icon.isNull())
        toggle->setIcon(icon);
}

void ButtonBar::ViewWebPageButtons1Click()
{
    setVisible(isHidden());
}

void ButtonBar::showAssignDialog()
{
    SetBtns->show();
    SetBtns->raise();
    SetBtns->activateWindow();
}

void ButtonBar::InitColors()
{
    // The numbers fill the small buttons.
    setStyleSheet(ColourScheme::toolbarSheet(m_settings)
                               + QLatin1String("QToolBar { spacing: 0px; } QToolButton { padding: 0px; margin: 0px 2px; }"));
}
