#pragma once

#include "mail/store/MailWorker.h"

#include <QStringList>
#include <QWidget>

class KavimoFrame;
class MailView;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;
class QToolButton;

// The fields of the mail window that show a message and hold the one being written:
// To, From and Subject, the text as plain text (the text box) or in the HTML view, the
// attachment list (or in its place the mail log) and the Zip File field.
class MessagePane : public QWidget
{
    Q_OBJECT

public:
    MessagePane(KavimoFrame &frame, Prompter &prompter, QWidget *parent = nullptr);

    // Fills the fields from a message; shown is what was retrieved of it, or null for
    // a header without text.
    void showMessage(const MailMessage &message, const ShownMessage *shown);
    // Empties the fields that show a message.
    void clearMessage();

    // The HTML view in place of the text box.
    bool htmlView() const { return m_htmlView; }
    void setHtmlView(bool html);
    void TogMsgBtnClick();
    // The mail log in place of the attachment list.
    void EMLogBtnClick();
    void showAttachments();

    // Adding files and reading the text from a file are offered while composing.
    void setComposing(bool composing);

    QComboBox *toField() const { return m_to; }
    QString from() const;
    void setFrom(const QString &from);
    QString subject() const;
    void setSubject(const QString &subject);
    QString text() const;
    void setText(const QString &text);
    void appendText(const QString &text);
    // The text selected in the text box.
    QString selectedText() const;
    QStringList attachments() const;
    void addAttachments(const QStringList &paths);
    void clearAttachments();
    QString zipFile() const;
    void setZipFile(const QString &path);
    bool omitZip() const;
    QStringList logLines() const;
    void setLogLines(const QStringList &lines);
    void addLogLines(const QStringList &lines);

    // Commands on the attachment list and the log.
    void OpenAttachment();
    void DeleteAttachment();
    void DeleteLogEntry();
    void Text5DblClick();

signals:
    void openTextFileRequested();
    void addFilesRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyView();
    // The HTML view, made when first needed.
    MailView *view();
    void offerEditMenu(const QPoint &at);

    KavimoFrame &m_frame;
    Prompter &m_prompter;
    bool m_htmlView = false;
    bool m_showingAttachments = true;
    QComboBox *m_to = nullptr;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_subject = nullptr;
    QToolButton *m_openTextFile = nullptr;
    QToolButton *m_viewToggle = nullptr;
    QPushButton *m_remote = nullptr;
    QLabel *m_leftOut = nullptr; // says how many text parts of the message are not shown
    QPlainTextEdit *m_text = nullptr;
    MailView *m_view = nullptr;
    QWidget *m_blank = nullptr; // in the HTML view's place until it is made
    QToolButton *m_addFiles = nullptr;
    QToolButton *m_logToggle = nullptr;
    QListWidget *m_attachments = nullptr;
    QListWidget *m_log = nullptr;
    QLineEdit *m_zipFile = nullptr;
    QCheckBox *m_omitZip = nullptr;
    QStackedLayout *m_views = nullptr; // the HTML view or the text box
    QStackedLayout *m_lists = nullptr; // the attachment list or the mail log
};
