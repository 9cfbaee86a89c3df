// The address book window over a temporary program folder, with a combo box standing in
// for the mail window's To field: adding, the duplicates it refuses, what a click, a
// double click and "Select" put where, deleting, and a save that fails.

#include "FakeFrame.h"
#include "FileBytes.h"
#include "ScriptedPrompter.h"
#include "TestMain.h"
#include "settings/store/Settings.h"
#include "common/ProgramPaths.h"
#include "mail/TMailAddr1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Each test gets a fresh TMailAddr1 built in init over an emptied temporary folder, with an
// editable combo box handed in as its To field. The window is reached only through the object
// names its children carry.
class tst_TMailAddr1 : public QObject
{
    Q_OBJECT

private:
    // init deletes and recreates this folder before every test, so a book written by one test is
    // never read by the next.
    QTemporaryDir m_dir;
    std::unique_ptr<ProgramPaths> m_paths;
    Settings m_settings;
    // Records the informations, errors and questions the window raises, and supplies the answer a
    // question gets. init replaces it, so recorded messages start empty in each test.
    ScriptedPrompter m_prompter;
    // helpPages collects each help page the window asks the frame to open; init clears it.
    FakeFrame m_frame;
    // Built with references to m_frame, m_settings, m_prompter and *m_paths, so those must outlive
    // it; cleanup destroys it first.
    std::unique_ptr<TMailAddr1> m_window;
    // Owned by the test and not by the window, so a test can destroy it to play a mail window
    // closing.
    std::unique_ptr<QComboBox> m_to;

    // The one file the window reads its entries from and saves them to.
    QString bookPath() const { return m_dir.filePath(QStringLiteral("MailAddr.MLS")); }

    // Each lookup goes by object name and yields null when no child has that name; the tests use
    // the result without checking.
    QLineEdit *nameField() const { return m_window->findChild<QLineEdit *>(QStringLiteral("NameField")); }
    QLineEdit *addressField() const { return m_window->findChild<QLineEdit *>(QStringLiteral("AddressField")); }
    QLabel *nameLabel() const { return m_window->findChild<QLabel *>(QStringLiteral("NameLabel")); }
    QLabel *addressLabel() const { return m_window->findChild<QLabel *>(QStringLiteral("AddressLabel")); }
    QListView *addressList() const { return m_window->findChild<QListView *>(QStringLiteral("AddressList")); }
    QPushButton *okButton() const { return m_window->findChild<QPushButton *>(QStringLiteral("OKButton")); }
    QPushButton *selectButton() const { return m_window->findChild<QPushButton *>(QStringLiteral("SelectButton")); }
    QPushButton *cancelButton() const { return m_window->findChild<QPushButton *>(QStringLiteral("CancelButton")); }
    QPushButton *helpButton() const { return m_window->findChild<QPushButton *>(QStringLiteral("HelpButton")); }
    QAction *editAction(const char *name) const { return m_window->findChild<QAction *>(QLatin1String(name)); }

    // The book is written before show because the window reads it at each show, as
    // theBookIsReadAgainAtEveryShow checks.
    void showWith(const QByteArray &book)
    {
        QVERIFY(writeBytes(bookPath(), book));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    QStringList listed() const
    {
        QStringList rows;
        const QAbstractItemModel *model = addressList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row, 0).data().toString();
        return rows;
    }

    // Only the drop-down items; the edit text the window appends to is read separately through
    // currentText.
    QStringList toItems() const
    {
        QStringList items;
        for (int i = 0; i < m_to->count(); ++i)
            items << m_to->itemText(i);
        return items;
    }

    // Viewport coordinates of the row's centre, where the mouse is pressed; the window must be
    // shown so that rows are laid out.
    QPoint rowCentre(int row) const
    {
        return addressList()->visualRect(addressList()->model()->index(row, 0)).center();
    }

    // As the desktop delivers one: a click, then the double click.
    void doubleClick(int row)
    {
        QTest::mouseClick(addressList()->viewport(), Qt::LeftButton, {}, rowCentre(row));
        QTest::mouseDClick(addressList()->viewport(), Qt::LeftButton, {}, rowCentre(row));
    }

