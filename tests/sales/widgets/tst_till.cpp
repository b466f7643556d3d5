/*
 * Drives the till's real windows with simulated keys and clicks against a test shop database, then
 * checks the saved rows, the receipt file and the bytes written to the receipt device. Every test
 * builds its own TestShop and checks that it is valid. Some tests start at the main window, log in
 * and open a screen from its menu. Others set LoginUser and build SalesVoucherWindow or
 * CheckoutDialog directly. Modal screens are handled through a ModalDriver::Script: a handler
 * registered with expect runs on the window of that object name, and script.done() and
 * script.messages are checked afterwards. The clock is fixed in init and reset in cleanup, so
 * voucher numbers and printed times are the same on every run.
 */
#include "core/Clock.h"
#include "core/LoginUser.h"
#include "core/TextUtil.h"
#include "core/ui/LoginDialog.h"
#include "core/ui/MainWindow.h"
#include "sales/SalesFixture.h"
#include "sales/ui/CheckoutDialog.h"
#include "sales/ui/SalesScreens.h"
#include "sales/ui/SalesVoucherWindow.h"
#include "support/ModalDriver.h"
#include "support/TestShop.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

// The till as the cashier uses it: the login, the menu, keys on the real windows, a real
// database, the receipt file and the bytes that reach the printer.
class TillTest : public QObject {
    Q_OBJECT

    // The rows of a select as "a:b c:d", each value as the program reads it (on either engine).
    static QString rowsText(TestShop& shop, const QString& sql)
    {
        // Reads through the program's own Query class rather than a raw SQL driver, so numbers
        // come back in the form the program shows them, for example 2.5 and not 2.50.
        Query q(shop.db());
        q.setSql(sql);
        // When the select fails, the error text is returned instead, so the caller's QCOMPARE
        // fails with that message visible.
        if (!q.open())
            return q.lastError();
        QStringList rows;
        // Rows are joined by spaces and values by colons. For example, spbh 1001 with sale1 2.5
        // gives "1001:2.5", and a select with no rows gives an empty string.
        for (int row = 0; row < q.recordCount(); ++row) {
            QStringList values;
            // Columns come in the order of the select list, which fixes the order of values inside
            // each row.
            for (const QString& c : q.columns())
                values << q.text(row, c);
            rows << values.join(QLatin1Char(':'));
        }
        return rows.join(QLatin1Char(' '));
    }

    static void type(QWidget* widget, const QString& text)
    {
        // Types the characters first and then presses Return, which is how the windows take an
        // entry and move the focus on.
        QTest::keyClicks(widget, text);
        QTest::keyClick(widget, Qt::Key_Return);
    }

    static QByteArray readAll(const QString& file)
    {
        QFile f(file);
        // A file that cannot be opened reads as an empty array, so a missing receipt fails the
        // later comparison instead of aborting the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The member prompt: the card typed over the "0", then "确认".
    static void answerMember(QWidget* prompt)
    {
        auto* field = prompt->findChild<QLineEdit*>(QStringLiteral("phyxx"));
        // The prompt must open with "0" in the field; this asserts that starting state before
        // anything is typed over it.
        QCOMPARE(field->text(), QStringLiteral("0"));
        // Selecting all first makes the typed card replace the "0" instead of being appended to
        // it.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("88000001"));
        // The dialog is confirmed with a click here, not with a key.
        prompt->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    }

    // Pays on the checkout by keyboard: the amount, Enter, a key in the change, Enter on the
    // confirm button.
    static void pay(QWidget* dialog, const QString& title, const QString& due, const QString& tendered,
                    const QString& change)
    {
        QCOMPARE(dialog->windowTitle(), title);
        auto* hj = dialog->findChild<QLineEdit*>(QStringLiteral("hj"));
        auto* sk = dialog->findChild<QLineEdit*>(QStringLiteral("sk"));
        auto* zhao = dialog->findChild<QLineEdit*>(QStringLiteral("zhao"));
        QCOMPARE(hj->text(), due);
        // The checkout must open with the focus already in sk, so the cashier can type the
        // tendered amount straight away.
        QCOMPARE(QApplication::focusWidget(), sk);
        // After Return the change must already be computed. For example, due 6.8 and tendered 10
        // give 3.2 in zhao, with the focus moved to zhao.
        type(sk, tendered);
        QCOMPARE(zhao->text(), change);
        QCOMPARE(QApplication::focusWidget(), zhao);
        // Any key in the change field moves the focus on to the confirm button; Space is used
        // because it changes nothing else.
        QTest::keyClick(zhao, Qt::Key_Space);
        auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("Button1"));
        QCOMPARE(QApplication::focusWidget(), confirm);
        // Return on the focused confirm button posts the payment and closes the dialog.
        QTest::keyClick(confirm, Qt::Key_Return);
    }

