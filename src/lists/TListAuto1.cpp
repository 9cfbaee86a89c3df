/*
 * Collects the addresses of pages visited while browsing and saves them into a list chosen in the
 * combo box. OK toggles collecting: on start it turns into Stop and shows the notice; on stop it
 * saves the collected pages, if any, into the chosen list. While collecting, pageCompleted() adds
 * each address once, ignoring case. Choosing another list drops what was collected when the list
 * chosen before still exists. Cancel only hides the dialog, so collecting goes on unseen.
 */
#include "lists/TListAuto1.h"

#include "settings/store/Settings.h"
#include "browser/KavimoFrame.h"
#include "common/Prompter.h"
#include "lists/ListChoiceBox.h"
#include "lists/store/ListStore.h"
#include "ui/ButtonPicture.h"
#include "ui/ColourScheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TListAuto1::TListAuto1(KavimoFrame &frame, Settings &settings, ListStore &lists, Prompter &prompter,
                       QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , CMBLIST(new ListChoiceBox(lists))
    , Label1(new QLabel(QStringLiteral("Select Web Page List to Run")))
    , Label2(new QLabel(QStringLiteral("Collecting Web Pages for List while Surfing")))
    , OKBtn1(new QPushButton(QStringLiteral("OK")))
    , CancelBtn(new QPushButton(QStringLiteral("Cancel")))
    , HelpBtn(new QPushButton(QStringLiteral("Help")))
    , m_frame(frame)
    , m_settings(settings)
    , m_lists(lists)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("TListAuto1"));
    setWindowTitle(QStringLiteral("Automatically Collect Web Sites for List"));
    CMBLIST->setObjectName(QStringLiteral("CMBLIST"));
    CMBLIST->setToolTip(QStringLiteral("Select Web Page List to add Web Pages"));
    Label2->setObjectName(QStringLiteral("Label2"));
    OKBtn1->setObjectName(QStringLiteral("OKBtn1"));
    OKBtn1->setToolTip(QStringLiteral("Start Collecting Web Pages for List while surfing. Be sure to "
                                      "Click Stop to Save Collected Web Sites to List."));
    OKBtn1->setDefault(true);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setToolTip(QStringLiteral("Close Collecting Web Pages for List Window"));
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setToolTip(QStringLiteral("Help with Collecting Web Pages for List Window"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(CMBLIST);
    layout->addWidget(Label2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn1);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    layout->addLayout(buttons);
    // At least 341 by 150 pixels, then fixed.
    setFixedSize(sizeHint().expandedTo(QSize(341, 150)));

    connect(CMBLIST, &QComboBox::activated, this, &TListAuto1::CMBLISTChange);
    connect(OKBtn1, &QPushButton::clicked, this, &TListAuto1::OKBtn1Click);
    // Hiding leaves m_collecting as it is: a run started before Cancel keeps collecting.
    connect(CancelBtn, &QPushButton::clicked, this, &TListAuto1::hide);
    connect(HelpBtn, &QPushButton::clicked, this, &TListAuto1::HelpBtn1Click);

    // The notice shows only while collecting.
    Label2->hide();
}

void TListAuto1::showEvent(QShowEvent *event)
{
    // Shown by the program, not brought back by the window system.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TListAuto1::FormShow()
{
    ColourScheme::paintDialog(*this, m_settings);
    // The entries follow the lists by themselves, the chosen one included.
    if (CMBLIST->currentIndex() < 0 && CMBLIST->count() > 0)
        CMBLIST->setCurrentIndex(RememberedChoice < CMBLIST->count() ? RememberedChoice : 0);
    if (CMBLIST->currentIndex() >= 0)
        m_chosenName = CMBLIST->chosenName();
}

int TListAuto1::ChkListItem(const QString &address) const
{
    // The address is expected in lower case already; each collected entry is lowered before
    // comparing.
    for (int i = 0; i < CollectedPages.size(); ++i) {
        if (CollectedPages.at(i).toLower() == address)
            return i;
    }
    return -1;
}

void TListAuto1::pageCompleted(const QString &, const QString &address)
{
    if (m_collecting && !address.isEmpty() && ChkListItem(address.toLower()) == -1)
        CollectedPages.append(address);
}

void TListAuto1::CMBLISTChange()
{
    // activated with no current entry changes nothing.
    if (CMBLIST->currentIndex() < 0)
        return;
    RememberedChoice = CMBLIST->currentIndex();
    // What was collected belongs to the list chosen before; when that list is gone the
    // pages have no other home, so they stay for the new choice.
    if (!m_chosenName.isNull() && m_lists.findList(m_chosenName) >= 0)
        CollectedPages.clear();
    m_chosenName = CMBLIST->chosenName();
}

void TListAuto1::OKBtn1Click()
{
    if (!m_collecting) {
        ButtonPicture::set(OKBtn1, m_settings.shippedFile(QStringLiteral("Bmps/Stop.Bmp")));
        OKBtn1->setText(QStringLiteral("Stop"));
        m_collecting = true;
        Label2->show();
        return;
    }
    ButtonPicture::set(OKBtn1, m_settings.shippedFile(QStringLiteral("Bmps/Check.Bmp")));
    OKBtn1->setText(QStringLiteral("Run"));
    // Collecting stops before saving, so no page completed meanwhile is added.
    m_collecting = false;
    Label2->hide();
    // With nothing collected, nothing is saved and no message shows.
    if (!CollectedPages.isEmpty())
        savePages();
}

void TListAuto1::savePages()
{
    // The list of the entry the user sees chosen; none when its list was deleted.
    const int list = CMBLIST->chosenList();
    if (list < 0) {
        m_prompter.information(QStringLiteral("The collected Web Pages were not saved: no Web Page List "
                                              "is selected. Select a list, then click Run and Stop to "
                                              "save them."));
        return;
    }
    // The pages stay collected: a further start and stop saves them with the new ones.
    m_lists.setPages(list, CollectedPages);
}

void TListAuto1::HelpBtn1Click()
{
    m_frame.ShowHelpPage(QStringLiteral("creating_and_using_favorite_list.htm"));
}
