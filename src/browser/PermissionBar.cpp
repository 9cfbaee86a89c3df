#include "browser/PermissionBar.h"

#include "browser/SitePermissions.h"
#include "ui/ColourScheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <utility>

PermissionBar::PermissionBar(BrowserControl *control, SitePermissions &answers, QWidget *parent)
    : QWidget(parent)
    , m_control(control)
    , m_answers(answers)
    , m_question(new QLabel)
{
    setObjectName(QStringLiteral("PermissionBar"));
    setAttribute(Qt::WA_StyledBackground);
    m_question->setObjectName(QStringLiteral("PermissionQuestion"));
    m_question->setWordWrap(true);
    m_question->setTextFormat(Qt::PlainText);
    auto *allowButton = new QPushButton(QStringLiteral("Allow"));
    allowButton->setObjectName(QStringLiteral("PermissionAllowBtn"));
    auto *denyButton = new QPushButton(QStringLiteral("Deny"));
    denyButton->setObjectName(QStringLiteral("PermissionDenyBtn"));
    connect(allowButton, &QPushButton::clicked, this, &PermissionBar::allow);
    connect(denyButton, &QPushButton::clicked, this, &PermissionBar::deny);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(m_question, 1);
    layout->addWidget(allowButton);
    layout->addWidget(denyButton);

    connect(m_control, &BrowserControl::permissionRequestCanceled, this, &PermissionBar::withdraw);
    // An answer given in another window counts here too.
    connect(&m_answers, &SitePermissions::kept, this, &PermissionBar::answerKept);
    hide();
}

QString PermissionBar::questionFor(const QUrl &site, BrowserControl::Permission permission)
{
    using Permission = BrowserControl::Permission;
    QString what;
    switch (permission) {
    case Permission::Notifications:
        what = QStringLiteral("show you notifications");
        break;
    case Permission::Location:
        what = QStringLiteral("know your location");
        break;
    case Permission::Camera:
        what = QStringLiteral("use your camera");
        break;
    case Permission::Microphone:
        what = QStringLiteral("use your microphone");
        break;
    case Permission::CameraAndMicrophone:
        what = QStringLiteral("use your camera and microphone");
        break;
    case Permission::ScreenCapture:
        what = QStringLiteral("see your screen");
        break;
    case Permission::ScreenAndAudioCapture:
        what = QStringLiteral("see your screen and hear its sound");
        break;
    case Permission::MouseLock:
        what = QStringLiteral("hide your mouse pointer and take it over");
        break;
    }
    const QString name = site.port() < 0 ? site.host() : QStringLiteral("%1:%2").arg(site.host()).arg(site.port());
    return QStringLiteral("%1 asks to %2.").arg(name.isEmpty() ? site.toString() : name, what);
}

void PermissionBar::ask(const QUrl &site, BrowserControl::Permission permission)
{
    if (const auto kept = m_answers.answer(site, permission)) {
        m_control->answerPermission(site, permission, *kept);
        return;
    }
    m_waiting.append({site, permission});
    showFirst();
}

void PermissionBar::allow()
{
    if (!m_waiting.isEmpty())
        m_answers.keep(m_waiting.constFirst().site, m_waiting.constFirst().permission, true);
}

void PermissionBar::deny()
{
    if (!m_waiting.isEmpty())
        m_answers.keep(m_waiting.constFirst().site, m_waiting.constFirst().permission, false);
}

void PermissionBar::answerKept()
{
    // Every waiting request the answer covers gets it: the page may have asked twice.
    for (qsizetype i = 0; i < m_waiting.size();) {
        const Request request = m_waiting.at(i);
        if (const auto kept = m_answers.answer(request.site, request.permission)) {
            m_waiting.removeAt(i);
            m_control->answerPermission(request.site, request.permission, *kept);
        } else {
            ++i;
        }
    }
    showFirst();
}

void PermissionBar::denyWaiting()
{
    const QList<Request> waiting = std::exchange(m_waiting, {});
    for (const Request &request : waiting)
        m_control->answerPermission(request.site, request.permission, false);
    showFirst();
}

void PermissionBar::withdraw(const QUrl &site, BrowserControl::Permission permission)
{
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        if (m_waiting.at(i).site == site && m_waiting.at(i).permission == permission) {
            m_waiting.removeAt(i);
            break;
        }
    }
    showFirst();
}

void PermissionBar::showFirst()
{
    if (m_waiting.isEmpty()) {
        m_question->clear();
        hide();
        return;
    }
    const QString question = questionFor(m_waiting.constFirst().site, m_waiting.constFirst().permission);
    if (!isHidden() && question == m_question->text())
        return;
    m_question->setText(question);
    show();
    emit questionShown(question);
}

QString PermissionBar::question() const
{
    return isHidden() ? QString() : m_question->text();
}

void PermissionBar::paintColours(const Settings &settings)
{
    ColourScheme::paintDialog(*this, settings);
}
