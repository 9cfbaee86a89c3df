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

class tst_TMailAddr1 : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ProgramPaths> m_paths;
    Settings m_settings;
    ScriptedPrompter m_prompter;
    FakeFrame m_frame;
    std::unique_ptr<TMailAddr1> m_window;
    std::unique_ptr<QComboBox> m_to;

    QString bookPath() const { return m_dir.filePath(QStringLiteral("MailAddr.MLS")); }

    void showWith(const QByteArray &book)
    {
        QVERIFY(writeBytes(bookPath(), book));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    QStringList listed() const
    {
        QStringList rows;
        const QAbstractItemModel *model = m_window->ListBox1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row, 0).data().toString();
        return rows;
    }

    QStringList toItems() const
    {
        QStringList items;
        for (int i = 0; i < m_to->count(); ++i)
            items << m_to->itemText(i);
        return items;
    }

    QPoint rowCentre(int row) const
    {
        return m_window->ListBox1->visualRect(m_window->ListBox1->model()->index(row, 0)).center();
    }

    // As the desktop delivers one: a click, then the double click.
    void doubleClick(int row)
    {
        QTest::mouseClick(m_window->ListBox1->viewport(), Qt::LeftButton, {}, rowCentre(row));
        QTest::mouseDClick(m_window->ListBox1->viewport(), Qt::LeftButton, {}, rowCentre(row));
    }

    void add(const QString &name, const QString &address)
    {
        m_window->Text1->setText(name);
        m_window->Text2->setText(address);
        QTest::mouseClick(m_window->OKBtn, Qt::LeftButton);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path()));
        m_paths = std::make_unique<ProgramPaths>(m_dir.path());
        static_cast<KeptSettings &>(m_settings) = KeptSettings();
        m_settings.SetDefaultColors();
        m_prompter = ScriptedPrompter();
        m_frame.helpPages.clear();
        m_window = std::make_unique<TMailAddr1>(m_frame, m_settings, m_prompter, *m_paths);
        m_to = std::make_unique<QComboBox>();
        m_to->setEditable(true);
        m_window->setToField(m_to.get());
    }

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
        QCOMPARE(m_window->Text1->toolTip(), QStringLiteral("Enter EMail Address Name"));
        QCOMPARE(m_window->Text2->toolTip(), QStringLiteral("Enter EMail Address"));
        QCOMPARE(m_window->Text1->maxLength(), 250);
        QCOMPARE(m_window->Text2->maxLength(), 250);
        QCOMPARE(m_window->Label2->text(), QStringLiteral("EMail Address"));
        QCOMPARE(m_window->ListBox1->toolTip(), QStringLiteral("EMail Addresses - Double Click to Select"));
        QCOMPARE(m_window->OKBtn->text(), QStringLiteral("OK"));
        QCOMPARE(m_window->OKBtn->toolTip(), QStringLiteral("Add ro EMail Address Book"));
        QCOMPARE(m_window->SelectBtn->text(), QStringLiteral("Select"));
        QCOMPARE(m_window->CancelBtn->text(), QStringLiteral("Cancel"));
        QCOMPARE(m_window->CancelBtn->toolTip(), QStringLiteral("Close EMail Address Book"));
        QCOMPARE(m_window->HelpBtn->text(), QStringLiteral("Help"));
        QCOMPARE(m_window->HelpBtn->toolTip(), QStringLiteral("Help with EMail Address Book"));
        // The fields sit side by side, the list under them, the buttons under the list.
        QVERIFY(m_window->Text2->x() > m_window->Text1->x() + m_window->Text1->width() - 1);
        QCOMPARE(m_window->Text2->y(), m_window->Text1->y());
        QVERIFY(m_window->Label2->y() < m_window->Text2->y());
        QVERIFY(m_window->ListBox1->y() > m_window->Text1->y());
        QVERIFY(m_window->OKBtn->y() > m_window->ListBox1->y() + m_window->ListBox1->height() - 1);

        QTest::mouseClick(m_window->HelpBtn, Qt::LeftButton);
        QCOMPARE(m_frame.helpPages, QStringList{QStringLiteral("E-Mail Address List.htm")});
        QTest::mouseClick(m_window->CancelBtn, Qt::LeftButton);
        QVERIFY(!m_window->isVisible());
    }

    void theFirstOKCreatesTheBookAndDuplicatesAreRefused()
    {
        m_window->show();
        QVERIFY(listed().isEmpty());
        QVERIFY(!QFile::exists(bookPath()));

        add(QString(), QString());
        QCOMPARE(listed(), QStringList{QStringLiteral(" | ")});
        QCOMPARE(readBytes(bookPath()), QByteArray(" | \r\n"));
        add(QString(), QString());
        QCOMPARE(listed(), QStringList{QStringLiteral(" | ")});

        add(QStringLiteral("Ann Lee"), QStringLiteral("ann@example.org"));
        // The same entry in other letter case adds nothing, but the book is still written.
        QVERIFY(QFile::remove(bookPath()));
        add(QStringLiteral("ANN LEE"), QStringLiteral("Ann@Example.Org"));
        QCOMPARE(listed(), (QStringList{QStringLiteral(" | "), QStringLiteral("Ann Lee | ann@example.org")}));
        QCOMPARE(readBytes(bookPath()), QByteArray(" | \r\nAnn Lee | ann@example.org\r\n"));
        // The same address under another name is another entry.
        add(QStringLiteral("Annie"), QStringLiteral("ann@example.org"));
        QCOMPARE(listed().size(), 3);
        QVERIFY(m_prompter.errors.isEmpty());
    }

    void anEntryThatWouldNotReadBackIsRefused()
    {
        m_window->show();
        add(QStringLiteral("Ann | Lee"), QStringLiteral("ann@example.org"));
        QCOMPARE(m_prompter.informations.size(), 1);
        QVERIFY(m_prompter.informations.at(0).contains(QLatin1String("\"|\"")));
        QVERIFY(listed().isEmpty());
        QVERIFY(!QFile::exists(bookPath()));
    }

    void aFailedSaveIsToldWithItsReason()
    {
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("MailAddr.MLS")));
        m_window->show();
        add(QStringLiteral("Ann"), QStringLiteral("ann@example.org"));
        QCOMPARE(m_prompter.errors.size(), 1);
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
        m_window->hide();
        QVERIFY(writeBytes(bookPath(), "Bob | bob@example.org\r\nCarl | carl@example.org\r\n"));
        m_window->show();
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
        QTest::newRow("written by hand") << QByteArray("ann@example.org") << "" << "ann@example.org";
    }

    void aClickFillsTheFields()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, name);
        QFETCH(QString, address);
        showWith("Bob | bob@example.org\r\n" + entry + "\r\n");
        m_window->Text1->setText(QStringLiteral("typed"));
        QTest::mouseClick(m_window->ListBox1->viewport(), Qt::LeftButton, {}, rowCentre(1));
        QCOMPARE(m_window->Text1->text(), name);
        QCOMPARE(m_window->Text2->text(), address);
        QTest::keyClick(m_window->ListBox1, Qt::Key_Up);
        QCOMPARE(m_window->Text1->text(), QStringLiteral("Bob"));
        QCOMPARE(m_window->Text2->text(), QStringLiteral("bob@example.org"));
    }

    void aDoubleClickAddsTheAddressEvenWhenPresent()
    {
        showWith("Ann | ann@example.org \r\nBob | bob@example.org\r\n");
        doubleClick(0);
        QCOMPARE(m_to->currentText(), QStringLiteral("ann@example.org"));
        doubleClick(1);
        QCOMPARE(m_to->currentText(), QStringLiteral("ann@example.org;bob@example.org"));
        doubleClick(0);
        QCOMPARE(m_to->currentText(), QStringLiteral("ann@example.org;bob@example.org;ann@example.org"));
        // The drop-down list is left alone.
        QCOMPARE(m_to->count(), 0);

        m_to->setEditText(QStringLiteral("  "));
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
        QTest::newRow("in To in other case") << "ann@x;BOB@X" << QStringList{} << "bob@x" << "ann@x;BOB@X"
                                             << QStringList{};
        QTest::newRow("in the list, not in To") << "ann@x" << QStringList{"bob@x"} << "bob@x" << "ann@x;bob@x"
                                                << QStringList{"bob@x"};
        QTest::newRow("in the list in other case") << "ann@x" << QStringList{"BOB@X"} << "bob@x" << "ann@x;bob@x"
                                                   << QStringList{"BOB@X", "bob@x"};
        QTest::newRow("empty address") << "ann@x" << QStringList{} << "" << "ann@x" << QStringList{};
    }

    void selectAddsOnlyWhatIsNotThere()
    {
        QFETCH(QString, toText);
        QFETCH(QStringList, items);
        QFETCH(QString, address);
        QFETCH(QString, newToText);
        QFETCH(QStringList, newItems);
        m_to->addItems(items);
        m_to->setEditText(toText);
        m_window->show();
        m_window->Text2->setText(address);
        QTest::mouseClick(m_window->SelectBtn, Qt::LeftButton);
        QCOMPARE(m_to->currentText(), newToText);
        QCOMPARE(toItems(), newItems);
    }

    void withoutAMailWindowNothingIsPutAnywhere()
    {
        showWith("Ann | ann@example.org\r\n");
        QVERIFY(m_window->SelectBtn->isEnabled());
        // The mail window closes, and its To box goes with it.
        m_to.reset();
        QVERIFY(!m_window->toField());
        QVERIFY(!m_window->SelectBtn->isEnabled());
        doubleClick(0);
        QCOMPARE(m_prompter.informations.size(), 1);
        // The next mail window hands its own.
        m_to = std::make_unique<QComboBox>();
        m_to->setEditable(true);
        m_window->setToField(m_to.get());
        QVERIFY(m_window->SelectBtn->isEnabled());
    }

    void deleteAsksThenRemovesAndSaves()
    {
        showWith("Ann | ann@example.org\r\nBob | bob@example.org\r\nCarl | carl@example.org\r\n");
        m_window->ListBox1->setFocus();
        m_window->ListBox1->setCurrentIndex(m_window->ListBox1->model()->index(1, 0));
        m_prompter.answer = false;
        QTest::keyClick(m_window->ListBox1, Qt::Key_Delete);
        QCOMPARE(m_prompter.questions, QStringList{QStringLiteral("Do You want to Delete the EMail Address - Bob | bob@example.org?")});
        QCOMPARE(listed().size(), 3);
        m_prompter.answer = true;
        QTest::keyClick(m_window->ListBox1, Qt::Key_Delete);
        QCOMPARE(listed(), (QStringList{QStringLiteral("Ann | ann@example.org"), QStringLiteral("Carl | carl@example.org")}));
        QCOMPARE(readBytes(bookPath()), QByteArray("Ann | ann@example.org\r\nCarl | carl@example.org\r\n"));
    }

    void addFromTheMailWindowShowsTheBookWithTheAddress()
    {
        QVERIFY(writeBytes(bookPath(), "Ann | ann@example.org\r\n"));
        m_window->showWithAddress(QStringLiteral("sender@example.org"));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCOMPARE(listed().size(), 1);
        QCOMPARE(m_window->Text2->text(), QStringLiteral("sender@example.org"));
        m_window->Text1->setText(QStringLiteral("Sender"));
        QTest::mouseClick(m_window->OKBtn, Qt::LeftButton);
        QCOMPARE(readBytes(bookPath()), QByteArray("Ann | ann@example.org\r\nSender | sender@example.org\r\n"));
    }

    void theMenuCopiesCutsAndPastesInTheFocusedField()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        m_window->Text1->setText(QStringLiteral("Ann Lee"));
        m_window->Text1->setFocus();
        QTRY_VERIFY(m_window->Text1->hasFocus());
        m_window->Text1->setSelection(0, 3);
        m_window->Copy1->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Ann"));
        m_window->Cut1->trigger();
        QCOMPARE(m_window->Text1->text(), QStringLiteral(" Lee"));
        m_window->Text2->setFocus();
        QTRY_VERIFY(m_window->Text2->hasFocus());
        m_window->Paste1->trigger();
        QCOMPARE(m_window->Text2->text(), QStringLiteral("Ann"));
        QCOMPARE(m_window->Text1->text(), QStringLiteral(" Lee"));
    }
};

KAVIMO_TEST_MAIN(tst_TMailAddr1)
#include "tst_TMailAddr1.moc"
