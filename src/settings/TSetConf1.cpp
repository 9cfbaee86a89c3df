/*
 * Holds the dialog that sets the program's colours and options. Its three pages are built once, in
 * the constructor. Each show copies the settings into the widgets through FormShow; colour cells
 * keep their working values in m_cells, not in Settings, until OK. OK checks both thumbnail sizes
 * first, then writes cells, fields and boxes back, notifies, and saves the colours. Cancel leaves
 * Settings as they were, except for a font or main window picture chosen by double-click, which
 * are written at once. Double-clicks on the read-only fields reach the dialog through its event
 * filter, and the frame's commands open it on a page through showSettings.
 */
#include "settings/TSetConf1.h"

#include "settings/store/Settings.h"

#include "ui/KavimoContext.h"
#include "browser/KavimoFrame.h"
#include "browser/Workspace.h"
#include "common/Prompter.h"
#include "session/store/SessionFile.h"
#include "settings/SchemePainter.h"
#include "ui/DialogButtons.h"
#include "ui/FieldEditing.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Field = TColor KeptSettings::*;

// One line of the colours grid: a label, plus the widget names and Settings members for its start,
// optional end, and text colour cells.
struct Row
{
    const char *label;
    const char *start;
    Field startField;
    const char *end; // null: the row has no end colour
    Field endField;
    const char *text;
    Field textField;
};

// Ten rows in grid order; the five rows without an end colour leave column 2 empty. The names
// given here are what cell() looks up.
const Row Rows[] = {
    {"Set Main Window/Tab Background and Text Color:", "BText1", &Settings::MainWindowColor,
     "EText1", &Settings::MainWindowColorTo, "TText1", &Settings::MainWindowTextColor},
    {"Set Toolbar Background and Text Color:", "BText2", &Settings::ToolbarColor,
     "EText2", &Settings::ToolbarColorTo, "TText2", &Settings::ToolbarTextColor},
    {"Set List Boxes Background and Text Color:", "BText3", &Settings::ListBoxColor,
     nullptr, nullptr, "TText3", &Settings::ListBoxTextColor},
    {"Set Entry Fields Background and Text Color:", "BText4", &Settings::EntryFieldColor,
     nullptr, nullptr, "TText4", &Settings::EntryFieldTextColor},
    {"Set Display Fields Background and Text Color:", "BText5", &Settings::DisplayFieldColor,
     nullptr, nullptr, "TText5", &Settings::DisplayFieldTextColor},
    {"Set Selection Window Colors:", "BText6", &Settings::SelectionColor,
     "EText3", &Settings::SelectionColorTo, "TText6", &Settings::SelectionTextColor},
    {"Set Quick Tips Window Colors:", "BText7", &Settings::QuickTipsColor,
     "EText4", &Settings::QuickTipsColorTo, "TText7", &Settings::QuickTipsTextColor},
    {"Set Button Colors:", "BText8", &Settings::ButtonColor,
     "EText5", &Settings::ButtonColorTo, "TText8", &Settings::ButtonTextColor},
    {"Set ThumbNail Background and Text Color:", "BText9", &Settings::ThumbnailColor,
     nullptr, nullptr, "TText9", &Settings::ThumbnailTextColor},
    {"Set ThumbNail Selected Background Color:", "BText10", &Settings::ThumbnailSelectedColor,
     nullptr, nullptr, "TText10", &Settings::ThumbnailSelectedTextColor},
};

// The stored form of a colour chosen in the colour dialog: red in the low byte.
TColor toWinColor(const QColor &colour)
{
    // Alpha is dropped. Example: red 255, green 128, blue 0 gives 0x0080FF.
    return TColor(colour.red() | colour.green() << 8 | colour.blue() << 16);
}

// The object name is what cell() matches on; a tooltip is set only when a hint is given.
QLineEdit *namedEdit(const char *name, const char *hint = nullptr)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    if (hint)
        edit->setToolTip(QLatin1String(hint));
    return edit;
}

QCheckBox *namedCheck(const char *name, const char *caption)
{
    auto *check = new QCheckBox(QLatin1String(caption));
    check->setObjectName(QLatin1String(name));
    return check;
}


} // namespace

