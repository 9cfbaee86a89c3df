#include "lists/TListRun1.h"

#include "settings/store/Settings.h"
#include "browser/KavimoFrame.h"
#include "browser/TChildWin1.h"
#include "lists/ListChoiceBox.h"
#include "lists/store/ListStore.h"
#include "ui/ButtonPicture.h"
#include "ui/ColourScheme.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace {

const char *const IntervalTexts[] = {
    "3 Seconds", "5 Seconds", "10 Seconds", "15 Seconds", "25 Seconds", "30 Seconds", "45 Seconds",
    "60 Seconds", "90 Seconds", "2 Minutes", "3 Minutes", "5 Minutes", "10 Minutes", "15 minutes"};
static_assert(std::size(IntervalTexts) == TListRun1::RunIntervals.size());

// A browser window closes with the sub-window of the workspace that holds it.
void closeBrowserWindow(TChildWin1 *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

} // namespace

TListRun1::TListRun1(KavimoFrame &frame, Settings &settings, ListStore &lists, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , CMBLIST(new ListChoiceBox(lists))
    , CMBINTV(new QComboBox)
    , Label1(new QLabel(QStringLiteral("Select Web Page List to Run")))
    , Label2(new QLabel(QStringLiteral(" - Running List - ")))
    , CHKNEWIN(new QCheckBox(QStringLiteral("Use New Window for New Page")))
    , CHKCONTRUN(new QCheckBox(QStringLiteral("Repeat when Finished")))
    , OKBtn1(new QPushButton(QStringLiteral("Run")))
    , CancelBtn(new QPushButton(QStringLiteral("Close")))
    , HelpBtn(new QPushButton(QStringLiteral("Help")))
    , Timer1(new QTimer(this))
    , m_frame(frame)
    , m_settings(settings)
    , m_lists(lists)
{
    setObjectName(QStringLiteral("TListRun1"));
    setWindowTitle(QStringLiteral("Run Web Page List"));

    CMBLIST->setObjectName(QStringLiteral("CMBLIST"));
    CMBLIST->setToolTip(QStringLiteral("Select Web Page List to Run."));
    CMBINTV->setObjectName(QStringLiteral("CMBINTV"));
    CMBINTV->setToolTip(QStringLiteral("Select Time before next page is shown"));
    for (const char *text : IntervalTexts)
        CMBINTV->addItem(QLatin1String(text));
    CHKNEWIN->setObjectName(QStringLiteral("CHKNEWIN"));
    CHKNEWIN->setToolTip(QStringLiteral("Use a New Window for each Web Page on the List until end is reached"));
    CHKNEWIN->setChecked(true);
    CHKCONTRUN->setObjectName(QStringLiteral("CHKCONTRUN"));
    CHKCONTRUN->setToolTip(QStringLiteral("Repeat the List when end of list is reached"));
    Label2->setObjectName(QStringLiteral("Label2"));
    OKBtn1->setObjectName(QStringLiteral("OKBtn1"));
    OKBtn1->setToolTip(QStringLiteral("Run Web Page List"));
    OKBtn1->setDefault(true);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setToolTip(QStringLiteral("Close Web Page List Run Window"));
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setToolTip(QStringLiteral("Help with Run Web Page List Window"));
    ButtonPicture::set(OKBtn1, m_settings.shippedFile(QStringLiteral("Bmps/Check.Bmp")));

    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 2);
    layout->addWidget(CMBLIST, 1, 0, 1, 2);
    layout->addWidget(Label2, 2, 0);
    layout->addWidget(CMBINTV, 2, 1);
    layout->addWidget(CHKNEWIN, 3, 0, 1, 2);
    layout->addWidget(CHKCONTRUN, 4, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn1);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    layout->addLayout(buttons, 5, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    setFixedSize(QSize(341, 201).expandedTo(sizeHint()));

    connect(CMBLIST, &QComboBox::activated, this, &TListRun1::CMBLISTChange);
    connect(OKBtn1, &QPushButton::clicked, this, &TListRun1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &TListRun1::hide);
    connect(HelpBtn, &QPushButton::clicked, this, &TListRun1::HelpBtn1Click);

    Label2->hide();
    m_running = false;
    CMBINTV->setCurrentIndex(0);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TListRun1::Timer1Timer);
    Timer1->start();
}

