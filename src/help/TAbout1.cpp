#include "help/TAbout1.h"

#include "ui/KavimoContext.h"
#include "browser/KavimoFrame.h"
#include "common/Clock.h"
#include "common/ProgramPaths.h"
#include "help/MonthCalendar.h"
#include "ui/DialogButtons.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

TAbout1::TAbout1(KavimoFrame &frame, KavimoContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , Image1(new QLabel)
    , Label1(new QLabel(QStringLiteral("<b><big>Kavimo 5</big></b><br>A web browser for many windows at once,"
                                       " made with Qt by the Kavimo developers.")))
    , Label2(new QLabel(QStringLiteral("Kavimo Surfs the Internet using any Number of Windows. Create Lists"
                                       " and run continuously on a Timer. Create Thumbnails for Web Pages.")))
    , PlannerCalendar1(new MonthCalendar)
    , OKBtn1(DialogButtons::make("OKBtn1", QStringLiteral("OK"), QStringLiteral("Close About Window")))
    , CancelBtn(DialogButtons::make("CancelBtn", QStringLiteral("Cancel"), QString()))
    , HelpBtn(DialogButtons::make("HelpBtn", QStringLiteral("Help"), QStringLiteral("Help for About Window")))
    , m_frame(frame)
    , m_context(context)
{
    setObjectName(QStringLiteral("TAbout1"));
    setWindowTitle(QStringLiteral("About Kavimo"));
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    Image1->setFixedSize(32, 32);
    for (QLabel *label : {Label1, Label2}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->setToolTip(QStringLiteral("Click to read about Kavimo"));
    Label2->installEventFilter(this);

    connect(OKBtn1, &QPushButton::clicked, this, &TAbout1::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TAbout1::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TAbout1::HelpBtnClick);
    // F1 while the dialog has the focus; the frame's F1 stays the contents.
    new QShortcut(QKeySequence::HelpContents, this, this, &TAbout1::HelpBtnClick, Qt::WidgetWithChildrenShortcut);

    auto *top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addWidget(Label1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn1);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Label2);
    layout->addStretch();
    layout->addWidget(PlannerCalendar1, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(QSize(303, 382).expandedTo(sizeHint()));

    if (QAction *command = frame.action(QStringLiteral("AboutKavimo1"))) {
        command->setEnabled(true);
        connect(command, &QAction::triggered, this, &TAbout1::AboutKavimo1Click);
    }
}

QString TAbout1::makerSite() const
{
    return QUrl::fromLocalFile(m_context.paths.shipped(QStringLiteral("Help/welcome_to_kavimo.htm"))).toString();
}

void TAbout1::AboutKavimo1Click()
{
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

void TAbout1::showEvent(QShowEvent *event)
{
    PlannerCalendar1->setSelectedDate(m_context.clock.now().date());
    InitColors();
    OKBtn1->setFocus();
    QDialog::showEvent(event);
}

void TAbout1::InitColors()
{
    // The calendar keeps its own grey and black, whatever the colours.
    ColourScheme::paintDialog(*this, m_context.settings,
                              QStringLiteral("#PlannerCalendar1 { background: #c0c0c0; border: 1px solid #808080; }"
                                             "#PlannerCalendar1 QLabel, #PlannerCalendar1 QToolButton"
                                             " { color: black; font-weight: normal; }"
                                             "#PlannerCalendar1 QToolButton { background: transparent; border: none; }"));
}

void TAbout1::HelpBtnClick()
{
    m_frame.ShowHelpPage(QStringLiteral("about_kavimo.htm"));
}

void TAbout1::Label2Click()
{
    m_frame.OpenWebPage(makerSite());
}

bool TAbout1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Label2Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
