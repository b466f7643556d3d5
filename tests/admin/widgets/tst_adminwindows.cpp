/*
 * Drives the 系统维护 windows as real widgets: each test builds the demonstration shop, opens a screen
 * or dialog, clicks its buttons or presses keys, and then checks both the widgets and the rows
 * written. Dialogs that pop up during a test are caught by a Modals script. It records message
 * texts and the dialogs it closes, and it passes each file dialog to the handler set with
 * onFileDialog just before the click that opens it. init fixes the clock for every test and
 * cleanup resets it, so the file names and times checked below are predictable.
 */
#include "admin/UserScreens.h"
#include "admin/ui/AdminScreens.h"
#include "admin/ui/BackupDialog.h"
#include "admin/ui/RightsDialog.h"
#include "core/Clock.h"
#include "core/DbConnection.h"
#include "core/LoginUser.h"
#include "core/ui/MainWindow.h"
#include "core/ui/RecordDialog.h"
#include "core/ui/Screens.h"
#include "support/ModalDriver.h"
#include "support/ScriptedUi.h"
#include "support/TestShop.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The windows of 系统维护 driven as a person would: the rights dialog's moves and 确认, and a
// backup and a restore through the backup dialog with its file dialogs.
class AdminWindowsTest : public QObject {
    Q_OBJECT

    // Message boxes are recorded and closed with OK; a file dialog goes to the next handler;
    // any other dialog that comes up is recorded and closed at once.
    struct Modals : ModalDriver::Script {
        Modals() : Script(true) {}
        // The backup test calls this again before every backup or restore click, so each file
        // dialog is handled by the handler set up for that click.
        void onFileDialog(const std::function<void(QFileDialog*)>& handle)
        {
            // The match only checks the widget's type; the static_cast in the handler depends on
            // that check having passed.
            expect([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                   [handle](QWidget* w) { handle(static_cast<QFileDialog*>(w)); });
        }
    };