    // The shop's receipt device is a spool file in its folder, and the main window finds its
    // background picture there; returns the spool file.
    static QString prepareShop(TestShop& shop)
    {
        const QString spool = shop.file(QStringLiteral("printer.spool"));
        // The receipt code looks up this environment variable and writes there, so the test can
        // read the printed bytes back from a file. cleanup unsets it again.
        qputenv("POS_RECEIPT_DEVICE", spool.toUtf8());
        // POS_PROGRAM_DIR is a compile-time path, which lets the picture be copied into the shop
        // folder before the main window is built.
        QFile::copy(QStringLiteral(POS_PROGRAM_DIR "/bj10.bmp"), shop.file(QStringLiteral("bj10.bmp")));
        return spool;
    }

    // Shows the main window and logs the cashier in.
    static bool showAndLogIn(MainWindow& main)
    {
        main.show();
        // Login is attempted only when the window was actually exposed; if either step fails, the
        // caller's QVERIFY stops the test.
        return QTest::qWaitForWindowExposed(&main) && login(main);
    }

    // Logs the cashier in by keyboard over the main window.
    static bool login(MainWindow& window)
    {
        // The dialog is parented to the main window and shown modelessly, so the test can type
        // into it and then read its outcome.
        LoginDialog dialog(nullptr, &window);
        dialog.show();
        if (!QTest::qWaitForWindowActive(&dialog))
            return false;
        type(dialog.findChild<QLineEdit*>(QStringLiteral("yhbh")), QStringLiteral("002"));
        type(dialog.findChild<QLineEdit*>(QStringLiteral("yhma")), QStringLiteral("123"));
        QTest::keyClick(dialog.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::Key_Return);
        // Wrong credentials or a cancelled dialog leave a different outcome, and then the main
        // window is never told about a login.
        if (dialog.outcome() != LoginDialog::Outcome::LoggedIn)
            return false;
        // Called only after a successful login, so that the main window can update itself, for
        // example enabling the menu items checked later.
        window.userLoggedIn();
        return true;
    }

private Q_SLOTS:
    // Runs once before the first test.
    void initTestCase() { registerSalesScreens(); }
    // Every voucher number and receipt time asserted below is built from this fixed moment, such
    // as the day in XS01202403050001 and the printed 14:05:09.
    void init() { Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9))); }
    void cleanup()
    {
        // Resets the global clock, user and device so that one test's settings cannot leak into
        // the next.
        Clock::reset();
        LoginUser::reset();
        qunsetenv("POS_RECEIPT_DEVICE");
    }

    // Log in, "商品销售", three codes by keyboard (number, barcode, pinyin code), a member by
    // PgUp, payment by PgDn.
    void sellToMember()
    {
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        const QString spool = prepareShop(shop);
        // Created before the main window, so the script is active when the menu opens its screen
        // modally.
        ModalDriver::Script script;
        MainWindow main;
        QVERIFY(showAndLogIn(main));
        QAction* menuItem = main.action(QStringLiteral("Tspxs_form"));
        QVERIFY(menuItem);
        QCOMPARE(menuItem->text(), QStringLiteral("商品销售"));
        QVERIFY(menuItem->isEnabled());

        // Set only at the end of the handler, so the check after trigger shows that the handler
        // ran through without an early return from a failed QCOMPARE.
        bool sold = false;
        // The handler runs when the screen shows modally; the test continues past trigger only
        // after the screen closes.
        script.expect(QStringLiteral("Tspxs_form"), [&](QWidget* window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("商品销售"));
            auto* spmc = window->findChild<QLineEdit*>(QStringLiteral("spmc"));
            auto* hjje = window->findChild<QLineEdit*>(QStringLiteral("hjje"));
            auto* djbh = window->findChild<QLineEdit*>(QStringLiteral("djbh"));
            auto* grid = window->findChild<QTableView*>(QStringLiteral("DBGrid1"));
            // The first voucher of the fixed day is numbered 0001.
            QCOMPARE(djbh->text(), QStringLiteral("XS01202403050001"));
            QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("czy"))->text(), QStringLiteral("收银员小王"));
            QCOMPARE(QApplication::focusWidget(), spmc);

            type(spmc, QStringLiteral("1001"));                  // 可口可乐 2.50 by number
            type(spmc, SalesFixture::barcodeOf("690000100200")); // 百事可乐 2.50 by barcode
            // Queued before PgUp, so the member prompt that PgUp opens finds its handler.
            script.expect(QStringLiteral("Txtts2_form"), answerMember);
            QTest::keyClick(spmc, Qt::Key_PageUp);
            // QTRY_ because the member name may appear only after the prompt has closed and
            // control has returned to the screen.
            QTRY_COMPARE(window->findChild<QLineEdit*>(QStringLiteral("kh"))->text(), QStringLiteral("会员"));
            type(spmc, QStringLiteral("nfsq")); // 农夫山泉 at the member price 1.80
            QCOMPARE(grid->model()->rowCount(), 3);
            // Worked total: 2.5 + 2.5 + 1.8 = 6.8. The screen shows it without trailing zeros.
            QCOMPARE(hjje->text(), QStringLiteral("6.8"));
            QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("hjsl"))->text(), QStringLiteral("3"));

            // Esc on the checkout goes back to the voucher and changes nothing.
            script.expect(QStringLiteral("Tskgz_form"), [](QWidget* dialog) {
                QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("sk")), QStringLiteral("10"));
                QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("sk")), Qt::Key_Escape);
            });
            QTest::keyClick(spmc, Qt::Key_PageDown); // returns when the checkout has closed
            // After Esc the voucher keeps its number, total and three lines, so nothing was
            // posted.
            QCOMPARE(djbh->text(), QStringLiteral("XS01202403050001"));
            QCOMPARE(hjje->text(), QStringLiteral("6.8"));
            QCOMPARE(grid->model()->rowCount(), 3);

            script.expect(QStringLiteral("Tskgz_form"), [](QWidget* dialog) {
                pay(dialog, QStringLiteral("收款过账"), QStringLiteral("6.8"), QStringLiteral("10"),
                    QStringLiteral("3.2"));
            });
            QTest::keyClick(spmc, Qt::Key_PageDown);
            // Posting moves the window to the next number, 0002, and clears the lines and the
            // member.
            QTRY_COMPARE(djbh->text(), QStringLiteral("XS01202403050002"));
            QCOMPARE(hjje->text(), QString());
            QCOMPARE(grid->model()->rowCount(), 0);
            // The member setting does not carry over to the next voucher.
            QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("kh"))->text(), QStringLiteral("非会员"));
            QTRY_COMPARE(QApplication::focusWidget(), spmc);
            sold = true;
            // Closing the screen ends its modal loop, which lets trigger return.
            window->findChild<QToolButton*>(QStringLiteral("ToolButton5"))->click();
        });
        menuItem->trigger(); // the screen runs modally until "关闭"
        // script.done() is true here only when every expected window appeared.
        QVERIFY(sold);
        QVERIFY(script.done());
        // No message box may have appeared during the sale.
        QCOMPARE(script.messages, QStringList{});

        // The database.
        QCOMPARE(shop.scalar(QStringLiteral(
                                 "select count(*) from xiaoshoud where djbh='XS01202403050001' and hjje=6.8 and "
                                 "qkje=0 and lkje=10 and zhaoje=3.2 and fkfs='现金' and khmc='会员' and hjsl=3 and "
                                 "xm='收银员小王'"))
                     .toInt(),
                 1);
        // Line prices are checked in insertion order, and the third line was saved at the member
        // price 1.8.
        QCOMPARE(rowsText(shop, QStringLiteral("select spbh,sale1 from xiaoshoudrecord order by rowid")),
                 QStringLiteral("1001:2.5 1002:2.5 1003:1.8"));
        QCOMPARE(shop.count(QStringLiteral("xiaoshoud")), 1);
        // boxje holds the amount of the sale just posted, 6.8.
        QCOMPARE(shop.scalar(QStringLiteral("select je from boxje")).toDouble(), 6.8);
        QCOMPARE(shop.scalar(QStringLiteral("select ljjf from hyinfo where hykh='88000001'")).toDouble(), 6.0);
        QCOMPARE(shop.scalar(QStringLiteral("select sl from kucun where spbh='1003'")).toDouble(), 239.0);

        // The receipt and what reached the printer: the receipt, then the drawer kick.
        const QByteArray bill = readAll(shop.file(QStringLiteral("bill.txt")));
        const QString text = TextUtil::fromGbk(bill);
        // Lines end with CRLF, and the receipt file is GBK-encoded, which is why it is decoded
        // with fromGbk first.
        QVERIFY(text.startsWith(QStringLiteral("        翠湖超市购物清单\r\n收银员:收银员小王单号:XS01202403050001\r\n"
                                               "日期:2024-03-05  时间:14:05:09\r\n")));
        QVERIFY(text.contains(QStringLiteral("\r\n农夫山泉矿泉水         1    1.8   1.80\r\n")));
        QVERIFY(text.contains(QStringLiteral("\r\n合计:6.80\r\n收款:10.00\r\n找还:3.20\r\n")));
        // The device receives exactly the receipt file's bytes, followed by these five bytes and
        // nothing else.
        QCOMPARE(readAll(spool), bill + QByteArray("\x1b\x70\x00\x3c\xff", 5));
    }

    // The function keys on the window: F12 and the discount, F7, F5, F6 and F8.
    void functionKeys()
    {
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        LoginUser::set(QStringLiteral("002"), QStringLiteral("收银员小王"));
        ModalDriver::Script script;
        SalesVoucherWindow window(SaleKind::sale());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* spmc = window.findChild<QLineEdit*>(QStringLiteral("spmc"));
        auto* zhekou = window.findChild<QLineEdit*>(QStringLiteral("zhekou"));
        auto* djbh = window.findChild<QLineEdit*>(QStringLiteral("djbh"));
        auto* hjje = window.findChild<QLineEdit*>(QStringLiteral("hjje"));
        // The discount field is read-only until F12 unlocks it.
        QVERIFY(zhekou->isReadOnly());

        // F12 unlocks the field, moves the focus to it and selects the current "1", so typing
        // replaces it.
        QTest::keyClick(spmc, Qt::Key_F12);
        QVERIFY(!zhekou->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), zhekou);
        QCOMPARE(zhekou->selectedText(), QStringLiteral("1"));
        // Return after the discount locks the field again and hands the focus back to spmc.
        type(zhekou, QStringLiteral("0.9"));
        QVERIFY(zhekou->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), spmc);

        type(spmc, QStringLiteral("1001"));
        type(spmc, QStringLiteral("2003"));
        // hjje shows the undiscounted sum, 2.5 + 7.9 = 10.4.
        QCOMPARE(hjje->text(), QStringLiteral("10.4"));
        // The discount is applied to the saved line: 7.9 × 0.9 = 7.11.
        QCOMPARE(shop.scalar(QStringLiteral("select zhekouje from xiaoshoudrecord where spbh='2003'")).toDouble(),
                 7.11);
        QTest::keyClick(spmc, Qt::Key_F7); // the last line scanned is the selected one
        // After F7 and its confirmation, the 7.9 line is gone and 10.4 − 7.9 = 2.5 remains.
        QTRY_COMPARE(hjje->text(), QStringLiteral("2.5"));
        // The confirmation question is recorded in the script's messages, and no expect is needed
        // for it.
        QCOMPARE(script.messages, QStringList{QStringLiteral("确实要删除该记录吗?")});

        // F5 moves the open voucher away: the window goes on to number 0002 with a total of "0".
        QTest::keyClick(spmc, Qt::Key_F5);
        QCOMPARE(djbh->text(), QStringLiteral("XS01202403050002"));
        QCOMPARE(hjje->text(), QStringLiteral("0"));
        // The voucher set aside is kept as one header row with qkje above zero.
        QCOMPARE(shop.count(QStringLiteral("xiaoshoud"), QStringLiteral("qkje>0")), 1);

        // F6 opens a picker; clicking ToolButton1 with nothing selected in the test brings back
        // the voucher set aside, number 0001 with its 2.5.
        script.expect(QStringLiteral("Tsphelp3_form"),
                      [](QWidget* picker) { picker->findChild<QToolButton*>(QStringLiteral("ToolButton1"))->click(); });
        QTest::keyClick(spmc, Qt::Key_F6);
        QTRY_COMPARE(djbh->text(), QStringLiteral("XS01202403050001"));
        QCOMPARE(hjje->text(), QStringLiteral("2.5"));

        QTest::keyClick(spmc, Qt::Key_F8);
        // The first message is the earlier delete question, so F8 must add two: the question and
        // the success note.
        QTRY_COMPARE(script.messages.size(), 3);
        QCOMPARE(script.messages.mid(1), (QStringList{QStringLiteral("确实作废此单吗?"), QStringLiteral("操作成功")}));
        QCOMPARE(shop.count(QStringLiteral("xiaoshoud")), 0);
        QCOMPARE(shop.count(QStringLiteral("xiaoshoudrecord")), 0);
        // After the only voucher is removed, numbering starts again at 0001.
        QCOMPARE(djbh->text(), QStringLiteral("XS01202403050001"));
        QVERIFY(script.done());
    }

    // Enter walks the header fields in their order on the real window, and the field that has
    // the focus is painted sky blue, read-only or not.
    void enterOrderAndFocusColour()
    {
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        LoginUser::set(QStringLiteral("002"), QStringLiteral("收银员小王"));
        SalesVoucherWindow window(SaleKind::sale());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto field = [&](const char* name) { return window.findChild<QWidget*>(QString::fromLatin1(name)); };
        // Sky blue is compared by exact RGB value.
        const QColor skyBlue(166, 202, 240);
        // The colour in the middle of a line edit, away from its text and frame.
        auto fill = [](QWidget* edit) {
            // grab() paints the widget as shown, so the pixel reflects its current palette and
            // focus state.
            const QImage image = edit->grab().toImage();
            return image.pixelColor(image.width() - 4, image.height() / 2);
        };

        field("djbh")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field("djbh"));
        // Only the focused field is blue; its neighbour czy must not be.
        QCOMPARE(fill(field("djbh")), skyBlue);
        QVERIFY(fill(field("czy")) != skyBlue);
        // The Enter order after djbh; czy and rq are passed through even though they may be
        // read-only.
        const char* order[] = {"czy", "rq", "ck", "zhekou", "spmc"};
        for (const char* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            // The warehouse list has the focus through its own text field.
            QVERIFY2(focused == field(next) || focused->parentWidget() == field(next), next);
            // Only line edits whose own name matches are colour-checked. The warehouse list is
            // reached through its inner field and is skipped here.
            if (qobject_cast<QLineEdit*>(focused) && focused->objectName() == QLatin1String(next))
                QCOMPARE(fill(focused), skyBlue);
        }
        // Once the focus has left djbh, its colour goes back, so the blue follows the focus.
        QVERIFY(fill(field("djbh")) != skyBlue);

        field("kh")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field("kh"));
        // Enter in kh skips straight to spmc.
        QTest::keyClick(field("kh"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), field("spmc"));
        QTest::keyClick(field("spmc"), Qt::Key_Return); // empty entry: on to the quantity
        QCOMPARE(QApplication::focusWidget(), field("sl"));
        QTest::keyClick(field("sl"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), field("shoujia"));
        QCOMPARE(fill(field("shoujia")), skyBlue);
    }

    // "…" on the sales screen, a quantity, Enter, a price typed over the retail price (the
    // price may be changed in the demonstration shop), Enter: one line at that price.
    void pickAtTypedPrice()
    {
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        LoginUser::set(QStringLiteral("002"), QStringLiteral("收银员小王"));
        ModalDriver::Script script;
        SalesVoucherWindow window(SaleKind::sale());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* spmc = window.findChild<QLineEdit*>(QStringLiteral("spmc"));
        auto* sl = window.findChild<QLineEdit*>(QStringLiteral("sl"));
        auto* shoujia = window.findChild<QLineEdit*>(QStringLiteral("shoujia"));
        // In the demonstration shop the sale price field is editable, which is what allows the
        // typed price.
        QVERIFY(!shoujia->isReadOnly());
        script.expect(QStringLiteral("Tsphelp2_form"), [](QWidget* picker) {
            auto* grid = picker->findChild<QTableView*>();
            // Searches column 0 for the exact product number 2003, taking the first hit, so the
            // pick does not depend on row order.
            const QModelIndexList hits = grid->model()->match(grid->model()->index(0, 0), Qt::DisplayRole,
                                                              QStringLiteral("2003"), 1, Qt::MatchExactly);
            QVERIFY(!hits.isEmpty());
            grid->setCurrentIndex(hits.first());
            picker->findChild<QToolButton*>(QStringLiteral("ToolButton1"))->click();
        });
        window.findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();
        QTRY_COMPARE(spmc->text(), QStringLiteral("奥利奥饼干"));
        QTRY_COMPARE(QApplication::focusWidget(), sl);
        type(sl, QStringLiteral("2"));
        // Return after the quantity fills the retail price, 7.9, and moves the focus to the price
        // field.
        QCOMPARE(shoujia->text(), QStringLiteral("7.9"));
        QCOMPARE(QApplication::focusWidget(), shoujia);
        shoujia->selectAll();
        // Return on the price adds the line, then clears spmc and focuses it again for the next
        // product.
        type(shoujia, QStringLiteral("7"));
        QCOMPARE(spmc->text(), QString());
        QCOMPARE(QApplication::focusWidget(), spmc);
        // Worked total: 2 × 7 = 14, with the typed price saved as sale1.
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("hjje"))->text(), QStringLiteral("14"));
        QCOMPARE(rowsText(shop, QStringLiteral("select spbh,sl,sale1,jine from xiaoshoudrecord")),
                 QStringLiteral("2003:2:7:14"));
        QVERIFY(script.done());
        QCOMPARE(script.messages, QStringList{});
    }

    // The checkout's keys on the real dialog: Enter in the payment method or in the amount due
    // goes to the amount tendered, and Esc leaves without posting.
    void checkoutKeys()
    {
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // Changes a setting in xtsz before the dialog is built, since the dialog reads its
        // settings when it is constructed.
        QVERIFY(shop.exec(QStringLiteral("update xtsz set qt1=0")));
        SaleHandover handover;
        handover.total = QStringLiteral("12.5");
        // memberCard "~" is passed as it stands.
        handover.memberCard = QStringLiteral("~");
        handover.voucherNumber = QStringLiteral("XS01202403050001");
        handover.date = QStringLiteral("2024-03-05");
        handover.discount = QStringLiteral("1");
        // isReady() is checked before the dialog is shown, so a dialog that failed to set up stops
        // the test at that point.
        CheckoutDialog dialog(SaleKind::sale(), handover);
        QVERIFY(dialog.isReady());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* zf = dialog.findChild<QComboBox*>(QStringLiteral("zf"));
        auto* hj = dialog.findChild<QLineEdit*>(QStringLiteral("hj"));
        auto* sk = dialog.findChild<QLineEdit*>(QStringLiteral("sk"));
        // The dialog opens with the focus in the tendered field.
        QCOMPARE(QApplication::focusWidget(), sk);

        zf->setFocus();
        QTRY_VERIFY(zf->hasFocus());
        // The key goes to whatever holds the focus, which may be the combo's inner widget rather
        // than zf itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), sk);
        hj->setFocus();
        QTRY_VERIFY(hj->hasFocus());
        // Return in the amount due also lands in the tendered field, not on the next widget in tab
        // order.
        QTest::keyClick(hj, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), sk);

        QTest::keyClick(sk, Qt::Key_Escape);
        // Esc closes the dialog without posting, so no header row is written.
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.checkout().posted());
        QCOMPARE(shop.count(QStringLiteral("xiaoshoud")), 0);
    }

    // "销售退货": a member brings back two products, one scanned and one picked with a
    // quantity of 2; the refund goes out by bank card.
    void returnToMember()
    {
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        const QString spool = prepareShop(shop);
        // The box starts at 50, so the refund's effect on it can be worked out: 50 − 18.1 = 31.9.
        QVERIFY(shop.exec(QStringLiteral("update boxje set je=50")));
        QVERIFY(shop.exec(QStringLiteral("update hyinfo set ljje=20,ljjf=20")));
        ModalDriver::Script script;
        MainWindow main;
        QVERIFY(showAndLogIn(main));
        QAction* menuItem = main.action(QStringLiteral("Tspxsth_form"));
        QVERIFY(menuItem && menuItem->isEnabled());

        bool returned = false;
        script.expect(QStringLiteral("Tspxsth_form"), [&](QWidget* window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("商品销售退货"));
            // The return screen lacks the hold button and the clock label that the sale screen
            // has.
            QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("Button1"))); // no hold
            QVERIFY(!window->findChild<QLabel*>(QStringLiteral("Label13")));      // no clock
            QCOMPARE(window->findChild<QPushButton*>(QStringLiteral("hcbc"))->text(), QStringLiteral("退款（PgDn）"));
            auto* spmc = window->findChild<QLineEdit*>(QStringLiteral("spmc"));
            auto* sl = window->findChild<QLineEdit*>(QStringLiteral("sl"));
            auto* shoujia = window->findChild<QLineEdit*>(QStringLiteral("shoujia"));
            auto* djbh = window->findChild<QLineEdit*>(QStringLiteral("djbh"));
            // Unlike on the sale screen, the price field here is read-only, so only the looked-up
            // price can be used.
            QVERIFY(shoujia->isReadOnly());
            QCOMPARE(djbh->text(), QStringLiteral("XT01202403050001"));

            script.expect(QStringLiteral("Txtts3_form"), answerMember);
            QTest::keyClick(spmc, Qt::Key_PageUp);
            QTRY_COMPARE(window->findChild<QLineEdit*>(QStringLiteral("kh"))->text(), QStringLiteral("会员"));
            // On a member return 1001 is taken at 2.30.
            type(spmc, QStringLiteral("1001")); // 可口可乐 at 2.30
            // "…": the picker, then a quantity of 2 and Enter twice.
            script.expect(QStringLiteral("Tsphelp5_form"), [](QWidget* picker) {
                auto* grid = picker->findChild<QTableView*>();
                const QModelIndexList hits = grid->model()->match(grid->model()->index(0, 0), Qt::DisplayRole,
                                                                  QStringLiteral("2003"), 1, Qt::MatchExactly);
                QVERIFY(!hits.isEmpty());
                grid->setCurrentIndex(hits.first());
                picker->findChild<QToolButton*>(QStringLiteral("ToolButton1"))->click();
            });
            window->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();
            QTRY_COMPARE(spmc->text(), QStringLiteral("奥利奥饼干"));
            QTRY_COMPARE(QApplication::focusWidget(), sl);
            type(sl, QStringLiteral("2"));
            QCOMPARE(shoujia->text(), QStringLiteral("7.9"));
            QTest::keyClick(shoujia, Qt::Key_Return);
            // Worked total: 2.3 + 2 × 7.9 = 2.3 + 15.8 = 18.1.
            QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("hjje"))->text(), QStringLiteral("18.1"));

            script.expect(QStringLiteral("Tskgzth_form"), [](QWidget* dialog) {
                QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->text(),
                         QStringLiteral("确认付款"));
                auto* zf = dialog->findChild<QComboBox*>(QStringLiteral("zf"));
                // Index 1 of the payment list is saved as fkfs '银行卡', as the header check below
                // expects.
                zf->setCurrentIndex(1);
                pay(dialog, QStringLiteral("销售退款"), QStringLiteral("18.1"), QStringLiteral("18.1"),
                    QStringLiteral("0"));
            });
            QTest::keyClick(spmc, Qt::Key_PageDown);
            // Posting moves on to return number 0002.
            QTRY_COMPARE(djbh->text(), QStringLiteral("XT01202403050002"));
            returned = true;
            window->findChild<QToolButton*>(QStringLiteral("ToolButton5"))->click();
        });
        menuItem->trigger();
        QVERIFY(returned);
        QVERIFY(script.done());
        QCOMPARE(script.messages, QStringList{});

        QCOMPARE(
            shop.scalar(QStringLiteral("select count(*) from xiaoshoudth where djbh='XT01202403050001' and hjje=18.1 "
                                       "and lkje=18.1 and zhaoje=0 and fkfs='银行卡' and khmc='会员' and hjsl=3"))
                .toInt(),
            1);
        QCOMPARE(shop.scalar(QStringLiteral("select sl from kucun where spbh='1001'")).toDouble(), 121.0);
        QCOMPARE(shop.scalar(QStringLiteral("select sl from kucun where spbh='2003'")).toDouble(), 50.0);
        // The refund is taken out of the box: 50 − 18.1 = 31.9.
        QCOMPARE(shop.scalar(QStringLiteral("select je from boxje")).toDouble(), 31.9);
        // The member's running amount goes down by the refund: 20 − 18.1 = 1.9.
        QCOMPARE(shop.scalar(QStringLiteral("select ljje from hyinfo")).toDouble(), 1.9);
        QCOMPARE(shop.scalar(QStringLiteral("select ljjf from hyinfo")).toDouble(), 2.0);

        const QByteArray bill = readAll(shop.file(QStringLiteral("bill.txt")));
        const QString text = TextUtil::fromGbk(bill);
        QVERIFY(text.startsWith(QStringLiteral("        翠湖超市退款清单\r\n")));
        QVERIFY(text.contains(QStringLiteral("\r\n可口可乐               1    2.3   2.30\r\n"
                                             "奥利奥饼干             2    7.9  15.80\r\n")));
        QVERIFY(text.contains(QStringLiteral("\r\n合计:18.10\r\n付款:18.10\r\n找还:0.00\r\n")));
        // As on a sale, the device gets the receipt bytes and then the same five extra bytes.
        QCOMPARE(readAll(spool), bill + QByteArray("\x1b\x70\x00\x3c\xff", 5));
    }

    // "重打小票 (F9)" on the sales and the return window, and the key F9: the last posted receipt
    // goes to the printer again with "重打" under the title.
    void reprintButtonAndKey_data()
    {
        // Each row runs the whole test, once on the sales window and once on the return window.
        QTest::addColumn<bool>("refund");
        QTest::newRow("sale") << false;
        QTest::newRow("return") << true;
    }
    void reprintButtonAndKey()
    {
        QFETCH(bool, refund);
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        const QString spool = prepareShop(shop);
        // kind provides the voucher prefix and the header and line table names, so the same
        // inserts work for both rows.
        const SaleKind& kind = refund ? SaleKind::salesReturn() : SaleKind::sale();
        // The number is on an earlier day than the fixed clock, so the reprint must take its date
        // and time from the saved row and not from the clock.
        const QString number = kind.voucher.prefix + QStringLiteral("202403040007");
        // The :D binding inserts the same number into the header and its line, which links the
        // two.
        QVERIFY(shop.exec(QStringLiteral("insert into %1(djbh,hjje,xm,rq,sj,lkje,zhaoje) "
                                         "values(:D,5,'收银员小王','2024-03-04','18:00:00',10,5)")
                              .arg(kind.voucher.headerTable),
                          {{QStringLiteral("D"), number}}));
        QVERIFY(shop.exec(QStringLiteral("insert into %1(spbh,spmc,sl,sale1,jine,djbh,rq) "
                                         "values('1001','可口可乐',2,2.5,5,:D,'2024-03-04')")
                              .arg(kind.lineTable),
                          {{QStringLiteral("D"), number}}));
        LoginUser::set(QStringLiteral("002"), QStringLiteral("收银员小王"));
        ModalDriver::Script script;
        SalesVoucherWindow window(kind);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* button = window.findChild<QPushButton*>(QStringLiteral("Button6"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("重打小票 (F9)"));
        auto* spmc = window.findChild<QLineEdit*>(QStringLiteral("spmc"));
        // F9 prints at once, without any modal dialog or message, so the spool can be read
        // straight afterwards.
        QTest::keyClick(spmc, Qt::Key_F9);
        const QByteArray first = readAll(spool);
        const QString printed = TextUtil::fromGbk(first);
        // The failure message shows the whole printed text, which helps when the layout does not
        // match.
        QVERIFY2(printed.contains(QStringLiteral("清单\r\n              重打\r\n收银员:收银员小王单号:") + number),
                 qPrintable(printed));
        QVERIFY(printed.contains(QStringLiteral("日期:2024-03-04  时间:18:00:00\r\n")));
        QCOMPARE(QApplication::focusWidget(), spmc);
        button->click();
        // The button writes exactly the same bytes a second time, appended after the first print.
        QCOMPARE(readAll(spool), first + first);
        QCOMPARE(script.messages, QStringList{});
        // A reprint goes only to the device and never writes bill.txt.
        QVERIFY(!QFile::exists(shop.file(QStringLiteral("bill.txt"))));
    }
};

// Creates the application object that the widget tests need and runs every private slot in
// declaration order.
QTEST_MAIN(TillTest)
#include "tst_till.moc"
