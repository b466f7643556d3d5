/*
 * Drives the shell's widgets through key clicks, mouse clicks and direct calls: the login dialog,
 * the main window, the prompt and picker dialogs, and the paged query model behind the picker
 * grid. Each test checks focus, texts, outcomes and the answers written back. A shared TestShop is
 * built once in initTestCase, with three rows in xiaoshoud, the background picture and four screen
 * factories registered with Screens. init clears LoginUser before every test function. ScriptedUi
 * records messages and hands out queued confirm answers, and ModalDriver acts on modal windows
 * that open inside a call. The _data functions list every prompt and picker from Dialogs, so each
 * one meets the same actions.
 */
#include "core/DbConnection.h"
#include "core/Dialogs.h"
#include "core/LoginUser.h"
#include "core/ui/CoreScreens.h"
#include "core/ui/LoginDialog.h"
#include "core/ui/MainWindow.h"
#include "core/ui/PickerDialogWindow.h"
#include "core/ui/PromptDialogWindow.h"
#include "core/ui/QueryTableModel.h"
#include "core/ui/Screens.h"
#include "core/ui/SplashScreen.h"
#include "core/ui/WidgetUi.h"
#include "support/ModalDriver.h"
#include "support/ScriptedUi.h"
#include "support/TestShop.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using ModalDriver::child;

void pressEnter(QWidget* w)
{
    // Sends Return, the main-keyboard key and not the keypad Enter, as a press and release
    // straight to the given widget. That widget's own key handling then receives it.
    QTest::keyClick(w, Qt::Key_Return);
}

using ModalDriver::typeText;

// A list screen standing in for the screens of later subsystems.
QWidget* makeList(QWidget*)
{
    // Ignores the owner and returns a parentless plain widget named "list". openScreen shows such
    // a widget in a sub-window of the MDI area, as the later subWindowList checks show.
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("list"));
    return w;
}

QWidget* makeVoucher(QWidget* owner)
{
    // Returns a QDialog owned by the given widget and named "voucher". The two Tsprk screens are
    // registered with it, so the one-screen rule can be tried on a dialog-style screen.
    auto* d = new QDialog(owner);
    d->setObjectName(QStringLiteral("voucher"));
    return d;
}

} // namespace

// The login dialog, the main window's menus and rights, and the prompt and picker dialogs,
// driven through their widgets.
class ShellTest : public QObject {
    Q_OBJECT
private:
    // Created in initTestCase and released in cleanupTestCase. answerRows and pickerFilter read
    // their expected rows from it. Tests that need an empty or a large table build their own
    // TestShop instead.
    std::unique_ptr<TestShop> m_shop;

