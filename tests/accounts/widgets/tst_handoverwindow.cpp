/*
 * Drives the shift handover window by keyboard and checks both its widgets and the shop database
 * afterwards. Each test seeds a TestShop with SQL (boxje, xiaoshoud, xiaoshoudth), builds a
 * ShiftHandoverWindow and finds its widgets by object name. Message boxes and the manager
 * confirmation form are modal, so ModalDriver handlers for them are registered before the click or
 * key that opens them. Every test runs between startDay and endDay.
 */
#include "accounts/ui/ShiftHandoverWindow.h"
#include "core/ui/AppStyle.h"
#include "stock/StockFixture.h"
#include "support/ModalDriver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace StockFixture;

// The shift handover driven by keys: the takings handed over with Enter, the screen showing the
// new cash box, and an adjustment with its reason.
class HandoverWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Applied once for the whole run, before any window is built.
    void initTestCase() { AppStyle::apply(*qApp); }
    // Each test begins a day of its own and cleanup ends it, so no state carries from one test to
    // the next.
    void init() { startDay(); }
    void cleanup() { endDay(); }

    void handOverAndAdjust()
    {
        TestShop shop(true);
        // Set before the window is built, and the box field is expected to show 800 right after
        // construction.
        QVERIFY(shop.exec(QStringLiteral("update boxje set je=800")));
        ShiftHandoverWindow window;
        QCOMPARE(window.objectName(), QStringLiteral("Tjbjs_form"));
        QCOMPARE(window.windowTitle(), QStringLiteral("交班结算"));
        window.show();
        window.activateWindow();
        // Key clicks go to the focused widget, so the focus checks below hold only once the window
        // is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* box = window.findChild<QLineEdit*>(QStringLiteral("boxje"));
        auto* jbje = window.findChild<QLineEdit*>(QStringLiteral("jbje"));
        auto* boxye = window.findChild<QLineEdit*>(QStringLiteral("boxye"));
        QCOMPARE(box->text(), QStringLiteral("800"));
        QVERIFY(window.findChild<QCheckBox*>(QStringLiteral("jbjl"))->isChecked());
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("Panel1"))->isVisible());

        // 500, Enter: the balance; Enter: 交班 has the focus; Enter presses it.
        QCOMPARE(window.focusWidget(), jbje);
        // Replaces whatever the field already holds instead of appending to it.
        jbje->selectAll();
        ModalDriver::typeText(jbje, QStringLiteral("500"));
        QTest::keyClick(jbje, Qt::Key_Return);
        // The balance is the box less the amount handed over: 800 − 500 = 300.
        QCOMPARE(boxye->text(), QStringLiteral("300"));
        QCOMPARE(window.focusWidget(), boxye);
        QTest::keyClick(boxye, Qt::Key_Return);
        auto* handOver = window.findChild<QPushButton*>(QStringLiteral("Button1"));
        QCOMPARE(window.focusWidget(), handOver);
        QString said;
        // Armed before the key press, because the box is modal and the press does not return until
        // the box is answered.
        ModalDriver::acceptBox(&said);
        QTest::keyClick(handOver, Qt::Key_Return);
        QCOMPARE(said, QStringLiteral("交班成功"));
        // After the handover the database agrees: boxje holds the 300 left, and xjls records the
        // 500 handed over.
        QCOMPARE(shop.scalar(QStringLiteral("select je from boxje")).toDouble(), 300.0);
        QCOMPARE(shop.scalar(QStringLiteral("select jiaje from xjls")).toDouble(), 500.0);
        QCOMPARE(box->text(), QStringLiteral("300"));
        // The next handover field is filled with the new box, 300, and the balance field is
        // cleared for the next entry.
        QCOMPARE(jbje->text(), QStringLiteral("300"));
        QCOMPARE(boxye->text(), QString());
        auto* audit = window.findChild<QTableView*>(QStringLiteral("DBGrid1"));
        // The history grid gains one row for the handover.
        QCOMPARE(audit->model()->rowCount(), 1);

        // 调整 asks the cashier (without 系统维护) for a manager: number, Enter, password, Enter.
        QString asked;
        // Registered before Button2 is clicked, since the form opens modally from that click.
        ModalDriver::whenForm(QStringLiteral("Tglyqr_form"), [&asked](QWidget* dialog) {
            asked = dialog->windowTitle();
            auto* number = ModalDriver::child<QLineEdit>(dialog, QStringLiteral("yhbh"));
            QCOMPARE(dialog->focusWidget(), number);
            ModalDriver::typeText(number, QStringLiteral("001"));
            QTest::keyClick(number, Qt::Key_Return);
            auto* password = ModalDriver::child<QLineEdit>(dialog, QStringLiteral("yhma"));
            QCOMPARE(dialog->focusWidget(), password);
            QCOMPARE(password->echoMode(), QLineEdit::Password);
            ModalDriver::typeText(password, QStringLiteral("123"));
            QTest::keyClick(password, Qt::Key_Return);
        });
        window.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        QCOMPARE(asked, QStringLiteral("管理员确认"));
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("Panel1"))->isVisible());
        auto* tzje = window.findChild<QLineEdit*>(QStringLiteral("tzje"));
        tzje->setFocus();
        tzje->selectAll();
        // 1000 is the new box amount, not a change to it: boxje goes from 300 to 1000.
        ModalDriver::typeText(tzje, QStringLiteral("1000"));
        QTest::keyClick(tzje, Qt::Key_Return);
        auto* tzyy = window.findChild<QLineEdit*>(QStringLiteral("tzyy"));
        QCOMPARE(window.focusWidget(), tzyy);
        ModalDriver::typeText(tzyy, QStringLiteral("补入找零"));
        ModalDriver::acceptBox(&said);
        window.findChild<QPushButton*>(QStringLiteral("Button3"))->click();
        QCOMPARE(said, QStringLiteral("调整成功"));
        QCOMPARE(shop.scalar(QStringLiteral("select je from boxje")).toDouble(), 1000.0);
        QCOMPARE(box->text(), QStringLiteral("1000"));
        // The adjustment adds no takings record, so xjls still has only the handover's row.
        QCOMPARE(shop.count(QStringLiteral("xjls")), 1);
        QCOMPARE(audit->model()->rowCount(), 2);
        // With two rows, row 0 is the adjustment, so the newest entry comes first.
        QCOMPARE(audit->model()->index(0, 4).data().toString(), QStringLiteral("补入找零"));
        // The record names the cashier and the manager who allowed it.
        QCOMPARE(audit->model()->index(0, 5).data().toString(), QStringLiteral("库管老李"));
        QCOMPARE(audit->model()->index(0, 6).data().toString(), QStringLiteral("系统管理员"));
        QCOMPARE(audit->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("批准人"));

        // A manager's wrong password is refused and the panel, once hidden, stays hidden.
        window.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        // With the panel already showing, Button2 hides it and asks for no manager, which is why
        // no handler is registered for this click.
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("Panel1"))->isVisible());
        QString refused;
        ModalDriver::whenForm(QStringLiteral("Tglyqr_form"), [&refused](QWidget* dialog) {
            ModalDriver::typeText(ModalDriver::child<QLineEdit>(dialog, QStringLiteral("yhbh")), QStringLiteral("001"));
            auto* password = ModalDriver::child<QLineEdit>(dialog, QStringLiteral("yhma"));
            ModalDriver::typeText(password, QStringLiteral("999"));
            // Armed inside the handler, before Return is pressed, so that it captures the refusal
            // text.
            ModalDriver::acceptBox(&refused);
            // The question comes again; 取消 gives up.
            QPointer<QWidget> first(dialog);
            ModalDriver::when(
                [first](QWidget* w) { return w->objectName() == QLatin1String("Tglyqr_form") && w != first; },
                [](QWidget* again) { ModalDriver::child<QPushButton>(again, QStringLiteral("Button2"))->click(); });
            QTest::keyClick(password, Qt::Key_Return);
        });
        window.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        QCOMPARE(refused, QStringLiteral("管理员编号或密码错误"));
        // A cancelled confirmation leaves the panel hidden.
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("Panel1"))->isVisible());
    }

    // The cash-box history shows all its columns side by side, with no scrolling sideways.
    void historyGridShowsEveryColumn()
    {
        TestShop shop(true);
        ShiftHandoverWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* audit = window.findChild<QTableView*>(QStringLiteral("DBGrid1"));
        // When, kind, operator, approver, before, after, reason.
        QCOMPARE(audit->model()->columnCount(), 7);
        int columns = 0;
        // The widths of all columns are summed; if the viewport is narrower than this sum, a
        // horizontal scrollbar would be needed.
        for (int c = 0; c < audit->model()->columnCount(); ++c)
            columns += audit->columnWidth(c);
        QVERIFY2(audit->viewport()->width() >= columns,
                 qPrintable(QStringLiteral("%1 < %2").arg(audit->viewport()->width()).arg(columns)));
        // The grid spans the dialog, inside its margins.
        QVERIFY(audit->width() >= window.width() - 40);
    }

    // The shift's takings by payment method and the cash that belongs in the drawer.
    void takingsShown()
    {
        TestShop shop(true);
        QVERIFY(shop.exec(QStringLiteral("update boxje set je=800")));
        // One cash sale of 120 and one card sale of 75.5 on the same day.
        QVERIFY(shop.exec(QStringLiteral("insert into xiaoshoud(djbh,hjje,zhje,rq,sj,fkfs,lkje,zhaoje) values"
                                         "('XS01202403050001',120,120,'2024-03-05','10:00:00','现金',200,80),"
                                         "('XS01202403050002',75.5,75.5,'2024-03-05','10:30:00','银行卡',75.5,0)")));
        // One cash return of 20, which shows in the cash row's third column.
        QVERIFY(shop.exec(QStringLiteral("insert into xiaoshoudth(djbh,hjje,zhje,rq,sj,fkfs,lkje,zhaoje) values"
                                         "('XT01202403050001',20,20,'2024-03-05','11:00:00','现金',20,0)")));
        ShiftHandoverWindow window;
        window.show();
        auto* grid = window.findChild<QTableWidget*>(QStringLiteral("fkfsGrid"));
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 2);
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r)
            rows << grid->item(r, 0)->text() + QLatin1Char(' ') + grid->item(r, 1)->text() + QLatin1Char(' ') +
                        grid->item(r, 2)->text();
        // Each row holds the payment method, its sales and its returns, all shown with two
        // decimals.
        QCOMPARE(rows, (QStringList{QStringLiteral("现金 120.00 20.00"), QStringLiteral("银行卡 75.50 0.00")}));
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("yyxj"))->text(), QStringLiteral("724.50"));
        // The cash figure is shown but cannot be typed over.
        QVERIFY(window.findChild<QLineEdit*>(QStringLiteral("yyxj"))->isReadOnly());
    }
};

// Creates the application object that the widgets need and runs every slot in declaration order.
QTEST_MAIN(HandoverWindowTest)
#include "tst_handoverwindow.moc"