// Builds the Edit menu, the three pages and the buttons, then binds the frame's commands.
// SetColors1 opens the dialog on the colours page; SetOptions1 and SelectStartPage1 open it on the
// options page. Settings are not read into the widgets until the dialog is shown.
TSetConf1::TSetConf1(KavimoFrame &frame, KavimoContext &context, Workspace &workspace, QWidget *parent)
    : QDialog(parent)
    , m_frame(frame)
    , m_context(context)
    , m_settings(context.settings)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("TSetConf1"));
    setWindowTitle(QStringLiteral("Set Kavimo Program Colors and Options"));

    auto *menus = new QMenuBar(this);
    QMenu *edit = menus->addMenu(QStringLiteral("&Edit"));
    const struct
    {
        const char *name;
        const char *caption;
        QKeySequence key;
        void (TSetConf1::*click)();
    } items[] = {
        {"Cut1", "C&ut", QKeySequence(Qt::CTRL | Qt::Key_X), &TSetConf1::Cut1Click},
        {"Copy1", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), &TSetConf1::Copy1Click},
        {"Paste1", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), &TSetConf1::Paste1Click},
    };
    for (const auto &item : items) {
        // Each action calls its member function on this dialog, which acts on whichever text field
        // has focus.
        QAction *action = edit->addAction(QLatin1String(item.caption), this, item.click);
        action->setObjectName(QLatin1String(item.name));
        action->setShortcut(item.key);
    }

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    ColorsPage = buildColorsPage();
    OptionsPage = buildOptionsPage();
    EMailPage = buildEMailPage();
    PageControl1->addTab(ColorsPage, QStringLiteral("Set Window Colors"));
    PageControl1->addTab(OptionsPage, QStringLiteral("Set Program Options"));
    PageControl1->addTab(EMailPage, QStringLiteral("Email Settings"));

    OKBtn1 = DialogButtons::make("OKBtn1", QStringLiteral("OK"), QStringLiteral("Set Program Colors and Options"));
    CancelBtn = DialogButtons::make("CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close Program Color and Option Setting Window"));
    HelpBtn = DialogButtons::make("HelpBtn", QStringLiteral("Help"), QStringLiteral("Set Program Colors and Options"));
    connect(OKBtn1, &QPushButton::clicked, this, &TSetConf1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &TSetConf1::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TSetConf1::HelpBtnClick);
    // F1 while the dialog has the focus; the frame's F1 stays the contents.
    new QShortcut(QKeySequence::HelpContents, this, this, &TSetConf1::HelpBtnClick, Qt::WidgetWithChildrenShortcut);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn1);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    // The dialog is at least 393 by 445, and larger if the layout asks for more; unlike the tips
    // window it stays resizable.
    resize(QSize(393, 445).expandedTo(sizeHint()));

    const auto bind = [this](const char *name, const char *page) {
        if (QAction *command = m_frame.action(QLatin1String(name))) {
            command->setEnabled(true);
            // page points to a string literal, so the captured pointer stays valid for as long as
            // the connection lives.
            connect(command, &QAction::triggered, this, [this, page] { showSettings(QLatin1String(page)); });
        }
    };
    bind("SetColors1", "C");
    bind("SetOptions1", "O");
    bind("SelectStartPage1", "O");
}