    // Keeps the display order, so comparisons also check where the dialog put the items it moved.
    static QStringList items(QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    // Clears the selection first so that only the named items end up selected; each text must be
    // in the list, because first() is taken on what findItems returns.
    static void select(QListWidget* list, const QStringList& texts)
    {
        list->clearSelection();
        for (const QString& t : texts)
            list->findItems(t, Qt::MatchExactly).first()->setSelected(true);
    }

private Q_SLOTS:
    // Every test sees the same fixed moment; the backup file names expected further down are built
    // from it.
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 10), QTime(15, 30, 0))); }
    // Resets the clock so the fixed time does not carry over into the next test.
    void cleanup() { Clock::reset(); }

    // Every item of 系统维护 opens its screen from the main window: the user list as a child, the
    // other three as dialogs.
    void everyItemOpensItsScreen()
    {
        TestShop shop(true);
        // The screens are registered before the main window is asked to open any of them by name.
        registerAdminScreens();
        LoginUser::set(QStringLiteral("001"), QStringLiteral("系统管理员"));
        // The main window's own questions (the missing background picture) go to a script.
        ScriptedUi ui;
        MainWindow window(&ui);
        window.show();
        window.userLoggedIn();
        Modals modals;
        QVERIFY(window.openScreen(QStringLiteral("Tuser_form")));
        QCOMPARE(window.childScreenCount(), 1);
        auto* list = window.findChild<QWidget*>(QStringLiteral("Tuser_form"));
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("用户信息管理"));
        list->close();
        // QTRY is used because the child may only disappear once events have been processed after
        // close returns.
        QTRY_COMPARE(window.childScreenCount(), 0);
        // Each of these opens as a dialog, which Modals closes at once and records as
        // "objectName/title"; the next comparison checks them in the order they were opened.
        for (const char* form : {"Txtsz_form", "Tcsh_form", "Tbackup_form"})
            QVERIFY2(window.openScreen(QLatin1String(form)), form);
        QCOMPARE(modals.closed,
                 (QStringList{QStringLiteral("Txtsz_form/系统参数设置"), QStringLiteral("Tcsh_form/系统初始化"),
                              QStringLiteral("Tbackup_form/数据备份与还原")}));
        // No message box came up while any of the four screens was opening.
        QVERIFY(modals.messages.isEmpty());
        // Reset here because cleanup only resets the clock.
        LoginUser::reset();
    }

    // No password is on the screen in clear: the list's 用户密码 column shows "******" for every
    // user, and the add and edit dialogs take and show it with password echo.
    void passwordsHidden()
    {
        TestShop shop(true);
        // Opened without a parent, so the unique_ptr owns the list and deletes it.
        std::unique_ptr<QWidget> list(AdminScreens::openUserList(nullptr));
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        auto* grid = list->findChild<QTableView*>();
        QVERIFY(grid);
        const QAbstractItemModel* model = grid->model();
        int column = -1;
        // Finds the column by its header text rather than by position; column stays -1 if no
        // header matches.
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("用户密码"))
                column = c;
        }
        QVERIFY(column >= 0);
        // The demonstration shop has two users, 001 and 002.
        QCOMPARE(model->rowCount(), 2);
        for (int r = 0; r < model->rowCount(); ++r)
            QCOMPARE(model->index(r, column).data().toString(), QStringLiteral("******"));

        // Returns a factory that the dialog calls with its own Ui, so each dialog builds a
        // UserForm in the given mode.
        const auto makeForm = [](RecordForm::Mode mode) {
            return [mode](Ui& ui) { return std::make_unique<UserForm>(mode, ui); };
        };
        // The add dialog takes an empty key; the edit dialog is given user 002.
        RecordDialog add(makeForm(RecordForm::Mode::Add), QString());
        RecordDialog edit(makeForm(RecordForm::Mode::Edit), QStringLiteral("002"));
        QVERIFY(add.isReady());
        QVERIFY(edit.isReady());
        for (RecordDialog* dialog : {&add, &edit}) {
            auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("yhma"));
            QVERIFY2(password, qPrintable(dialog->objectName()));
            QCOMPARE(password->echoMode(), QLineEdit::Password);
        }
        // The edit dialog never holds the password: its field starts empty.
        QCOMPARE(edit.findChild<QLineEdit*>(QStringLiteral("yhma"))->text(), QString());
    }

    // The rights dialog: the held rights on the right, the moves, 确认 granting and taking away.
    void rightsDialogMoves()
    {
        TestShop shop(true);
        // User 003 gets a rights row with no right set, so the dialog starts with all seven items
        // on the left.
        QVERIFY(shop.exec(QStringLiteral("insert into userlogin(yhbh,yhmc) values('003','新人')")));
        QVERIFY(shop.exec(QStringLiteral("insert into usermenu(yhbh) values('003')")));
        Modals modals;
        // Reads m1 to m7 of user 003 as strings, in column order.
        auto rights = [&] {
            QStringList list;
            for (int i = 1; i <= 7; ++i)
                list << shop.scalar(QStringLiteral("select m%1 from usermenu where yhbh='003'").arg(i)).toString();
            return list;
        };
        {
            // Each dialog lives in its own block, so the first is destroyed before the second one
            // is opened.
            RightsDialog dialog(QStringLiteral("003"));
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            auto* src = dialog.findChild<QListWidget*>(QStringLiteral("SrcList"));
            auto* dst = dialog.findChild<QListWidget*>(QStringLiteral("DstList"));
            auto button = [&](const char* name) { return dialog.findChild<QPushButton*>(QLatin1String(name)); };
            QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("当前用户：新人"));
            QCOMPARE(src->count(), 7);
            QCOMPARE(dst->count(), 0);
            QVERIFY(!button("ExcludeBtn")->isEnabled());
            QVERIFY(!button("ExAllBtn")->isEnabled());

            // Selected in list order; they arrive on the right in reverse, as the next comparison
            // shows.
            select(src, {QStringLiteral("A1基本信息"), QStringLiteral("C1商品入库")});
            QTest::mouseClick(button("IncludeBtn"), Qt::LeftButton);
            QCOMPARE(items(dst), (QStringList{QStringLiteral("C1商品入库"), QStringLiteral("A1基本信息")}));
            QCOMPARE(src->count(), 5);
            // After the move, focus and the current row stay on the source list.
            QVERIFY(src->hasFocus());
            QCOMPARE(src->currentRow(), 0);
            QVERIFY(button("ExcludeBtn")->isEnabled());

            // Enter presses 确认.
            QTest::keyClick(src, Qt::Key_Return);
            // QTRY waits for the message the save raises; Modals records it and closes it.
            QTRY_COMPARE(modals.messages, QStringList{QStringLiteral("设置完成")});
            // Only m1 and m3, the columns for A1 and C1, are set.
            QCOMPARE(rights(), (QStringList{"1", "0", "1", "0", "0", "0", "0"}));
        }
        {
            RightsDialog dialog(QStringLiteral("003"));
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            auto* src = dialog.findChild<QListWidget*>(QStringLiteral("SrcList"));
            auto* dst = dialog.findChild<QListWidget*>(QStringLiteral("DstList"));
            auto button = [&](const char* name) { return dialog.findChild<QPushButton*>(QLatin1String(name)); };
            // When the dialog is reopened, the held rights are listed in column order, not in the
            // order they were granted.
            QCOMPARE(items(dst), (QStringList{QStringLiteral("A1基本信息"), QStringLiteral("C1商品入库")}));
            select(dst, {QStringLiteral("C1商品入库")});
            QTest::mouseClick(button("ExcludeBtn"), Qt::LeftButton);
            QCOMPARE(items(dst), QStringList{QStringLiteral("A1基本信息")});
            QVERIFY(dst->hasFocus());
            // The item taken away goes back into its sorted place in the left list.
            QCOMPARE(src->count(), 6);
            QCOMPARE(items(src), (QStringList{QStringLiteral("B1商品销售"), QStringLiteral("C1商品入库"),
                                              QStringLiteral("D1库存管理"), QStringLiteral("E1数据统计"),
                                              QStringLiteral("F1会员管理"), QStringLiteral("G1系统维护")}));
            QTest::mouseClick(button("OKBtn"), Qt::LeftButton);
            // The second recorded message shows that the second save has finished.
            QTRY_COMPARE(modals.messages.size(), 2);
            QCOMPARE(rights(), (QStringList{"1", "0", "0", "0", "0", "0", "0"}));

            // IncAll and then ExAll bring the lists back to where they started; neither move is
            // written, because no 确认 follows.
            QTest::mouseClick(button("IncAllBtn"), Qt::LeftButton);
            QCOMPARE(src->count(), 0);
            QVERIFY(!button("IncludeBtn")->isEnabled());
            QVERIFY(!button("IncAllBtn")->isEnabled());
            QTest::mouseClick(button("ExAllBtn"), Qt::LeftButton);
            QCOMPARE(items(src).size(), 7);
            QVERIFY(!button("ExcludeBtn")->isEnabled());
            // Esc leaves without writing.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
            // Still the last confirmed rights: the moves made after that save were never written.
            QCOMPARE(rights(), (QStringList{"1", "0", "0", "0", "0", "0", "0"}));
        }
    }

    // A backup with the proposed name, a change, and the restore of that backup through the
    // dialog: the wait text and the progress bar while it works, the main window's connection
    // closed and opened again on the restored data; a second backup under the same name fails.
    void backupAndRestoreThroughDialog()
    {
        TestShop shop(true);
        // The name the backup file dialog is expected to propose, inside the shop's folder.
        const QString proposed = shop.file(QStringLiteral("pos2026-12-10.bak"));
        // A second connection standing for the main window's; the restore has to close it and open
        // it again.
        DbConnection mainWindow;
        QVERIFY(mainWindow.open());
        Modals modals;
        BackupDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* status = dialog.findChild<QLabel*>(QStringLiteral("Panel1"));
        auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        QVERIFY(status->isHidden());
        QVERIFY(bar->isHidden());
        // Keeps the highest value the bar reaches, because the bar is hidden again once the work
        // ends.
        int highest = 0;
        connect(bar, &QProgressBar::valueChanged, this, [&](int v) { highest = qMax(highest, v); });

        QString seenStatus;
        modals.onFileDialog([&](QFileDialog* files) {
            QCOMPARE(files->windowTitle(), QStringLiteral("备份文件"));
            QCOMPARE(files->selectedFiles().value(0), proposed);
            // Read while the file dialog is still open, which shows the wait text is already
            // visible at that point.
            seenStatus = status->isVisible() ? status->text() : QString();
            // Accepting without typing keeps the proposed name.
            static_cast<QDialog*>(files)->accept();
        });
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("backup")), Qt::LeftButton);
        QTRY_COMPARE(modals.messages, QStringList{QStringLiteral("备份成功！")});
        QCOMPARE(seenStatus, QStringLiteral("系统正在备份，请等待..."));
        // The bar ran all the way to 100 before it was hidden.
        QCOMPARE(highest, 100);
        QVERIFY(status->isHidden());
        QVERIFY(bar->isHidden());
        QVERIFY(QFileInfo::exists(proposed));
        const qint64 size = QFileInfo(proposed).size();

        // Later that day.
        const int products = shop.count(QStringLiteral("spinfo"));
        // Changes made after the backup that the restore has to undo: the products are deleted and
        // a member is added.
        QVERIFY(shop.exec(QStringLiteral("delete from spinfo")));
        QVERIFY(shop.exec(QStringLiteral("insert into hyinfo(hykh,hyxm) values('8809','下午的会员')")));

        // Reset so the restore's progress is measured on its own.
        highest = 0;
        modals.onFileDialog([&](QFileDialog* files) {
            QCOMPARE(files->windowTitle(), QStringLiteral("恢复文件"));
            seenStatus = status->isVisible() ? status->text() : QString();
            // Typed into the name field, as a person would.
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(proposed);
            static_cast<QDialog*>(files)->accept();
        });
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("restore")), Qt::LeftButton);
        QTRY_COMPARE(modals.messages.size(), 2);
        // The data as it was before the restore is kept under a name built from the fixed clock,
        // and the message reports that name.
        const QString kept = shop.file(QStringLiteral("pos-恢复前-2026-12-10-153000.bak"));
        QCOMPARE(modals.messages.last(), QStringLiteral("成功恢复数据！\n恢复前的数据已备份到 %1").arg(kept));
        QCOMPARE(seenStatus, QStringLiteral("系统正在恢复，请等待..."));
        QCOMPARE(highest, 100);
        // The connection is open again and reads the restored rows, so the deleted products are
        // back.
        QVERIFY(mainWindow.isOpen());
        Query q(mainWindow);
        q.setSql(QStringLiteral("select count(*) as n from spinfo"));
        QVERIFY(q.open());
        QCOMPARE(q.integer(QStringLiteral("n")), products);
        // The member added after the backup is gone.
        QCOMPARE(shop.count(QStringLiteral("hyinfo"), QStringLiteral("hykh='8809'")), 0);

        // The proposed name again: refused, the first backup as it was.
        modals.onFileDialog([](QFileDialog* files) { static_cast<QDialog*>(files)->accept(); });
        // The file dialog accepts the proposed name again, and that file already exists by now.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("backup")), Qt::LeftButton);
        QTRY_COMPARE(modals.messages.size(), 3);
        QVERIFY2(modals.messages.last().startsWith(QStringLiteral("备份失败，请重试！")),
                 qPrintable(modals.messages.last()));
        // An unchanged size shows the first backup was not overwritten.
        QCOMPARE(QFileInfo(proposed).size(), size);
    }
};

// QTEST_MAIN creates a QApplication, which these widget tests need.
QTEST_MAIN(AdminWindowsTest)
#include "tst_adminwindows.moc"
