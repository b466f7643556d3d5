/*
 * A first-run chooser for a computer with no shop data yet: an empty shop, a demonstration shop,
 * or a connection to a shared shop server with a till number. The three radio buttons share one
 * exclusive group. Each toggle runs choiceChanged, which enables the server address and till
 * entries only for the server choice and hides any earlier error. confirm hands the choice to
 * FirstStart::connectServer or FirstStart::createShop and records which choice was made in m_done.
 * It then either accepts the dialog or shows the returned error and stays open. Quit rejects the
 * dialog.
 */
#include "core/ui/FirstStartDialog.h"

#include "core/FirstStart.h"
#include "core/ProgramFolder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FirstStartDialog::FirstStartDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FirstStartDialog"));
    setWindowTitle(QStringLiteral("翠湖超市收银系统"));

    auto* banner = new QLabel(QStringLiteral("欢迎使用翠湖超市收银系统"), this);
    QFont bannerFont = banner->font();
    bannerFont.setPointSizeF(bannerFont.pointSizeF() * 1.4);
    bannerFont.setBold(true);
    banner->setFont(bannerFont);
    banner->setStyleSheet(QStringLiteral("color: #1d5e3a; padding: 4px;"));

    // Names the data folder from ProgramFolder::path, written with the platform's separators.
    auto* intro = new QLabel(QStringLiteral("这台电脑上还没有商店的数据（数据文件夹 %1）。请选择：")
                                 .arg(QDir::toNativeSeparators(ProgramFolder::path())),
                             this);
    intro->setWordWrap(true);

    m_empty = new QRadioButton(QStringLiteral("新建空白商店"), this);
    m_empty->setObjectName(QStringLiteral("emptyShop"));
    m_demo = new QRadioButton(QStringLiteral("建立演示超市（已有商品、供应商和会员，可以先试用）"), this);
    m_demo->setObjectName(QStringLiteral("demoShop"));
    m_server = new QRadioButton(QStringLiteral("连接商店服务器（多台收银机共用一个商店）"), this);
    m_server->setObjectName(QStringLiteral("serverShop"));
    auto* group = new QButtonGroup(this);
    for (QRadioButton* b : {m_empty, m_demo, m_server})
        group->addButton(b);
    // The empty shop is chosen at the start, so one choice is always checked.
    m_empty->setChecked(true);

    m_uri = new QLineEdit(this);
    m_uri->setObjectName(QStringLiteral("serverUri"));
    m_uri->setPlaceholderText(QStringLiteral("postgresql://用户:密码@主机:5432/数据库"));
    m_uri->setMinimumWidth(360);
    // The till number starts as "01" and takes at most two characters.
    m_till = new QLineEdit(QStringLiteral("01"), this);
    m_till->setObjectName(QStringLiteral("tillNumber"));
    m_till->setMaxLength(2);
    m_till->setMaximumWidth(60);
    auto* serverForm = new QFormLayout;
    serverForm->setContentsMargins(24, 0, 0, 0);
    serverForm->addRow(QStringLiteral("服务器地址"), m_uri);
    serverForm->addRow(QStringLiteral("收银台号"), m_till);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00020;"));
    // Stays hidden until a confirm fails.
    m_message->hide();

    auto* login = new QLabel(
        QStringLiteral("新商店的管理员：用户编号 001，密码 123（登录后请在 系统维护 → 人员与权限 中修改密码）。"),
        this);
    login->setWordWrap(true);

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setDefault(true);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("quit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(quit);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(banner);
    layout->addWidget(intro);
    layout->addWidget(m_empty);
    layout->addWidget(m_demo);
    layout->addWidget(m_server);
    layout->addLayout(serverForm);
    layout->addWidget(login);
    layout->addWidget(m_message);
    layout->addLayout(buttons);

    // An exclusive group signals both the button turned off and the one turned on, so one switch
    // runs choiceChanged twice; that does no harm because it reads only the current state.
    connect(group, &QButtonGroup::buttonToggled, this, [this] { choiceChanged(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    // Run once here so the server entries start disabled under the preselected empty shop.
    choiceChanged();
}

void FirstStartDialog::choiceChanged()
{
    const bool server = m_server->isChecked();
    m_uri->setEnabled(server);
    m_till->setEnabled(server);
    m_message->hide();
    // Picking the server puts the cursor in the address entry.
    if (server)
        m_uri->setFocus();
}

void FirstStartDialog::confirm()
{
    QString error;
    bool ok = false;
    // Making the demonstration shop takes a moment.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Disabled only for the call and re-enabled, with the cursor restored, before either outcome,
    // so after a failure the person can change the choice and try again.
    m_ok->setEnabled(false);
    if (m_server->isChecked()) {
        // The address and till number are passed exactly as typed.
        ok = FirstStart::connectServer(m_uri->text(), m_till->text(), &error);
        m_done = QStringLiteral("连接商店服务器");
    } else {
        ok = FirstStart::createShop(m_demo->isChecked(), &error);
        // m_done is set even when the attempt fails; the next try overwrites it.
        m_done = m_demo->isChecked() ? QStringLiteral("建立演示超市") : QStringLiteral("新建空白商店");
    }
    m_ok->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (ok) {
        accept();
        return;
    }
    // The error from FirstStart appears in red under the choices, and the dialog stays open.
    m_message->setText(error);
    m_message->show();
}