QWidget *TSetConf1::buildColorsPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    auto *heading = new QLabel(QStringLiteral("Start           End        Text"));
    QFont underlined = heading->font();
    underlined.setUnderline(true);
    heading->setFont(underlined);
    grid->addWidget(heading, 0, 1, 1, 3);
    // Every colour cell is a read-only 38 by 18 swatch that takes no focus, so only double-clicks,
    // caught by eventFilter, change it. Its member pointer is recorded in m_cells with a value of
    // 0 until FormShow fills it.
    const auto makeCell = [this](const char *name, Field field) {
        auto *edit = namedEdit(name, "Double Click to Set Color");
        edit->setReadOnly(true);
        edit->setFixedSize(38, 18);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->installEventFilter(this);
        m_cells.append({edit, field, 0});
        return edit;
    };
    int row = 1;
    for (const Row &line : Rows) {
        grid->addWidget(new QLabel(QLatin1String(line.label)), row, 0);
        grid->addWidget(makeCell(line.start, line.startField), row, 1);
        // No cell is made for a row without an end colour, so m_cells holds 25 entries: 10 start,
        // 5 end and 10 text.
        if (line.end)
            grid->addWidget(makeCell(line.end, line.endField), row, 2);
        grid->addWidget(makeCell(line.text, line.textField), row, 3);
        ++row;
    }
    // The empty stretching column keeps the swatches packed at the left.
    grid->setColumnStretch(4, 1);

    CHKBOLD = namedCheck("CHKBOLD", "Use Bold Type on Program Text");
    CHKGRID = namedCheck("CHKGRID", "Use Grid Lines on Favorites");
    Text7 = namedEdit("Text7", "Double Click to Set Font");
    Text7->setReadOnly(true);
    // Text7 shows a sample of the program font; a double-click opens the font dialog.
    Text7->installEventFilter(this);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addWidget(CHKBOLD);
    layout->addWidget(CHKGRID);
    layout->addWidget(Text7);
    layout->addStretch();
    return page;
}

QWidget *TSetConf1::buildOptionsPage()
{
    auto *page = new QWidget;
    Text1 = namedEdit("Text1");
    Text4 = namedEdit("Text4");
    Text5 = namedEdit("Text5");
    Text6 = namedEdit("Text6");
    Text2 = namedEdit("Text2");
    Text3 = namedEdit("Text3", "Double Click to Select a Picture");
    THeight1 = namedEdit("THeight1", "Enter ThumbNail Height");
    TWidth1 = namedEdit("TWidth1", "Enter ThumbNail Width");
    // All six fields get the filter. Text3 opens a picture chooser; the other five open the page
    // they hold on a double-click.
    for (QLineEdit *edit : {Text1, Text4, Text5, Text6, Text2, Text3})
        edit->installEventFilter(this);
    // Room for a size with a few decimals, such as "2.75".
    for (QLineEdit *edit : {THeight1, TWidth1})
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0.000000")) + 12);
    for (QLineEdit *edit : {Text1, Text4, Text5, Text6})
        edit->setToolTip(QStringLiteral("Double Click to View the Web Page"));
    CHKBTNS = namedCheck("CHKBTNS", "Display Web Page Buttons on Start Up.");
    CHKWINMAX = namedCheck("CHKWINMAX", "Show Web Page Windows Maximized");
    CHKSTARTTIPS = namedCheck("CHKSTARTTIPS", "Show Quick Tips when program starts.");
    CHKLASTWINS = namedCheck("CHKLASTWINS", "Open the windows of last time at start");
    CHKLASTWINS->setToolTip(QStringLiteral("Every start opens the windows open when Kavimo last ended, in place of the Start Up Web Pages"));

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Start Up Web Pages:")));
    for (QLineEdit *edit : {Text1, Text4, Text5, Text6})
        layout->addWidget(edit);
    layout->addWidget(CHKLASTWINS);
    layout->addWidget(new QLabel(QStringLiteral("Search Engine URL:")));
    layout->addWidget(Text2);
    layout->addWidget(new QLabel(QStringLiteral("Main Window Picture:")));
    layout->addWidget(Text3);
    auto *sizes = new QGridLayout;
    sizes->addWidget(new QLabel(QStringLiteral("Set ThumbNail Height:")), 0, 0);
    sizes->addWidget(THeight1, 0, 1);
    // Only the height row shows the range, but both sizes are checked against it on OK.
    sizes->addWidget(new QLabel(QStringLiteral(" 0.5 - 5.0 cm")), 0, 2);
    sizes->addWidget(new QLabel(QStringLiteral("Set ThumbNail Width:")), 1, 0);
    sizes->addWidget(TWidth1, 1, 1);
    sizes->setColumnStretch(3, 1);
    layout->addLayout(sizes);
    layout->addWidget(CHKBTNS);
    layout->addWidget(CHKWINMAX);
    layout->addWidget(CHKSTARTTIPS);
    layout->addStretch();
    return page;
}