    // The OK click both adds the entry and saves the book, so each call can leave the file on disk
    // changed.
    void add(const QString &name, const QString &address)
    {
        nameField()->setText(name);
        addressField()->setText(address);
        QTest::mouseClick(okButton(), Qt::LeftButton);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // removeRecursively deletes the folder itself along with its contents, so it is made again
        // at the same path.
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path()));
        m_paths = std::make_unique<ProgramPaths>(m_dir.path());
        // Only the KeptSettings part is reset, by assigning a default one through a base
        // reference; the colours are then put back to their defaults.
        static_cast<KeptSettings &>(m_settings) = KeptSettings();
        m_settings.SetDefaultColors();
        m_prompter = ScriptedPrompter();
        m_frame.helpPages.clear();
        // The window is created before it gets any To field; setToField then hands it the new
        // combo box.
        m_window = std::make_unique<TMailAddr1>(m_frame, m_settings, m_prompter, *m_paths);
        m_to = std::make_unique<QComboBox>();
        m_to->setEditable(true);
        m_window->setToField(m_to.get());
    }

    // The window goes before the combo box it was given, so it never outlives the To field it
    // points at within a test.
    void cleanup()
    {
        m_window.reset();
        m_to.reset();
    }

    void theWindowIsLaidOutWithItsTexts()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("EMail Address Book"));
        QCOMPARE(nameField()->toolTip(), QStringLiteral("Enter EMail Address Name"));
        QCOMPARE(addressField()->toolTip(), QStringLiteral("Enter EMail Address"));
        QCOMPARE(nameField()->maxLength(), 250);
        QCOMPARE(addressField()->maxLength(), 250);
        QCOMPARE(addressLabel()->text(), QStringLiteral("EMail Address"));
        QCOMPARE(addressList()->toolTip(), QStringLiteral("EMail Addresses - Double Click to Select"));
        QCOMPARE(okButton()->text(), QStringLiteral("OK"));
        QCOMPARE(okButton()->toolTip(), QStringLiteral("Add ro EMail Address Book"));
        QCOMPARE(selectButton()->text(), QStringLiteral("Select"));
        QCOMPARE(cancelButton()->text(), QStringLiteral("Cancel"));
        QCOMPARE(cancelButton()->toolTip(), QStringLiteral("Close EMail Address Book"));
        QCOMPARE(helpButton()->text(), QStringLiteral("Help"));
        QCOMPARE(helpButton()->toolTip(), QStringLiteral("Help with EMail Address Book"));
        // The fields sit side by side, the list under them, the buttons under the list.
        QVERIFY(addressField()->x() > nameField()->x() + nameField()->width() - 1);
        QCOMPARE(addressField()->y(), nameField()->y());
        QVERIFY(addressLabel()->y() < addressField()->y());
        QVERIFY(addressList()->y() > nameField()->y());
        // The -1 allows edges that touch: a list at y 40 with height 200 ends at 239, so a button
        // at y 240 passes. The same holds for the two fields side by side.
        QVERIFY(okButton()->y() > addressList()->y() + addressList()->height() - 1);

        QTest::mouseClick(helpButton(), Qt::LeftButton);
        QCOMPARE(m_frame.helpPages, QStringList{QStringLiteral("E-Mail Address List.htm")});
        // Cancel only hides the window; the object stays alive and is checked afterwards.
        QTest::mouseClick(cancelButton(), Qt::LeftButton);
        QVERIFY(!m_window->isVisible());
    }

    void theFirstOKCreatesTheBookAndDuplicatesAreRefused()
    {
        m_window->show();
        QVERIFY(listed().isEmpty());
        QVERIFY(!QFile::exists(bookPath()));

        // Empty fields are still accepted and are stored as name, " | ", address and CRLF, which
        // gives " | " with CRLF.
        add(QString(), QString());
        QCOMPARE(listed(), QStringList{QStringLiteral(" | ")});
        QCOMPARE(readBytes(bookPath()), QByteArray(" | \r\n"));
        // Adding an identical entry a second time leaves the list at one row.
        add(QString(), QString());
        QCOMPARE(listed(), QStringList{QStringLiteral(" | ")});

        add(QStringLiteral("Ann Lee"), QStringLiteral("ann@example.org"));
        // The same entry in other letter case adds nothing, but the book is still written.
        QVERIFY(QFile::remove(bookPath()));
        add(QStringLiteral("ANN LEE"), QStringLiteral("Ann@Example.Org"));
        // Entries keep the order they were added in, and a refused duplicate keeps the first
        // spelling.
        QCOMPARE(listed(), (QStringList{QStringLiteral(" | "), QStringLiteral("Ann Lee | ann@example.org")}));
        QCOMPARE(readBytes(bookPath()), QByteArray(" | \r\nAnn Lee | ann@example.org\r\n"));
        // The same address under another name is another entry.
        add(QStringLiteral("Annie"), QStringLiteral("ann@example.org"));
        // Name and address are compared together: "Annie" with Ann's address makes a third row.
        QCOMPARE(listed().size(), 3);
        // Duplicates are refused without any error message.
        QVERIFY(m_prompter.errors.isEmpty());
    }

    void anEntryThatWouldNotReadBackIsRefused()
    {
        m_window->show();
        // A name containing "|" would be split differently when the book is read back, so the
        // window refuses it with an information that quotes the character.
        add(QStringLiteral("Ann | Lee"), QStringLiteral("ann@example.org"));
        QCOMPARE(m_prompter.informations.size(), 1);
        QVERIFY(m_prompter.informations.at(0).contains(QLatin1String("\"|\"")));
        QVERIFY(listed().isEmpty());
        QVERIFY(!QFile::exists(bookPath()));
    }

    void aFailedSaveIsToldWithItsReason()
    {
        // A folder placed at the book's path makes the save fail.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("MailAddr.MLS")));
        m_window->show();
        add(QStringLiteral("Ann"), QStringLiteral("ann@example.org"));
        QCOMPARE(m_prompter.errors.size(), 1);
        // The message carries the path in native separators; the whole message is printed if the
        // check fails.
        QVERIFY2(m_prompter.errors.at(0).startsWith(QLatin1String("The EMail Address Book could not be saved: "))
                     && m_prompter.errors.at(0).contains(QDir::toNativeSeparators(bookPath())),
                 qPrintable(m_prompter.errors.at(0)));
        // The entry stays in the window until the book is read again.
        QCOMPARE(listed(), QStringList{QStringLiteral("Ann | ann@example.org")});
        QVERIFY(QFileInfo(bookPath()).isDir());
    }

    void theBookIsReadAgainAtEveryShow()
    {
        showWith("Ann | ann@example.org\r\n");
        QCOMPARE(listed(), QStringList{QStringLiteral("Ann | ann@example.org")});
        // The window is hidden and the file is rewritten behind it.
        m_window->hide();
        QVERIFY(writeBytes(bookPath(), "Bob | bob@example.org\r\nCarl | carl@example.org\r\n"));
        m_window->show();
        // The second show replaces the list with the file's rows; Ann does not stay.
        QCOMPARE(listed(), (QStringList{QStringLiteral("Bob | bob@example.org"), QStringLiteral("Carl | carl@example.org")}));
    }

    void aClickFillsTheFields_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::newRow("name and address") << QByteArray("Ann Lee | ann@example.org") << "Ann Lee" << "ann@example.org";
        QTest::newRow("no name") << QByteArray(" | ann@example.org") << "" << "ann@example.org";
        QTest::newRow("untrimmed") << QByteArray(" Ann  |  ann@example.org ") << " Ann " << " ann@example.org ";
        // A line with no separator is read as an address with an empty name.
        QTest::newRow("written by hand") << QByteArray("ann@example.org") << "" << "ann@example.org";
    }

    void aClickFillsTheFields()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, name);
        QFETCH(QString, address);
        // The entry under test is row 1, under Bob, so that Key_Up afterwards has a row to move
        // to.
        showWith("Bob | bob@example.org\r\n" + entry + "\r\n");
        // Whatever is typed in the fields is overwritten by the row that is clicked.
        nameField()->setText(QStringLiteral("typed"));
        QTest::mouseClick(addressList()->viewport(), Qt::LeftButton, {}, rowCentre(1));
        QCOMPARE(nameField()->text(), name);
        QCOMPARE(addressField()->text(), address);
        // The fields follow the current row when it is moved with the keyboard, not only when it
        // is clicked.
        QTest::keyClick(addressList(), Qt::Key_Up);
        QCOMPARE(nameField()->text(), QStringLiteral("Bob"));
        QCOMPARE(addressField()->text(), QStringLiteral("bob@example.org"));
    }

    void aDoubleClickAddsTheAddressEvenWhenPresent()
    {
        // The trailing space after Ann's address does not reach the To text, so the address is
        // trimmed on the way.
        showWith("Ann | ann@example.org \r\nBob | bob@example.org\r\n");
        doubleClick(0);
        QCOMPARE(m_to->currentText(), QStringLiteral("ann@example.org"));
        doubleClick(1);
        // Each later address is appended after ";" with no space, and an address already present
        // is appended again.
        QCOMPARE(m_to->currentText(), QStringLiteral("ann@example.org;bob@example.org"));
        doubleClick(0);
        QCOMPARE(m_to->currentText(), QStringLiteral("ann@example.org;bob@example.org;ann@example.org"));
        // The drop-down list is left alone.
        QCOMPARE(m_to->count(), 0);

        // A To text of blanks only counts as empty, so it is replaced and not appended to.
        m_to->setEditText(QStringLiteral("  "));
        // Called directly with the row index, the same as a double click on row 1.
        m_window->ListBox1DblClick(1);
        QCOMPARE(m_to->currentText(), QStringLiteral("bob@example.org"));
    }

    void selectAddsOnlyWhatIsNotThere_data()
    {
        QTest::addColumn<QString>("toText");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("newToText");
        QTest::addColumn<QStringList>("newItems");
        QTest::newRow("new to both") << "ann@x" << QStringList{"ann@x"} << "bob@x" << "ann@x;bob@x"
                                     << QStringList{"ann@x", "bob@x"};
        QTest::newRow("empty To") << "" << QStringList{} << "bob@x" << "bob@x" << QStringList{"bob@x"};
        QTest::newRow("blank To") << "   " << QStringList{} << "bob@x" << "bob@x" << QStringList{"bob@x"};
        // The To text is compared without regard to letter case, so BOB@X already covers bob@x and
        // nothing changes.
        QTest::newRow("in To in other case") << "ann@x;BOB@X" << QStringList{} << "bob@x" << "ann@x;BOB@X"
                                             << QStringList{};
        // The address is appended to the To text, but an item already in the drop-down is not
        // added again.
        QTest::newRow("in the list, not in To") << "ann@x" << QStringList{"bob@x"} << "bob@x" << "ann@x;bob@x"
                                                << QStringList{"bob@x"};
        // The drop-down check does match letter case, so bob@x is added beside BOB@X.
        QTest::newRow("in the list in other case") << "ann@x" << QStringList{"BOB@X"} << "bob@x" << "ann@x;bob@x"
                                                   << QStringList{"BOB@X", "bob@x"};
        // An empty address field leaves both the text and the items untouched.
        QTest::newRow("empty address") << "ann@x" << QStringList{} << "" << "ann@x" << QStringList{};
    }

    void selectAddsOnlyWhatIsNotThere()
    {
        QFETCH(QString, toText);
        QFETCH(QStringList, items);
        QFETCH(QString, address);
        QFETCH(QString, newToText);
        QFETCH(QStringList, newItems);
        // Items go in before the edit text because adding to an empty editable combo box makes the
        // first item current and overwrites the text.
        m_to->addItems(items);
        m_to->setEditText(toText);
        m_window->show();
        addressField()->setText(address);
        QTest::mouseClick(selectButton(), Qt::LeftButton);
        QCOMPARE(m_to->currentText(), newToText);
        QCOMPARE(toItems(), newItems);
    }

    void withoutAMailWindowNothingIsPutAnywhere()
    {
        showWith("Ann | ann@example.org\r\n");
        QVERIFY(selectButton()->isEnabled());
        // The mail window closes, and its To box goes with it.
        m_to.reset();
        QVERIFY(!m_window->toField());
        QVERIFY(!selectButton()->isEnabled());
        // With no To field, a double click only raises an information.
        doubleClick(0);
        QCOMPARE(m_prompter.informations.size(), 1);
        // The next mail window hands its own.
        m_to = std::make_unique<QComboBox>();
        m_to->setEditable(true);
        // A new combo box handed in enables Select again.
        m_window->setToField(m_to.get());
        QVERIFY(selectButton()->isEnabled());
    }

    void deleteAsksThenRemovesAndSaves()
    {
        showWith("Ann | ann@example.org\r\nBob | bob@example.org\r\nCarl | carl@example.org\r\n");
        // Delete acts on the current row of the focused list.
        addressList()->setFocus();
        addressList()->setCurrentIndex(addressList()->model()->index(1, 0));
        // With "no" as the answer, the question is asked but the three rows stay.
        m_prompter.answer = false;
        QTest::keyClick(addressList(), Qt::Key_Delete);
        // The question quotes the row's whole text.
        QCOMPARE(m_prompter.questions, QStringList{QStringLiteral("Do You want to Delete the EMail Address - Bob | bob@example.org?")});
        QCOMPARE(listed().size(), 3);
        m_prompter.answer = true;
        QTest::keyClick(addressList(), Qt::Key_Delete);
        QCOMPARE(listed(), (QStringList{QStringLiteral("Ann | ann@example.org"), QStringLiteral("Carl | carl@example.org")}));
        // The removal is saved at once, without the rest of the file changing.
        QCOMPARE(readBytes(bookPath()), QByteArray("Ann | ann@example.org\r\nCarl | carl@example.org\r\n"));
    }

    void addFromTheMailWindowShowsTheBookWithTheAddress()
    {
        QVERIFY(writeBytes(bookPath(), "Ann | ann@example.org\r\n"));
        // The book is read as at any show, and the given address is put in the address field; the
        // name is left for the user to type.
        m_window->showWithAddress(QStringLiteral("sender@example.org"));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCOMPARE(listed().size(), 1);
        QCOMPARE(addressField()->text(), QStringLiteral("sender@example.org"));
        nameField()->setText(QStringLiteral("Sender"));
        QTest::mouseClick(okButton(), Qt::LeftButton);
        // OK appends the new entry after those already in the book.
        QCOMPARE(readBytes(bookPath()), QByteArray("Ann | ann@example.org\r\nSender | sender@example.org\r\n"));
    }

    void theMenuCopiesCutsAndPastesInTheFocusedField()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The window is made active so that setFocus can land. QTRY_VERIFY then waits, because
        // focus arrives through events.
        m_window->activateWindow();
        nameField()->setText(QStringLiteral("Ann Lee"));
        nameField()->setFocus();
        QTRY_VERIFY(nameField()->hasFocus());
        // Selects the first three characters, "Ann".
        nameField()->setSelection(0, 3);
        editAction("CopyAction")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Ann"));
        // Cut removes the selection that was just copied, leaving " Lee".
        editAction("CutAction")->trigger();
        QCOMPARE(nameField()->text(), QStringLiteral(" Lee"));
        addressField()->setFocus();
        QTRY_VERIFY(addressField()->hasFocus());
        editAction("PasteAction")->trigger();
        QCOMPARE(addressField()->text(), QStringLiteral("Ann"));
        // Paste went only into the address field, which had focus; the name field is unchanged.
        QCOMPARE(nameField()->text(), QStringLiteral(" Lee"));
    }
};

KAVIMO_TEST_MAIN(tst_TMailAddr1)
#include "tst_TMailAddr1.moc"
