/*
 * A small search dialog that selects the first tree node, in tree order, whose text starts with
 * the typed letters regardless of case, and scrolls it into view. The search runs from OK, from
 * Enter through the default button, and from a mouse press in the field; Cancel rejects and Help
 * opens the list help page. The colour scheme is applied when the program shows the dialog, not
 * when the window system brings it back.
 */
#include "lists/TFindList1.h"

#include "browser/KavimoFrame.h"
#include "ui/ColourScheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

TFindList1::TFindList1(KavimoFrame &frame, Settings &settings, QTreeWidget &tree, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , Text1(new QLineEdit)
    , OKBtn1(new QPushButton(QStringLiteral("OK")))
    , CancelBtn(new QPushButton(QStringLiteral("Cancel")))
    , HelpBtn(new QPushButton(QStringLiteral("Help")))
    , m_frame(frame)
    , m_settings(settings)
    , m_tree(tree)
{
    setObjectName(QStringLiteral("TFindList1"));
    setWindowTitle(QStringLiteral("Find Lists"));
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("Enter Web Page List Name"));
    // Names typed here are at most 50 characters.
    Text1->setMaxLength(50);
    Text1->installEventFilter(this);
    OKBtn1->setObjectName(QStringLiteral("OKBtn1"));
    OKBtn1->setToolTip(QStringLiteral("Search for List with above letters"));
    OKBtn1->setDefault(true);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setToolTip(QStringLiteral("Close Search for List Window"));
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setToolTip(QStringLiteral("Help with Search for List Window"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Find List")));
    layout->addWidget(Text1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn1);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    layout->addLayout(buttons);
    // The width is at least 300 pixels and the height comes from the layout; the size then stays
    // fixed.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));

    connect(OKBtn1, &QPushButton::clicked, this, &TFindList1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &TFindList1::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TFindList1::HelpBtn1Click);
}

void TFindList1::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        ColourScheme::paintDialog(*this, m_settings);
    QDialog::showEvent(event);
}

void TFindList1::OKBtn1Click()
{
    // An empty field matches the first node, as every text's left(0) is empty.
    const QString wanted = Text1->text().toLower();
    // Lists and their pages alike, a list before its own pages.
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it) {
        // Only the node text's first letters are compared. Example: typing "Ne" gives "ne";
        // "News-Daily".left(2) is "Ne", lowered "ne", so it is selected.
        if ((*it)->text(0).left(wanted.size()).toLower() == wanted) {
            m_tree.setCurrentItem(*it);
            m_tree.scrollToItem(*it);
            return;
        }
    }
}

void TFindList1::HelpBtn1Click()
{
    m_frame.ShowHelpPage(QStringLiteral("creating_and_using_favorite_list.htm"));
}

bool TFindList1::eventFilter(QObject *watched, QEvent *event)
{
    // A click in the field searches too.
    if (watched == Text1 && event->type() == QEvent::MouseButtonPress)
        OKBtn1Click();
    // The press goes on to the field after searching, so the cursor still moves; the search used
    // the text as it stood before the click.
    return QDialog::eventFilter(watched, event);
}