QWidget *TSetConf1::buildEMailPage()
{
    auto *page = new QWidget;
    FREMail1 = namedEdit("FREMail1", "Enter From EMail Address");
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("From EMail Address:")));
    layout->addWidget(FREMail1);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("To EMail Address:")));
    auto *columns = new QGridLayout;
    // Ten To addresses, ToEMail1 to ToEMail10, laid out five to a column; for example, i = 7 goes
    // to row 2, column 1. Only the first field gets a tooltip.
    for (int i = 0; i < 10; ++i) {
        const QByteArray name = "ToEMail" + QByteArray::number(i + 1);
        QLineEdit *edit = namedEdit(name.constData(), i == 0 ? "Enter To EMail Address to Auto Fill" : nullptr);
        ToEMail << edit;
        columns->addWidget(edit, i % 5, i / 5);
    }
    layout->addLayout(columns);
    layout->addStretch();
    return page;
}

// Searches m_cells in order for the name; returns null when no cell has it.
QLineEdit *TSetConf1::cell(const QString &name) const
{
    for (const Cell &c : m_cells) {
        if (c.edit->objectName() == name)
            return c.edit;
    }
    return nullptr;
}

// The colours page opens application-modal, the options page non-modal. If the dialog is already
// showing with the same modality, it only switches page and comes to the front; FormShow does not
// run, so unsaved edits stay. Otherwise the dialog is hidden and shown again, because modality
// only takes effect on show, and the new show reloads every field from Settings.
void TSetConf1::showSettings(const QString &page)
{
    m_page = page;
    const bool wait = page == QLatin1String("C");
    if (isVisible()) {
        if (isModal() == wait) {
            selectPage();
            raise();
            activateWindow();
            return;
        }
        hide(); // the way it is shown changes
    }
    // Shown modally without a loop of its own: the frame waits while the program runs on.
    setWindowModality(wait ? Qt::ApplicationModal : Qt::NonModal);
    show();
    raise();
    activateWindow();
}

void TSetConf1::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TSetConf1::FormShow()
{
    const Settings &G = m_settings;
    for (Cell &c : m_cells) {
        // Each cell's working value starts from its setting, so Cancel throws away only these
        // copies.
        c.value = G.*c.field;
        paintCell(c);
    }
    CHKBOLD->setChecked(G.BoldText);
    CHKGRID->setChecked(G.FavoritesGridLines);
    paintFontSample();
    Text1->setText(G.StartPage1);
    Text4->setText(G.StartPage2);
    Text5->setText(G.StartPage3);
    Text6->setText(G.StartPage4);
    Text2->setText(G.SearchPage);
    Text3->setText(G.MainWindowPicture);
    THeight1->setText(sizeText(G.ThumbnailHeightCm));
    TWidth1->setText(sizeText(G.ThumbnailWidthCm));
    // Cursor at 0 so long addresses show their beginning.
    for (QLineEdit *edit : {Text1, Text4, Text5, Text6, Text2, Text3, THeight1, TWidth1})
        edit->setCursorPosition(0);
    CHKBTNS->setChecked(G.ShowButtonsAtStart);
    CHKWINMAX->setChecked(G.MaximizeWindows);
    CHKSTARTTIPS->setChecked(G.ShowTipsAtStart);
    // The restore option is read through boolOption, with false as the default when it has never
    // been set.
    CHKLASTWINS->setChecked(G.boolOption(SessionFile::RestoreOption, false));
    FREMail1->setText(G.FromAddress);
    for (int i = 0; i < ToEMail.size(); ++i)
        ToEMail[i]->setText(G.ToAddress[i]);
    // A page other than "C" or "O" leaves the current tab as it is.
    selectPage();
    InitColors();
}

void TSetConf1::selectPage()
{
    if (m_page == QLatin1String("C"))
        PageControl1->setCurrentWidget(ColorsPage);
    else if (m_page == QLatin1String("O"))
        PageControl1->setCurrentWidget(OptionsPage);
}

void TSetConf1::InitColors()
{
    ColourScheme::paintDialog(*this, m_settings);
}

