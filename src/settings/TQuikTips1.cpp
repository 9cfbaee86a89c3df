/*
 * Shows a getting-started dialog with one tip at a time, taken from a TipStore. Each show runs
 * FormShow, which recolours the window, sets the check box from ShowTipsAtStart and picks a mode.
 * While no mail-window callback is set, or the callback returns false, quick tips are loaded from
 * TipHelp.Txt and drawn at random. Otherwise start-up tips are loaded from StartTip.Txt and
 * stepped through within the mail range, under the ninth heading. The Next button repeats the draw
 * or the step for whichever mode holds when it is clicked; the seeded generator and the tip store
 * last across shows.
 */
#include "settings/TQuikTips1.h"

#include "settings/store/Settings.h"
#include "ui/KavimoContext.h"
#include "browser/KavimoFrame.h"
#include "common/Clock.h"
#include "common/ProgramPaths.h"
#include "ui/DialogButtons.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

// The generator is seeded from the context clock in milliseconds, so runs started at different
// times draw differently. The window stays on top and has a fixed size.
TQuikTips1::TQuikTips1(KavimoFrame &frame, KavimoContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , Image1(new QLabel)
    , Label1(new QLabel(QStringLiteral("Getting Started with . . .")))
    , Memo1(new QPlainTextEdit)
    , CHKSTART(new QCheckBox(QStringLiteral("Do Not Show on Start Up")))
    , OKBtn1(DialogButtons::make("OKBtn1", QStringLiteral("Next"), QStringLiteral("Go to Next Start Up Tip.")))
    , CancelBtn(DialogButtons::make("CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close Start Up Tips Window.")))
    , HelpBtn(DialogButtons::make("HelpBtn", QStringLiteral("Help"), QStringLiteral("Help with Start Up Tips Window.")))
    , m_frame(frame)
    , m_context(context)
    , m_random(quint32(context.clock.now().toMSecsSinceEpoch()))
{
    // The object name matters: InitColors' stylesheet selects #TQuikTips1.
    setObjectName(QStringLiteral("TQuikTips1"));
    setWindowTitle(QStringLiteral("Getting Started with Kavimo"));
    // FormCreate
    TipHeadings = QStringList{
        QStringLiteral("Getting Started with Viewing and Editing Pictures."),
        QStringLiteral("Getting Started with Viewing ThumbNails."),
        QStringLiteral("Getting Started with Playing Multimedia Files."),
        QStringLiteral("Getting Started with Creating and Playing Slide Shows."),
        QStringLiteral("Getting Started with Organizing Pictures and Multimedia Files."),
        QStringLiteral("Getting Started with Viewing Text Files."),
        QStringLiteral("Getting Started with Distibuting Pictures and Multimedia Files."),
        QStringLiteral("Getting Started with Creating and Maintaining Albums and Lists."),
        QStringLiteral("Getting Started with Finding Multimedia Files to Add to Lists."),
    };

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFont(QFont(QStringLiteral("Arial")));
    CHKSTART->setObjectName(QStringLiteral("CHKSTART"));
    CHKSTART->setToolTip(QStringLiteral("Do Not Show Quick Tips or Start Up Tips on Start Up"));

    connect(OKBtn1, &QPushButton::clicked, this, &TQuikTips1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &TQuikTips1::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TQuikTips1::HelpBtnClick);
    // clicked, not toggled: only a user's click writes the setting, so setChecked in FormShow
    // never writes back into it.
    connect(CHKSTART, &QCheckBox::clicked, this, &TQuikTips1::CHKSTARTClick);
    // F1 while the dialog has the focus; the frame's F1 stays the contents.
    new QShortcut(QKeySequence::HelpContents, this, this, &TQuikTips1::HelpBtnClick, Qt::WidgetWithChildrenShortcut);

    auto *top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addWidget(Label1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn1);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto *frame1 = new QWidget;
    frame1->setObjectName(QStringLiteral("Frame1"));
    // Without this attribute, a plain QWidget would not paint the stylesheet background given to
    // #Frame1.
    frame1->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(frame1);
    layout->addLayout(top);
    layout->addWidget(Memo1, 1);
    layout->addWidget(CHKSTART);
    layout->addLayout(buttons);
    // The window's own colour shows as a border round the backdrop.
    auto *border = new QVBoxLayout(this);
    border->setContentsMargins(5, 5, 5, 5);
    border->addWidget(frame1);
    // The window is never smaller than 367 by 301, but grows to the layout's size hint when that
    // needs more; once fixed, the user cannot resize it.
    setFixedSize(QSize(367, 301).expandedTo(sizeHint()));

    // When the frame has no such action, nothing is bound.
    if (QAction *command = frame.action(QStringLiteral("ViewQuickTips1"))) {
        command->setEnabled(true);
        connect(command, &QAction::triggered, this, &TQuikTips1::ViewQuickTips1Click);
    }
}