void TListRun1::showEvent(QShowEvent *event)
{
    // Shown by the program, not brought back by the window system.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TListRun1::FormShow()
{
    ColourScheme::paintDialog(*this, m_settings);
    // The entries follow the lists by themselves. During a run the dialog shows the list
    // that runs: reopening it to stop the run must not change what runs.
    if (m_running && !m_runList.isNull()) {
        CMBLIST->chooseList(m_runList);
        return;
    }
    const int current = CMBLIST->entryOfListName(m_lists.currentList());
    if (current >= 0)
        CMBLIST->setCurrentIndex(current);
    else if (CMBLIST->currentIndex() < 0 && RunListChoice < CMBLIST->count())
        CMBLIST->setCurrentIndex(RunListChoice);
    if (CMBLIST->count() > 0)
        CMBLISTChange();
}

void TListRun1::CMBLISTChange()
{
    if (CMBLIST->chosenList() < 0)
        return;
    LoadRunList(CMBLIST->chosenName());
    RunListChoice = CMBLIST->chosenList();
}

void TListRun1::LoadRunList(const QString &name)
{
    m_runList = name;
}

QStringList TListRun1::runPages() const
{
    QStringList pages;
    if (m_runList.isNull())
        return pages;
    // Lists of one name run as one, in list order.
    const QString wanted = m_runList.toUpper();
    for (const WebPageList &list : m_lists.lists()) {
        if (list.name.toUpper() == wanted)
            pages += list.pages;
    }
    return pages;
}

int TListRun1::secondsFor(int position) const
{
    const int own = ownSecondsFor(position);
    return own > 0 ? own : RunIntervals[qMax(0, CMBINTV->currentIndex())];
}

int TListRun1::ownSecondsFor(int position) const
{
    if (m_runList.isNull() || position < 0)
        return 0;
    // Lists of one name run as one: the position goes through them in list order.
    const QString wanted = m_runList.toUpper();
    for (int list = 0; list < m_lists.lists().size(); ++list) {
        const int pages = int(m_lists.lists().at(list).pages.size());
        if (m_lists.lists().at(list).name.toUpper() != wanted)
            continue;
        if (position < pages)
            return m_lists.pageSeconds(list, position);
        position -= pages;
    }
    return 0;
}

void TListRun1::CloseListRunWindow()
{
    for (TChildWin1 *window : m_frame.browserWindows()) {
        if (window->Tag == TChildWin1::ListRunTag) {
            closeBrowserWindow(window);
            return;
        }
    }
}

void TListRun1::OKBtn1Click()
{
    if (m_running)
        stopRun();
    else
        startRun();
}

void TListRun1::startRun()
{
    ButtonPicture::set(OKBtn1, m_settings.shippedFile(QStringLiteral("Bmps/Stop.Bmp")));
    OKBtn1->setText(QStringLiteral("Stop"));
    m_running = true;
    Label2->show();
    m_pageWindows.clear();
    // The timer keeps its interval and phase: the first page comes at its next tick.
}

void TListRun1::stopRun()
{
    ButtonPicture::set(OKBtn1, m_settings.shippedFile(QStringLiteral("Bmps/Check.Bmp")));
    OKBtn1->setText(QStringLiteral("Run"));
    m_running = false;
    Label2->hide();
    Label2->setText(QStringLiteral(" - Running List - "));
    RunPosition = 0;
    Timer1->setInterval(RunIntervals[0] * 1000);
    CMBINTV->setCurrentIndex(0);
}

void TListRun1::HelpBtn1Click()
{
    m_frame.ShowHelpPage(QStringLiteral("running_a_web_site_list.htm"));
}

void TListRun1::Timer1Timer()
{
    if (!m_running)
        return;
    // A run whose list was deleted has nothing left to show.
    if (!m_runList.isNull() && m_lists.findList(m_runList) < 0) {
        stopRun();
        return;
    }
    const QStringList pages = runPages();
    if (RunPosition < pages.size()) {
        showPage(pages.at(RunPosition));
        const int own = ownSecondsFor(RunPosition);
        Label2->setText(own ? QStringLiteral(" - Running List - This Page %1 Seconds").arg(own)
                            : QStringLiteral(" - Running List - "));
        if (own || CMBINTV->currentIndex() >= 0)
            Timer1->setInterval(secondsFor(RunPosition) * 1000);
        ++RunPosition;
    } else if (CHKCONTRUN->isChecked()) {
        RunPosition = 0; // the first page follows at the next tick
    } else {
        stopRun();
    }
}

void TListRun1::showPage(const QString &address)
{
    if (address.trimmed().isEmpty())
        return; // a blank line of the list shows nothing; its tick passes
    if (!CHKNEWIN->isChecked()) {
        CloseListRunWindow();
        m_frame.OpenWebPage(address, OpenHow::ListRun);
        return;
    }
    // A window per page, but once round the list is enough: from the second pass on, the
    // window that showed this position last time gives way to the new one.
    if (m_pageWindows.size() <= RunPosition)
        m_pageWindows.resize(RunPosition + 1);
    if (TChildWin1 *previous = m_pageWindows.at(RunPosition))
        closeBrowserWindow(previous);
    m_pageWindows[RunPosition] = m_frame.OpenWebPage(address, OpenHow::ListRun);
}