    // The rows the picker's own query gives, read independently of the picker.
    QList<QStringList> answerRows(const PickerSpec& spec)
    {
        QList<QStringList> rows;
        Query q(m_shop->db());
        q.setSql(spec.query);
        // A query that fails to open gives an empty list. The picker test then fails on its check
        // for at least two rows, not here.
        if (!q.open())
            return rows;
        // Builds one list per record, holding the spec's answerFields in their order. For example,
        // two answer fields give a two-text list for each record.
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList a;
            for (const QString& f : spec.answerFields)
                a << q.text(r, f);
            rows << a;
        }
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // isValid and error together report whether the fixture could be built, and the message is
        // printed if it could not.
        m_shop = std::make_unique<TestShop>(true);
        QVERIFY2(m_shop->isValid(), qPrintable(m_shop->error()));
        // Two held sales for the held-sale picker.
        QVERIFY(m_shop->exec(QStringLiteral("insert into xiaoshoud(djbh,rq,sj,qkje,hjje) "
                                            "values('XS01202612090001','2026-12-09','10:00:00',12.5,12.5)")));
        QVERIFY(m_shop->exec(QStringLiteral(
            "insert into xiaoshoud(djbh,rq,sj,qkje,hjje) values('XS01202612090002','2026-12-09','10:05:00',3,3)")));
        // The third row has qkje 0 against hjje 8, unlike the first two, where qkje equals hjje.
        QVERIFY(m_shop->exec(QStringLiteral(
            "insert into xiaoshoud(djbh,rq,sj,qkje,hjje) values('XS01202612090003','2026-12-09','10:09:00',0,8)")));
        // Copies the background picture into the shop's directory. The result is not checked here,
        // but background() relies on the file being there and renames it.
        QFile::copy(QStringLiteral(POS_PROGRAM_DIR "/bj10.bmp"), m_shop->file(QStringLiteral("bj10.bmp")));
        // Registers the four screen names that openScreen is tried with: two list screens and two
        // dialog-style vouchers. Registrations last for the whole run, so later test functions
        // find them too.
        Screens::add(QStringLiteral("Tsplb_form"), makeList);
        Screens::add(QStringLiteral("Txjls_form"), makeList);
        Screens::add(QStringLiteral("Tsprkth_form"), makeVoucher);
        Screens::add(QStringLiteral("Tsprk_form"), makeVoucher);
    }
    void cleanupTestCase() { m_shop.reset(); }
    // Runs before every test function, so each one starts without a logged-in user.
    void init() { LoginUser::reset(); }

    // ---- login dialog ------------------------------------------------------------------------

    void loginByKeyboard()
    {
        // ScriptedUi collects the messages the dialog shows, read back with texts(). Anything it
        // was not scripted for lands in unexpected.
        ScriptedUi ui;
        LoginDialog dialog(&ui);
        dialog.show();
        // Waits for activation before the focus checks, because only an active window gives a
        // widget focus.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* number = child<QLineEdit>(&dialog, "yhbh");
        auto* name = child<QLineEdit>(&dialog, "yhmc");
        auto* password = child<QLineEdit>(&dialog, "yhma");
        auto* confirm = child<QPushButton>(&dialog, "Button1");
        QCOMPARE(dialog.windowTitle(), QStringLiteral("系统登录"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(QApplication::focusWidget(), number);

        // An unknown number: the message, and the number selected for typing again.
        QTest::keyClicks(number, QStringLiteral("009"));
        pressEnter(number);
        // The message goes through the Ui port rather than a real box, so its text can be compared
        // at once.
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("无此编号，请重新输入")});
        QCOMPARE(QApplication::focusWidget(), number);
        // The whole number is selected, so the next keyClicks replace it: typing 002 leaves 002,
        // not 009002.
        QCOMPARE(number->selectedText(), QStringLiteral("009"));
        QVERIFY(name->text().isEmpty());

        // Enter in the number fills the name and moves to the password; Enter there moves to
        // "确认" without logging in; Enter on "确认" logs in.
        QTest::keyClicks(number, QStringLiteral("002"));
        pressEnter(number);
        QCOMPARE(name->text(), QStringLiteral("收银员小王"));
        QCOMPARE(QApplication::focusWidget(), password);
        QTest::keyClicks(password, QStringLiteral("123"));
        pressEnter(password);
        QCOMPARE(QApplication::focusWidget(), confirm);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.outcome(), LoginDialog::Outcome::Pending);
        pressEnter(confirm);
        QCOMPARE(dialog.outcome(), LoginDialog::Outcome::LoggedIn);
        // Logging in also accepts the dialog, which hides it.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(LoginUser::number(), QStringLiteral("002"));
        QCOMPARE(LoginUser::name(), QStringLiteral("收银员小王"));
        // Nothing outside the one scripted message was shown during the whole login.
        QVERIFY(ui.unexpected.isEmpty());
    }

    void loginEnterInNameField()
    {
        ScriptedUi ui;
        LoginDialog dialog(&ui);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* name = child<QLineEdit>(&dialog, "yhmc");
        // Enter in the name field, even while it is empty, moves straight to the password field
        // yhma.
        name->setFocus();
        pressEnter(name);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&dialog, "yhma"));
    }

    // Alt+F4, the close command and Esc leave the dialog open.
    void loginCannotBeClosed()
    {
        ScriptedUi ui;
        LoginDialog dialog(&ui);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // close() returning false shows that the close event was ignored.
        QVERIFY(!dialog.close());
        QTest::keyClick(&dialog, Qt::Key_F4, Qt::AltModifier);
        QTest::keyClick(child<QLineEdit>(&dialog, "yhbh"), Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.outcome(), LoginDialog::Outcome::Pending);
        // The title bar offers no close button either.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    }

    void loginEnds_data()
    {
        QTest::addColumn<QStringList>("passwords"); // one press of "确认" each; "cancel" presses "取消"
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("messages");
        const QString wrong = QStringLiteral("密码或用户名错误");
        // Each row lists the button presses made after 001 is typed, the outcome expected
        // afterwards and the messages collected in order.
        QTest::newRow("cancel") << QStringList{"cancel"} << int(LoginDialog::Outcome::Cancelled) << QStringList{};
        QTest::newRow("wrong then cancel")
            << QStringList{"x", "cancel"} << int(LoginDialog::Outcome::Cancelled) << QStringList{wrong};
        // Three refusals each give the wrong-password message. The fourth press ends with
        // LimitReached even though 123, the password that logs 001 in below, is given. So presses
        // of 确认 are counted before the password is checked.
        QTest::newRow("fourth press") << QStringList{"x", "y", "z", "123"} << int(LoginDialog::Outcome::LimitReached)
                                      << QStringList{wrong, wrong, wrong, "你只有3次登录机会,系统将关闭"};
        // Number and password without Enter in the number field: the name is the user's.
        QTest::newRow("no enter in number")
            << QStringList{"123"} << int(LoginDialog::Outcome::LoggedIn) << QStringList{};
    }
    void loginEnds()
    {
        QFETCH(QStringList, passwords);
        QFETCH(int, outcome);
        QFETCH(QStringList, messages);
        ScriptedUi ui;
        LoginDialog dialog(&ui);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* number = child<QLineEdit>(&dialog, "yhbh");
        auto* password = child<QLineEdit>(&dialog, "yhma");
        // The number is typed without Enter, so the name field stays empty until 确认 looks the user
        // up.
        QTest::keyClicks(number, QStringLiteral("001"));
        for (const QString& p : passwords) {
            // "cancel" presses 取消 and stops reading the list.
            if (p == QLatin1String("cancel")) {
                QTest::mouseClick(child<QPushButton>(&dialog, "Button2"), Qt::LeftButton);
                break;
            }
            password->setText(p);
            QTest::mouseClick(child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
            // Only while the outcome is Pending is the dialog still open for these checks.
            if (dialog.outcome() == LoginDialog::Outcome::Pending) {
                // A refused login selects the number again; the password keeps its text.
                QCOMPARE(number->selectedText(), QStringLiteral("001"));
                QCOMPARE(password->text(), p);
            }
        }
        QCOMPARE(int(dialog.outcome()), outcome);
        QCOMPARE(ui.texts(), messages);
        // None of these rows ends Pending, so every row checks that the dialog is hidden.
        QCOMPARE(dialog.isVisible(), outcome == int(LoginDialog::Outcome::Pending));
        const bool in = outcome == int(LoginDialog::Outcome::LoggedIn);
        // Only a login accepts the dialog. Cancel and the limit both reject it.
        QCOMPARE(dialog.result(), in ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(LoginUser::isSet(), in);
        if (in)
            QCOMPARE(LoginUser::name(), QStringLiteral("系统管理员"));
    }

    // ---- main window -------------------------------------------------------------------------

    void mainWindowMenusAfterLogin()
    {
        ScriptedUi ui;
        MainWindow w(&ui);
        w.show();
        QCOMPARE(w.objectName(), QStringLiteral("Tf_main"));
        QCOMPARE(w.windowTitle(), QStringLiteral("超市收银软件"));
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(w.userText(), QStringLiteral("当前登录用户:"));
        QCOMPARE(child<QLabel>(&w, "makerPanel")->text(), QStringLiteral("翠湖软件"));

        QStringList tops;
        for (QAction* a : w.menuBar()->actions())
            tops << a->text();
        // Eight top menus in this order. The checks below find them by their text.
        QCOMPARE(tops, (QStringList{"基本信息", "商品销售", "商品入库", "库存管理", "数据统计", "会员管理", "系统维护",
                                    "关于本系统"}));
        // Before the login every top menu is usable; only screens that exist can be chosen.
        for (QAction* a : w.menuBar()->actions())
            QVERIFY(a->isEnabled());
        // Tsplb_form was registered in initTestCase, so its action is enabled. Tspxx_form was not,
        // so its action stays disabled before any login.
        QVERIFY(w.action(QStringLiteral("Tsplb_form"))->isEnabled());
        QVERIFY(!w.action(QStringLiteral("Tspxx_form"))->isEnabled());
        QVERIFY(w.action(QStringLiteral("exit"))->isEnabled());

        // The cashier of the demonstration shop has m2 and m6 only.
        LoginUser::set(QStringLiteral("002"), QStringLiteral("收银员小王"));
        // userLoggedIn reads the user's rights and disables the top menus they lack. Here m2 and
        // m6 leave 商品销售 and 会员管理 enabled, and 关于本系统 stays enabled as well.
        w.userLoggedIn();
        QCOMPARE(w.userText(), QStringLiteral("当前登录用户:收银员小王"));
        QStringList enabled;
        for (QAction* a : w.menuBar()->actions()) {
            if (a->isEnabled())
                enabled << a->text();
        }
        QCOMPARE(enabled, (QStringList{"商品销售", "会员管理", "关于本系统"}));

        // Rights are read once: a later change takes effect at the next start.
        QVERIFY(m_shop->exec(QStringLiteral("update usermenu set m1=1 where yhbh='002'")));
        w.userLoggedIn();
        // After m1 is set and userLoggedIn runs again, jbxx stays disabled, because the rights
        // were kept from the first call.
        QVERIFY(!w.topMenu(QStringLiteral("jbxx"))->menuAction()->isEnabled());
        // Sets the right back so later tests see the cashier's original rights in the shared shop.
        QVERIFY(m_shop->exec(QStringLiteral("update usermenu set m1=0 where yhbh='002'")));

        // Hints follow the mouse.
        Q_EMIT w.topMenu(QStringLiteral("jbxx"))->hovered(w.action(QStringLiteral("Tsplb_form")));
        QCOMPARE(w.hintText(), QStringLiteral("商品类别管理"));
        Q_EMIT w.menuBar()->hovered(w.topMenu(QStringLiteral("xtwh"))->menuAction());
        QCOMPARE(w.hintText(), QStringLiteral("系统维护"));
        Q_EMIT w.topMenu(QStringLiteral("kcgl"))->hovered(w.action(QStringLiteral("Tspbf_form")));
        // An action with no hint clears the text rather than leaving the previous hint.
        QCOMPARE(w.hintText(), QString());
        // Hints go only to hintText, never through the Ui port.
        QVERIFY(ui.shown.isEmpty());
        // Queues a yes answer in the scripted UI before the window goes out of scope, as each
        // main-window test here does.
        ui.confirms << true;
    }

    void oneScreenRuleAndExit()
    {
        ScriptedUi ui;
        auto w = std::make_unique<MainWindow>(&ui);
        w->show();
        LoginUser::set(QStringLiteral("001"), QStringLiteral("系统管理员"));
        w->userLoggedIn();

        // The first list opens maximized in the MDI area, titled 商品类别管理, the same text as the
        // Tsplb_form hint.
        QVERIFY(w->openScreen(QStringLiteral("Tsplb_form")));
        QCOMPARE(w->childScreenCount(), 1);
        QCOMPARE(w->area()->subWindowList().first()->windowTitle(), QStringLiteral("商品类别管理"));
        QVERIFY(w->area()->subWindowList().first()->isMaximized());

        // A second list is refused and the first stays open.
        QVERIFY(!w->openScreen(QStringLiteral("Txjls_form")));
        // The refusal is a message through the Ui port, titled 系统提示.
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("请关闭请它窗口")});
        QCOMPARE(ui.shown.first().title, QStringLiteral("系统提示"));
        QCOMPARE(w->childScreenCount(), 1);
        // So is a modal voucher, except the return to supplier.
        QVERIFY(!w->openScreen(QStringLiteral("Tsprk_form")));
        // closeNext has ModalDriver close the next modal window that appears. Without it, the
        // modal Tsprkth_form voucher would block inside openScreen.
        ModalDriver::closeNext();
        QVERIFY(w->openScreen(QStringLiteral("Tsprkth_form")));
        // Two messages so far: the refusals for Txjls_form and Tsprk_form.
        QCOMPARE(ui.shown.size(), 2);

        // Cancel keeps the program and its screens; OK closes them all.
        ui.confirms << false;
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        // Only the list is counted. The voucher was modal and has already closed.
        QCOMPARE(w->childScreenCount(), 1);
        ui.confirms << true;
        QVERIFY(w->close());
        QCOMPARE(w->childScreenCount(), 0);
        // The question is asked once for each close attempt, so two attempts give the same text
        // twice.
        QCOMPARE(ui.confirmTexts, (QStringList{"真的要退出本系统吗？", "真的要退出本系统吗？"}));

        // After its screen closed, the next one opens.
        auto w2 = std::make_unique<MainWindow>(&ui);
        w2->show();
        QVERIFY(w2->openScreen(QStringLiteral("Txjls_form")));
        // Closing the sub-window itself frees the one-screen slot.
        w2->area()->subWindowList().first()->close();
        QCOMPARE(w2->childScreenCount(), 0);
        QVERIFY(w2->openScreen(QStringLiteral("Tsplb_form")));
        ui.confirms << true;
        w2->close();
    }

    // The about box opens over an open list, centred, and a click closes it.
    void aboutBox()
    {
        // Adds the program's own screens, including Tabout_form, whose action is then enabled.
        // These registrations persist for the rest of the run.
        registerCoreScreens();
        ScriptedUi ui;
        MainWindow w(&ui);
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.action(QStringLiteral("Tabout_form"))->isEnabled());
        QString seen;
        // The condition accepts any modal window, so the first one to appear, the about box, is
        // handled.
        ModalDriver::when([](QWidget*) { return true; },
                          [&](QWidget* about) {
                              const QLabel* label = about->findChild<QLabel*>(QStringLiteral("Label1"));
                              seen = about->objectName() + QLatin1Char(' ') + QString::number(about->width()) +
                                     QLatin1Char('x') + QString::number(about->height()) + QLatin1Char(' ') +
                                     (label ? label->text() : QString());
                              // Frame centres must match exactly. Any offset appends a marker that
                              // makes the final comparison fail.
                              if (about->frameGeometry().center() != w.frameGeometry().center())
                                  seen += QStringLiteral(" off centre");
                              // A left click at (30, 30) inside the box is what closes it.
                              QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(30, 30));
                          });
        QVERIFY(w.openScreen(QStringLiteral("Tabout_form")));
        // The name, the fixed 600x440 size and the version label go into one string, so a single
        // comparison reports all three.
        QCOMPARE(seen, QStringLiteral("Tabout_form 600x440 版本：翠湖超市收银软件1.0"));
        // No modal widget remains, so the click did close the box.
        QVERIFY(!QApplication::activeModalWidget());
        ui.confirms << true;
    }

    // The splash and the logo name the edition the till runs: the file's, or the server's.
    void editionShown()
    {
        // serverRun decides which edition the expected texts and logo name.
        const bool server = TestShop::serverRun();
        {
            // The block destroys the splash before the logos are copied and the main window is
            // built.
            SplashScreen splash;
            const QLabel* label = splash.findChild<QLabel*>(QStringLiteral("Label1"));
            QVERIFY(label);
            QCOMPARE(label->text(), server ? QStringLiteral("（网络版 V1.0）") : QStringLiteral("（单机版 V1.0）"));
        }
        // Both logos are copied into the shop directory, so the window can pick either one. The
        // expected image is read from the program directory.
        for (const char* name : {"logo.png", "logo-server.png"})
            QVERIFY(QFile::copy(QStringLiteral(POS_PROGRAM_DIR "/") + QLatin1String(name),
                                m_shop->file(QLatin1String(name))));
        ScriptedUi ui;
        MainWindow w(&ui);
        const QImage logo(QStringLiteral(POS_PROGRAM_DIR "/") +
                          (server ? QStringLiteral("logo-server.png") : QStringLiteral("logo.png")));
        QVERIFY(!logo.isNull());
        // The area's logo must equal the file for the edition: logo-server.png on a server run,
        // logo.png otherwise.
        QCOMPARE(w.area()->logo(), logo);
        // Removes the copies, so later tests find neither logo in the shop directory.
        for (const char* name : {"logo.png", "logo-server.png"})
            QFile::remove(m_shop->file(QLatin1String(name)));
        ui.confirms << true;
    }

    // The picture is tiled from the top-left corner; a missing picture is reported.
    void background()
    {
        {
            ScriptedUi ui;
            MainWindow w(&ui);
            w.resize(700, 500);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(ui.shown.isEmpty());
            // The tile is the picture loaded from bj10.bmp, so it is not null while the file is
            // present.
            const QImage tile = w.area()->tile();
            QVERIFY(!tile.isNull());
            const QImage shot = w.area()->viewport()->grab().toImage();
            // For example, with a viewport 460 high and a tile 64 high, y is 455, and it is
            // compared with tile row 455 % 64 = 7.
            const int y = shot.height() - 5; // below the logo
            const int x = 3;
            QCOMPARE(shot.pixelColor(x, y), tile.pixelColor(x, y % tile.height()));
            // The same row one tile width to the right shows the same tile pixel, so the picture
            // repeats across the area.
            QCOMPARE(shot.pixelColor(x + tile.width(), y), tile.pixelColor(x, y % tile.height()));
            ui.confirms << true;
        }
        // Renaming hides the picture from the next window. It is renamed back after that block.
        QVERIFY(QFile::rename(m_shop->file(QStringLiteral("bj10.bmp")), m_shop->file(QStringLiteral("bj10.old"))));
        {
            ScriptedUi ui;
            MainWindow w(&ui);
            // The missing picture is reported during construction, before show, as one error whose
            // text names bj10.bmp.
            QCOMPARE(ui.shown.size(), 1);
            QCOMPARE(ui.shown.first().kind, QStringLiteral("error"));
            QVERIFY(ui.shown.first().text.contains(QStringLiteral("bj10.bmp")));
            QVERIFY(w.area()->tile().isNull());
            w.show();
            // grab forces a paint so the path without a tile runs. Nothing is compared.
            w.area()->viewport()->grab(); // paints without tiles
            ui.confirms << true;
        }
        QVERIFY(QFile::rename(m_shop->file(QStringLiteral("bj10.old")), m_shop->file(QStringLiteral("bj10.bmp"))));
    }

    // ---- prompts -----------------------------------------------------------------------------

    void prompt_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer"); // the caller's value starts as "before"
        // Six rows per prompt form: confirm with the default, confirm with typed text, Enter, the
        // second button, the close box and Escape.
        for (const QString& form : Dialogs::promptNames()) {
            const QString def = Dialogs::prompt(form).defaultText;
            const QByteArray f = form.toLatin1();
            // Empty typed text leaves the default in place, so the answer is the default.
            QTest::addRow("%s default", f.constData()) << form << "confirm"
                                                       << "" << def;
            // Blanks are kept, so the answer is not trimmed.
            QTest::addRow("%s typed as is", f.constData()) << form << "confirm"
                                                           << " 1380000 "
                                                           << " 1380000 ";
            QTest::addRow("%s enter", f.constData()) << form << "enter"
                                                     << "12"
                                                     << "12";
            // The second button writes ~, whatever was typed.
            QTest::addRow("%s quit", f.constData()) << form << "quit"
                                                    << "12"
                                                    << "~";
            // The close box and Escape write nothing, so the caller's value stays "before".
            QTest::addRow("%s close box", f.constData()) << form << "closebox"
                                                         << "12"
                                                         << "before";
            QTest::addRow("%s escape", f.constData()) << form << "escape"
                                                      << "12"
                                                      << "before";
        }
    }
    void prompt()
    {
        QFETCH(QString, form);
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        const PromptSpec spec = Dialogs::prompt(form);
        PromptDialogWindow dialog(spec);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.objectName(), form);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("系统提示"));
        QCOMPARE(child<QLabel>(&dialog, "Label1")->text(), spec.question);
        auto* field = child<QLineEdit>(&dialog, spec.fieldName);
        QVERIFY(field);
        QCOMPARE(field->text(), spec.defaultText);
        QCOMPARE(QApplication::focusWidget(), field);
        // Selecting everything first makes the typed keys replace the default rather than append
        // to it.
        if (!typed.isEmpty()) {
            field->selectAll();
            QTest::keyClicks(field, typed);
        }
        if (action == QLatin1String("confirm")) {
            QTest::mouseClick(child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
        } else if (action == QLatin1String("enter")) {
            pressEnter(field); // one Enter answers, as "确认" does
        } else if (action == QLatin1String("quit")) {
            QTest::mouseClick(child<QPushButton>(&dialog, "Button2"), Qt::LeftButton);
        } else if (action == QLatin1String("closebox")) {
            dialog.close();
        } else {
            QTest::keyClick(field, Qt::Key_Escape);
        }
        // Every action, including the close box and Escape, hides the dialog.
        QVERIFY(!dialog.isVisible());
        // Starting from "before" tells a dialog that writes nothing apart from one that writes an
        // empty text.
        QString value = QStringLiteral("before");
        dialog.writeAnswer(value);
        QCOMPARE(value, answer);
    }

    // The Ui port's prompt and pick run the dialogs modally and hand the answers back.
    void modalThroughTheUiPort()
    {
        // With no parent, WidgetUi shows real modal dialogs, and ModalDriver acts on them inside
        // their modal loop.
        WidgetUi ui(nullptr);
        QString answer = QStringLiteral("~");
        // whenForm matches the dialog by object name. The callback fills phyxx and presses the
        // first button, which ends the prompt.
        ModalDriver::whenForm(QStringLiteral("Txtts2_form"), [](QWidget* w) {
            w->findChild<QLineEdit*>(QStringLiteral("phyxx"))->setText(QStringLiteral("13800000000"));
            w->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
        ui.prompt(Dialogs::prompt(QStringLiteral("Txtts2_form")), answer);
        QCOMPARE(answer, QStringLiteral("13800000000"));

        // The closed prompt writes nothing, so answer keeps the number from the first call.
        ModalDriver::closeNext();
        ui.prompt(Dialogs::prompt(QStringLiteral("Txtts2_form")), answer);
        QCOMPARE(answer, QStringLiteral("13800000000"));

        QStringList answers{QStringLiteral("~"), QStringLiteral("~")};
        ModalDriver::when([](QWidget* w) { return qobject_cast<PickerDialogWindow*>(w) != nullptr; },
                          [](QWidget* modal) {
                              auto* w = static_cast<PickerDialogWindow*>(modal);
                              w->findChild<QLineEdit*>(QStringLiteral("filter"))->setText(QStringLiteral("百事"));
                              // applyFilterNow skips the pause in typing, so the grid has narrowed
                              // before the button is pressed.
                              w->applyFilterNow();
                              w->findChild<QToolButton*>(QStringLiteral("ToolButton1"))->click();
                          });
        ui.pick(Dialogs::picker(QStringLiteral("Tsphelp5_form")), answers);
        QCOMPARE(answers, (QStringList{QStringLiteral("1002"), QStringLiteral("百事可乐")}));

        // A second pick, on another form, is closed the same way and leaves answers unchanged.
        ModalDriver::closeNext();
        ui.pick(Dialogs::picker(QStringLiteral("Tsphelp9_form")), answers);
        QCOMPARE(answers, (QStringList{QStringLiteral("1002"), QStringLiteral("百事可乐")}));
    }

    // ---- pickers -----------------------------------------------------------------------------

    void picker_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("row"); // the row whose answers come back; -1: "~" each; -2: nothing written
        // Double click and Down with Enter choose row 1, so they only pass if they move off the
        // starting row 0.
        for (const QString& form : Dialogs::pickerNames()) {
            const QByteArray f = form.toLatin1();
            QTest::addRow("%s confirm", f.constData()) << form << "confirm" << 0;
            QTest::addRow("%s double click", f.constData()) << form << "doubleclick" << 1;
            QTest::addRow("%s down and enter", f.constData()) << form << "downenter" << 1;
            // The close button and Escape write ~ for each answer field, while the close box
            // writes nothing.
            QTest::addRow("%s close", f.constData()) << form << "close" << -1;
            QTest::addRow("%s escape", f.constData()) << form << "escape" << -1;
            QTest::addRow("%s close box", f.constData()) << form << "closebox" << -2;
        }
    }
    void picker()
    {
        QFETCH(QString, form);
        QFETCH(QString, action);
        QFETCH(int, row);
        const PickerSpec spec = Dialogs::picker(form);
        // The expected answers come from running the spec's query directly, independent of the
        // dialog's model.
        const QList<QStringList> rows = answerRows(spec);
        // At least two rows are needed, because two of the actions choose row 1.
        QVERIFY2(rows.size() >= 2, qPrintable(form));

        PickerDialogWindow dialog(spec);
        QVERIFY(dialog.load());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.objectName(), form);
        QCOMPARE(dialog.windowTitle(), spec.caption);
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        auto* grid = child<QTableView>(&dialog, "DBGrid1");
        QCOMPARE(grid->model()->rowCount(), int(rows.size()));
        QCOMPARE(grid->model()->columnCount(), int(spec.columns.size()));
        for (int c = 0; c < spec.columns.size(); ++c)
            QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(), spec.columns.at(c).caption);
        // The first row is current as soon as the dialog opens.
        QCOMPARE(grid->currentIndex().row(), 0);
        // Every cell shows its whole text (a held sale's number is never cut to "XS0120261209…").
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                const QString text = grid->model()->index(r, c).data().toString();
                QVERIFY2(grid->fontMetrics().horizontalAdvance(text) + 2 * margin <= grid->columnWidth(c),
                         qPrintable(form + QLatin1Char(' ') + text));
            }
        QCOMPARE(child<QToolButton>(&dialog, "ToolButton1")->text(), QStringLiteral("确认选择"));
        QCOMPARE(child<QToolButton>(&dialog, "ToolButton5")->text(), QStringLiteral("关闭"));
        auto* filter = dialog.findChild<QLineEdit*>(QStringLiteral("filter"));
        QCOMPARE(filter != nullptr, spec.filterable);
        // Focus starts in the filter when there is one, otherwise in the grid. The key actions are
        // sent there.
        QWidget* focus = filter ? static_cast<QWidget*>(filter) : grid;
        QCOMPARE(QApplication::focusWidget(), focus);

        if (action == QLatin1String("confirm")) {
            QTest::mouseClick(child<QToolButton>(&dialog, "ToolButton1"), Qt::LeftButton);
        } else if (action == QLatin1String("doubleclick")) {
            const QRect cell = grid->visualRect(grid->model()->index(1, 0));
            // A single click first makes row 1 current, so the double click chooses it.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        } else if (action == QLatin1String("downenter")) {
            // Down sent to the filter still moves the grid's current row, and focus stays in the
            // filter.
            QTest::keyClick(focus, Qt::Key_Down);
            QCOMPARE(grid->currentIndex().row(), 1);
            QCOMPARE(QApplication::focusWidget(), focus);
            pressEnter(focus);
        } else if (action == QLatin1String("close")) {
            QTest::mouseClick(child<QToolButton>(&dialog, "ToolButton5"), Qt::LeftButton);
        } else if (action == QLatin1String("escape")) {
            QTest::keyClick(focus, Qt::Key_Escape);
        } else {
            dialog.close();
        }
        QVERIFY(!dialog.isVisible());

        // "before" shows whether anything was written. writeAnswers replaces it in every case
        // except the close box.
        QStringList answers{QStringLiteral("before")};
        dialog.writeAnswers(answers);
        if (row >= 0)
            QCOMPARE(answers, rows.at(row));
        else if (row == -1)
            QCOMPARE(answers, QStringList(spec.answerFields.size(), QStringLiteral("~")));
        else
            QCOMPARE(answers, QStringList{QStringLiteral("before")});
    }

    // A filter that finds many rows shows the rows known at once; the grid scrolled to its end
    // counts the rest and shows them, and so does a count the screen asks for.
    void broadFilterGridGrows()
    {
        // A private shop, so the 2300 extra products do not change the shared fixture's rows.
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        const int n = 2300;
        // The inserts run inside one transaction, and the lambda returns false at the first failed
        // insert.
        QVERIFY(shop.db().transaction([&] {
            for (int i = 0; i < n; ++i) {
                // Numbers are zero-padded to five digits: i = 7 gives spbh 00007 and the name 商品7.
                if (!shop.exec(QStringLiteral("insert into spinfo(spbh,spmc) values(:B,:M)"),
                               {{"B", QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))},
                                {"M", QStringLiteral("商品%1").arg(i)}}))
                    return false;
            }
            return true;
        }));
        const PickerSpec spec = Dialogs::picker(QStringLiteral("Tsphelp2_form"));
        // PagedQuery runs the spec's query and filters on productFilterFields. QueryTableModel
        // shows its rows to the grid with the spec's columns.
        PagedQuery rows(shop.db(), spec.query, PagedQuery::productFilterFields());
        auto model = std::make_unique<QueryTableModel>(rows, spec.columns);
        QTableView grid;
        grid.setModel(model.get());
        grid.resize(600, 400);
        grid.show();
        QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
        QVERIFY(model->refilter(QStringLiteral("商品")));
        // Right after refilter the model holds kHeldWhole + 1 rows although all 2300 match, and
        // canFetchMore reports that more exist.
        QCOMPARE(model->rowCount(), PagedQuery::kHeldWhole + 1);
        QVERIFY(model->canFetchMore(QModelIndex()));
        QCoreApplication::processEvents();
        // Processing events alone adds no rows. Only the view reaching the end asks for more.
        QCOMPARE(inserted.size(), 0);
        // To the end of the grid: the rest are counted and added.
        grid.scrollToBottom();
        // QTRY_COMPARE keeps processing events while the scrolled view asks for more.
        QTRY_COMPARE(model->rowCount(), n);
        QCOMPARE(inserted.size(), 1);
        // The rest arrive in one insertion, from row kHeldWhole + 1 through row n - 1 = 2299.
        QCOMPARE(inserted.first().at(1).toInt(), PagedQuery::kHeldWhole + 1);
        QCOMPARE(inserted.first().at(2).toInt(), n - 1);
        QVERIFY(!model->canFetchMore(QModelIndex()));
        // The last row shows spbh 02299.
        QCOMPARE(model->index(n - 1, 0).data().toString(), QStringLiteral("%1").arg(n - 1, 5, 10, QLatin1Char('0')));

        // The screen asks for the number itself (末条): the grid is told as well.
        QVERIFY(model->refilter(QStringLiteral("商")));
        QCOMPARE(model->rowCount(), PagedQuery::kHeldWhole + 1);
        QCOMPARE(rows.count(), n);
        // Counting on the PagedQuery updates the model as well, and the view's header shows all n
        // rows.
        QCOMPARE(model->rowCount(), n);
        QCOMPARE(grid.verticalHeader()->count(), n);
        // A model that is gone hears no more.
        model.reset();
        // With the model destroyed, the PagedQuery still filters and counts on its own.
        QVERIFY(rows.setFilter(QStringLiteral("0")));
        QCOMPARE(rows.count(), n);
    }

    // A page that cannot be read while the grid paints is reported once, not swallowed.
    void pickerReadFailure()
    {
        TestShop shop;
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        QVERIFY(shop.db().transaction([&] {
            // kPageSize + 10 rows, so a row past the first page needs a second read.
            for (int i = 0; i < PagedQuery::kPageSize + 10; ++i) {
                if (!shop.exec(QStringLiteral("insert into spinfo(spbh,spmc) values(:B,'x')"), {{"B", i}}))
                    return false;
            }
            return true;
        }));
        const PickerSpec spec = Dialogs::picker(QStringLiteral("Tsphelp2_form"));
        PagedQuery rows(shop.db(), spec.query, PagedQuery::productFilterFields());
        QueryTableModel model(rows, spec.columns);
        QSignalSpy failed(&model, &QueryTableModel::readFailed);
        QVERIFY(model.refilter(QString()));
        // Reading row 1 loads the first page. spbh was bound from the integer i, so it shows 1.
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("1"));
        // Dropping the table makes the next page read fail.
        QVERIFY(shop.exec(QStringLiteral("drop table spinfo")));
        // A row on the page that could not be read gives an empty text.
        QCOMPARE(model.index(PagedQuery::kPageSize + 1, 0).data().toString(), QString());
        model.index(PagedQuery::kPageSize + 2, 0).data();
        // The second read on the same failed page does not signal again, so failed holds one
        // entry.
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().first().toString().contains(QStringLiteral("spinfo")));
    }

    // An empty table answers empty texts, not "~".
    void pickerEmptyTable()
    {
        // A fresh shop, without the rows initTestCase adds to the shared one.
        TestShop empty;
        QVERIFY2(empty.isValid(), qPrintable(empty.error()));
        for (const QString& form : {QStringLiteral("Tsphelp6_form"), QStringLiteral("Tsphelp2_form")}) {
            PickerDialogWindow dialog(Dialogs::picker(form));
            QVERIFY(dialog.load());
            QCOMPARE(dialog.rowCount(), 0);
            dialog.show();
            // Confirming with no rows writes two empty texts, replacing both ~ values.
            QTest::mouseClick(child<QToolButton>(&dialog, "ToolButton1"), Qt::LeftButton);
            QStringList answers{QStringLiteral("~"), QStringLiteral("~")};
            dialog.writeAnswers(answers);
            QCOMPARE(answers, (QStringList{QString(), QString()}));
        }
    }

    void pickerFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("firstName"); // empty: nothing matches
        QTest::newRow("empty shows all") << ""
                                         << "可口可乐";
        QTest::newRow("name") << "可乐"
                              << "可口可乐";
        // Lower-case bskl matches, so matching ignores case.
        QTest::newRow("pinyin in lower case") << "bskl"
                                              << "百事可乐";
        QTest::newRow("barcode") << "6900001003007"
                                 << "农夫山泉矿泉水";
        QTest::newRow("number") << "1004"
                                << "康师傅冰红茶";
        // Blanks around the text are trimmed before matching.
        QTest::newRow("blanks around") << "  NFSQ "
                                       << "农夫山泉矿泉水";
        // % and _ are matched as themselves, not as wildcards, and a quote does not break the
        // query. None of them occurs in the fixture's rows, so all three find nothing.
        QTest::newRow("wildcard is literal") << "%"
                                             << "";
        QTest::newRow("underscore is literal") << "_"
                                               << "";
        QTest::newRow("quote") << "'"
                               << "";
        QTest::newRow("no match") << "zzzz"
                                  << "";
    }
    void pickerFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, firstName);
        // Tsphelp2_form is a filterable picker, as the filter child looked up below requires.
        const PickerSpec spec = Dialogs::picker(QStringLiteral("Tsphelp2_form"));
        // The rows the filter should leave, found here by plain string matching.
        Query all(m_shop->db());
        all.setSql(spec.query);
        QVERIFY(all.open());
        // An empty needle is contained in every text, so every row is expected.
        const QString needle = typed.trimmed();
        QStringList expected;
        for (int r = 0; r < all.recordCount(); ++r) {
            // A row is expected when any of the four fields holds the needle, ignoring case. Its
            // spbh is recorded once, in query order.
            for (const char* f : {"spbh", "spmc", "tiaoma", "pinma"}) {
                if (all.text(r, QLatin1String(f)).contains(needle, Qt::CaseInsensitive)) {
                    expected << all.text(r, QStringLiteral("spbh"));
                    break;
                }
            }
        }

        PickerDialogWindow dialog(spec);
        QVERIFY(dialog.load());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* filter = child<QLineEdit>(&dialog, "filter");
        auto* grid = child<QTableView>(&dialog, "DBGrid1");
        typeText(filter, typed);
        // The grid narrows after a short pause in typing.
        QTRY_COMPARE(dialog.rowCount(), int(expected.size()));
        QStringList shown;
        for (int r = 0; r < dialog.rowCount(); ++r)
            shown << grid->model()->index(r, 0).data().toString();
        // The grid shows the same spbh values, in the same order as the query gives them.
        QCOMPARE(shown, expected);
        if (firstName.isEmpty()) {
            QVERIFY(expected.isEmpty());
        } else {
            // The first match becomes current, so Enter chooses it.
            QCOMPARE(grid->currentIndex().row(), 0);
            QCOMPARE(grid->model()->index(0, 1).data().toString(), firstName);
        }
        // Enter in the filter confirms the current row.
        pressEnter(filter);
        QStringList answers;
        dialog.writeAnswers(answers);
        // With no match the answers are two empty texts, as with an empty table.
        const QStringList chosen =
            firstName.isEmpty() ? QStringList{QString(), QString()} : QStringList{expected.first(), firstName};
        QCOMPARE(answers, chosen);
    }

    // Enter right after typing uses the new filter; typing on the grid goes on in the filter.
    void pickerFilterKeys()
    {
        PickerDialogWindow dialog(Dialogs::picker(QStringLiteral("Tsphelp7_form")));
        QVERIFY(dialog.load());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* filter = child<QLineEdit>(&dialog, "filter");
        auto* grid = child<QTableView>(&dialog, "DBGrid1");
        grid->setFocus();
        // Keys typed while the grid has focus go into the filter, and focus moves there.
        QTest::keyClicks(grid, QStringLiteral("KSF"));
        QCOMPARE(filter->text(), QStringLiteral("KSF"));
        QCOMPARE(QApplication::focusWidget(), filter);
        // Enter right away, before the typing pause ends, still filters with KSF and chooses 1004.
        pressEnter(filter);
        QStringList answers;
        dialog.writeAnswers(answers);
        QCOMPARE(answers, (QStringList{QStringLiteral("1004"), QStringLiteral("康师傅冰红茶")}));

        // Enter on the focused "关闭" presses it.
        PickerDialogWindow second(Dialogs::picker(QStringLiteral("Tsphelp7_form")));
        QVERIFY(second.load());
        second.show();
        QVERIFY(QTest::qWaitForWindowActive(&second));
        auto* close = child<QToolButton>(&second, "ToolButton5");
        close->setFocus();
        // Return on the focused 关闭 button presses it rather than confirming a row, so both answers
        // are ~.
        QTest::keyClick(close, Qt::Key_Return);
        QVERIFY(!second.isVisible());
        second.writeAnswers(answers);
        QCOMPARE(answers, (QStringList{QStringLiteral("~"), QStringLiteral("~")}));
    }
};

// QTEST_MAIN creates the QApplication and runs every private slot in declaration order. So
// registrations from initTestCase, and from aboutBox's registerCoreScreens, carry over to later
// test functions.
QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