void TQuikTips1::ViewQuickTips1Click()
{
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

void TQuikTips1::showEvent(QShowEvent *event)
{
    // FormShow runs before the base class handles the event, so the text and colours are in place
    // before the first paint.
    FormShow();
    QDialog::showEvent(event);
}

bool TQuikTips1::quickContext() const
{
    // True, meaning quick tips, when no callback was set or when it reports that the mail window
    // has not been shown.
    return !m_mailWindowSeen || !m_mailWindowSeen();
}

void TQuikTips1::FormShow()
{
    InitColors();
    // The box says what the option is, so that ticking it twice cannot turn tips on.
    CHKSTART->setChecked(!m_context.settings.ShowTipsAtStart);
    if (quickContext()) {
        GetQuickTips();
        SetQuickTips();
    } else {
        SetStartTips();
    }
}

void TQuikTips1::setDisplaySize(int points)
{
    // Only the point size changes; the family set in the constructor stays.
    QFont font = Memo1->font();
    font.setPointSize(points);
    Memo1->setFont(font);
}

void TQuikTips1::GetQuickTips()
{
    // The size changes only when the file loads: quick tips at 12 points, start tips at 9. After a
    // failed load the memo keeps its size.
    if (m_tips.load(m_context.paths.shipped(QStringLiteral("TipHelp.Txt"))))
        setDisplaySize(12);
}

void TQuikTips1::GetStartTips()
{
    if (m_tips.load(m_context.paths.shipped(QStringLiteral("StartTip.Txt"))))
        setDisplaySize(9);
}

void TQuikTips1::SetQuickTips()
{
    // drawQuickTip picks with the shared generator. When it fails, the memo is emptied rather than
    // left showing an old tip.
    if (m_tips.drawQuickTip(m_random))
        SetTips();
    else
        Memo1->clear();
}

void TQuikTips1::SetStartTips()
{
    GetStartTips();
    // Limits the tips stepped through to those from MailFirst to MailLast.
    m_tips.startRange(TipStore::MailFirst, TipStore::MailLast);
    // Index 8 is the ninth and last heading; value gives an empty string if the list were ever
    // shorter.
    Label1->setText(TipHeadings.value(8));
    SetTips();
}

void TQuikTips1::SetTips()
{
    // The tip's lines are joined with newlines, and the view is moved back to the top so a long
    // tip starts at its first line.
    Memo1->setPlainText(m_tips.nextTip(quickContext()).join(QLatin1Char('\n')));
    Memo1->moveCursor(QTextCursor::Start);
}

void TQuikTips1::OKBtn1Click()
{
    // The mode is read again at each click. Quick mode draws a new random tip; start mode takes
    // the next tip of the range.
    if (quickContext())
        SetQuickTips();
    else
        SetTips();
}

void TQuikTips1::CHKSTARTClick()
{
    // Inverted: a ticked box means tips are off at start.
    m_context.settings.ShowTipsAtStart = !CHKSTART->isChecked();
}

void TQuikTips1::HelpBtnClick()
{
    m_frame.ShowHelpPage(QStringLiteral("Index.htm"));
}

// Sets both palette and stylesheet. The sheet lays the dialog backdrop on Frame1, gives the window
// around it the quick tips colour, which shows as the 5-pixel border, and gives the memo the list
// box colours and bold weight.
void TQuikTips1::InitColors()
{
    const Settings &G = m_context.settings;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColourScheme::colour(G, &Settings::QuickTipsColor));
    palette.setColor(QPalette::WindowText, ColourScheme::colour(G, &Settings::QuickTipsTextColor));
    // The backdrop inside the border, as every dialog has it; the heading on it.
    const QString sheet = ColourScheme::dialogSheet(G, QStringLiteral("Frame1"))
        + QStringLiteral("#TQuikTips1 { background: %1; }"
                         "QPlainTextEdit { background: %2; color: %3; font-weight: %4; }")
              .arg(ColourScheme::css(G, &Settings::QuickTipsColor), ColourScheme::css(G, &Settings::ListBoxColor),
                   ColourScheme::css(G, &Settings::ListBoxTextColor), ColourScheme::weight(G));
    setStyleSheet(sheet);
    setPalette(palette);
}