void TSetConf1::paintCell(const Cell &c)
{
    // A default Settings serves as scratch, so ColourScheme::css can convert the working value
    // through the same member pointer without touching the real settings.
    Settings shown;
    shown.*c.field = c.value;
    c.edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid #808080; }")
                              .arg(ColourScheme::css(shown, c.field)));
}

void TSetConf1::paintFontSample()
{
    // The sample uses the program font at normal weight, whatever the bold option, in FontColor.
    Text7->setText(m_settings.FontName);
    Text7->setFont(ColourScheme::programFont(m_settings, false));
    Text7->setStyleSheet(QStringLiteral("QLineEdit { color: %1; font-weight: normal; }")
                             .arg(ColourScheme::css(m_settings, &Settings::FontColor)));
}

// Only double-clicks on the watched fields are taken, and they are consumed; every other event
// goes on to the base class. Cells are checked first, by searching m_cells.
bool TSetConf1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (Cell &c : m_cells) {
            if (c.edit == watched) {
                CellDblClick(c);
                return true;
            }
        }
        if (watched == Text7) {
            Text7DblClick();
            return true;
        }
        if (watched == Text3) {
            Text3DblClick();
            return true;
        }
        if (watched == Text2 || watched == Text1 || watched == Text4 || watched == Text5 || watched == Text6) {
            // The page of the edit clicked, as it reads now.
            const QString page = static_cast<QLineEdit *>(watched)->text();
            // A blank field opens nothing, but the click is still consumed.
            if (!page.trimmed().isEmpty())
                m_frame.OpenWebPage(page);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSetConf1::CellDblClick(Cell &c)
{
    Settings shown;
    shown.*c.field = c.value;
    // The colour dialog starts at the cell's working value. An invalid colour back from it means
    // Cancel and leaves the cell as it was; a chosen colour lives only in the cell until OK.
    const QColor chosen = m_context.prompter.chooseColor(ColourScheme::colour(shown, c.field));
    if (!chosen.isValid())
        return;
    c.value = toWinColor(chosen);
    paintCell(c);
}

void TSetConf1::Text7DblClick()
{
    QFont font = ColourScheme::programFont(m_settings, false);
    if (!m_context.prompter.chooseFont(font))
        return;
    // The font dialog has its own OK and Cancel, so a font chosen there is confirmed and
    // kept at once; Cancel on this dialog does not take it back.
    m_settings.FontName = font.family();
    // A font sized in pixels reports a point size of -1, so the stored size is kept.
    if (font.pointSize() > 0)
        m_settings.FontSize = font.pointSize();
    paintFontSample();
}

void TSetConf1::Text3DblClick()
{
    // An empty path, from a cancelled chooser, changes nothing. A chosen path goes straight into
    // Settings, so Cancel does not undo it, though the picture is only shown on OK.
    const QString path = m_context.prompter.openFileName(
        QString(), QStringLiteral("JPeg Files (*.jpg *.jpeg);;Meta Files (*.wmf *.emf);;Bitmap Files (*.Bmp)"),
        QStringLiteral("Select Photo for Main Window"));
    if (path.isEmpty())
        return;
    m_settings.MainWindowPicture = path;
    Text3->setText(path);
}

// Fifteen significant digits in 'g' form drop trailing zeros: 2.5 shows as "2.5", 3 as "3".
QString TSetConf1::sizeText(double centimetres)
{
    // Shown as a person writes it ("2.5"); Options.INI keeps its own 23-character form.
    return QLocale::c().toString(centimetres, 'g', 15);
}

// The C locale is tried first, so "2.5" always parses; then the system locale, so "2,5" parses
// where a comma is the decimal mark. Text that does not parse, or a value out of range or not
// finite such as "0.4", is refused. The user is told, the field goes back to the current size, and
// the options page comes up with the field selected; false stops OK.
bool TSetConf1::readThumbnailSize(QLineEdit *edit, const QString &what, double current, double &size)
{
    bool ok = false;
    const QString text = edit->text().trimmed();
    size = QLocale::c().toDouble(text, &ok);
    if (!ok)
        size = QLocale::system().toDouble(text, &ok);
    // A size of nothing would leave the thumbnails no room, and divide by it.
    if (ok && std::isfinite(size) && size >= 0.5 && size <= 5.0)
        return true;
    m_context.prompter.information(QStringLiteral("The ThumbNail %1 must be a number from 0.5 to 5.0 cm."
                                                  " It stays %2 cm.")
                                       .arg(what, sizeText(current)));
    edit->setText(sizeText(current));
    PageControl1->setCurrentWidget(OptionsPage);
    edit->setFocus();
    edit->selectAll();
    return false;
}

void TSetConf1::OKBtn1Click()
{
    Settings &G = m_settings;
    double height = 0.0;
    double width = 0.0;
    // Both sizes are checked before anything is written, so a bad size leaves Settings untouched.
    // The width is only checked once the height passes.
    if (!readThumbnailSize(THeight1, QStringLiteral("Height"), G.ThumbnailHeightCm, height)
        || !readThumbnailSize(TWidth1, QStringLiteral("Width"), G.ThumbnailWidthCm, width))
        return;

    for (const Cell &c : m_cells)
        G.*c.field = c.value;
    // The program font colour has no cell of its own; it always follows the list box text colour.
    G.FontColor = G.ListBoxTextColor;

    G.StartPage1 = Text1->text();
    G.StartPage2 = Text4->text();
    G.StartPage3 = Text5->text();
    G.StartPage4 = Text6->text();
    G.SearchPage = Text2->text();
    G.MainWindowPicture = Text3->text();
    G.FromAddress = FREMail1->text();
    for (int i = 0; i < ToEMail.size(); ++i)
        G.ToAddress[i] = ToEMail[i]->text();
    G.BoldText = CHKBOLD->isChecked();
    G.FavoritesGridLines = CHKGRID->isChecked();
    G.ShowButtonsAtStart = CHKBTNS->isChecked();
    G.MaximizeWindows = CHKWINMAX->isChecked();
    G.ShowTipsAtStart = CHKSTARTTIPS->isChecked();
    // Kept in the program's own file: Options.INI has no line for it.
    if (CHKLASTWINS->isChecked() != G.boolOption(SessionFile::RestoreOption, false))
        G.setOption(SessionFile::RestoreOption, CHKLASTWINS->isChecked());
    // The picture is shown at once; an empty path brings back the plain background.
    SchemePainter::ShowMainWindowPicture(m_workspace, G.MainWindowPicture);
    G.ThumbnailHeightCm = height;
    G.ThumbnailWidthCm = width;

    // notifyChanged comes after every field is written, so listeners see one complete set. A
    // failed save is reported, but the dialog still closes with the new settings in memory.
    G.notifyChanged();
    QString error;
    if (!G.SaveColors(&error))
        m_context.prompter.error(QStringLiteral("The colors could not be saved: ") + error);
    accept();
}

void TSetConf1::HelpBtnClick()
{
    // Any tab but the colours page, the email page included, gets the options help.
    m_frame.ShowHelpPage(PageControl1->currentWidget() == ColorsPage ? QStringLiteral("set_kavimo_colors.htm")
                                                                     : QStringLiteral("set_kavimo_option.htm"));
}

QLineEdit *TSetConf1::editWithFocus() const
{
    // Only the six text fields listed here count; with focus anywhere else, null is passed to
    // runFieldCommand.
    QWidget *focus = QApplication::focusWidget();
    for (QLineEdit *edit : {Text1, Text2, Text3, Text4, Text5, Text6}) {
        if (edit == focus)
            return edit;
    }
    return nullptr;
}

// Cut and Copy take the whole field: each holds one web address or picture path, which is
// only of use whole, and the field stays selected so a Paste then puts another in its place.
void TSetConf1::Cut1Click()
{
    runFieldCommand(editWithFocus(), FieldCommand::Cut, FieldScope::WholeField);
}

void TSetConf1::Copy1Click()
{
    runFieldCommand(editWithFocus(), FieldCommand::Copy, FieldScope::WholeField);
}

void TSetConf1::Paste1Click()
{
    // Paste uses runFieldCommand's default scope, unlike Cut and Copy.
    runFieldCommand(editWithFocus(), FieldCommand::Paste);
}
