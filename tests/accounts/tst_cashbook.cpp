/*
 * Exercises the cash book through its screens and the Journal helpers against a TestShop database,
 * with a ScriptedUi answering the dialogs: queued credentials and file names are handed out as
 * prompts ask for them, and shown messages are collected for the checks. init and cleanup wrap
 * every test in startDay and endDay, so each test begins from the state startDay sets unless it
 * sets the clock or user itself. Till bundles a shop, its scripted UI and a ShiftHandover screen
 * with the cash box preset. Results are read back with SQL through the shop and through the
 * screen's fields and audit list.
 */
#include "accounts/CashJournal.h"
#include "accounts/Journal.h"
#include "accounts/Settlement.h"
#include "accounts/ShiftHandover.h"
#include "core/LoginUser.h"
#include "core/PdfTools.h"
#include "core/SheetTools.h"
#include "core/TextUtil.h"
#include "stock/StockFixture.h"

#include <QFileInfo>
#include <QTest>

using namespace StockFixture;

using ManagerAnswer = std::optional<QPair<QString, QString>>;
// Registers the optional number-and-password pair so QTest data rows can carry lists of answers;
// std::nullopt is an answer that cancels the prompt, as the "cancelled" row shows.
Q_DECLARE_METATYPE(ManagerAnswer)

// The cash book: the journal's running balance across its writers, the shift handover with its
// cash-box records, and the journal screen's search, export and print.
class CashBookTest : public QObject {
    Q_OBJECT

    using H = ShiftHandover;

    // Members are built in declaration order, so the ScriptedUi exists before the screen is
    // constructed with it.
    struct Till {
        TestShop shop{true};
        ScriptedUi ui;
        ShiftHandover screen{ui};

        // Presets the box before open() creates the screen, so the screen first shows this amount.
        // The update has no where clause and sets every boxje row; the default 800 is the amount
        // the tests below expect.
        explicit Till(double box = 800)
        {
            shop.exec(QStringLiteral("update boxje set je=:JE"), {{QStringLiteral("JE"), box}});
        }
        // Short-circuits: with an invalid shop the screen is never created.
        bool open() { return shop.isValid() && screen.create(); }
        double value(const QString& sql) { return shop.scalar(sql).toDouble(); }
        double box() { return value(QStringLiteral("select je from boxje")); }
        // Types the handover amount, Enter, Enter, and presses "交班".
        bool handOver(const QString& amount)
        {
            screen.setText(H::Jbje, amount);
            screen.enterPressed(H::Jbje);
            screen.enterPressed(H::Boxye);
            return screen.handOver();
        }
    };

private Q_SLOTS:
    // Each test runs between startDay and endDay; the audit time and the journal screen's default
    // day checked below are the ones startDay sets.
    void init() { startDay(); }
    void cleanup() { endDay(); }

    // Each writer's row continues the balance of the row added last.
    void balanceAcrossWriters()
    {
        Till t;
        QVERIFY(t.open());
        QVERIFY(t.handOver(QStringLiteral("500")));
        // With the journal empty, the first row's balance is its own amount: 0 + 500.
        QCOMPARE(t.value(QStringLiteral("select ye from xjls")), 500.0);
        QCOMPARE(t.shop.scalar(QStringLiteral("select neirong from xjls")).toString(), QStringLiteral("交班营业额"));
        QCOMPARE(t.shop.scalar(QStringLiteral("select shuoming from xjls")).toString(), QStringLiteral("营业额款"));
        QCOMPARE(t.value(QStringLiteral("select jiaje from xjls")), 500.0);
        QCOMPARE(t.value(QStringLiteral("select jianje from xjls")), 0.0);

        QString error;
        QVERIFY(Journal::add(t.shop.db(), Journal::supplierPayment(120.25, QStringLiteral("甲")), &error));
        QVERIFY(Journal::add(t.shop.db(), Journal::supplierRefund(30, QStringLiteral("乙")), &error));
        // A row added after the clock was put back a day still follows the newest row.
        Clock::setFixed(QDateTime(QDate(2024, 3, 4), QTime(9, 0, 0)));
        QVERIFY(Journal::add(t.shop.db(), Journal::handover(0.1234), &error));
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(15, 0, 0)));
        QVERIFY(Journal::add(t.shop.db(), Journal::supplierPayment(10, QStringLiteral("甲")), &error));

        Query q(t.shop.db());
        q.setSql(QStringLiteral("select * from xjls order by rowid"));
        QVERIFY(q.open());
        QCOMPARE(q.recordCount(), 5);
        // Each row continues the previous balance, with a payment's amount stored negative in
        // jianje: 500 - 120.25 = 379.75, + 30 = 409.75, + 0.1234 = 409.8734, - 10 = 399.8734. The
        // handover's four decimals are kept, and QCOMPARE compares doubles fuzzily, so these sums
        // match.
        const double expected[] = {500, 379.75, 409.75, 409.8734, 399.8734};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(q.number(i, QStringLiteral("ye")), expected[i]);
        QCOMPARE(q.number(1, QStringLiteral("jianje")), -120.25);
        // Row 4 carries the day the clock was put back to, yet its balance continues row 3's: the
        // balance follows the order rows were added, not their dates.
        QCOMPARE(q.text(3, QStringLiteral("rq")), QStringLiteral("2024-03-04"));
        double previous = 0;
        QVERIFY(Journal::previousBalance(t.shop.db(), &previous, &error));
        // previousBalance returns the newest row's balance, which the next writer continues.
        QCOMPARE(previous, 399.8734);
    }

    // A supplier's name is cut to 20 GBK bytes without splitting a Chinese character.
    void supplierNameCut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kept");
        // GBK stores each Chinese character in two bytes and each Latin letter in one: ten
        // characters fill 20 bytes exactly and an eleventh is dropped; after a leading "A" the
        // tenth character would need bytes 20 and 21, so only nine are kept (19 bytes).
        QTest::newRow("short") << QStringLiteral("甲供应商") << QStringLiteral("甲供应商");
        QTest::newRow("ten characters") << QStringLiteral("一二三四五六七八九十")
                                        << QStringLiteral("一二三四五六七八九十");
        QTest::newRow("eleven characters")
            << QStringLiteral("一二三四五六七八九十壹") << QStringLiteral("一二三四五六七八九十");
        QTest::newRow("a half character left over")
            << QStringLiteral("A一二三四五六七八九十") << QStringLiteral("A一二三四五六七八九");
        QTest::newRow("latin") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
                               << QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    }
    void supplierNameCut()
    {
        QFETCH(QString, name);
        QFETCH(QString, kept);
        QCOMPARE(Journal::leftGbk(name, 20), kept);
        QVERIFY(TextUtil::gbkLength(kept) <= 20);
        // The prefixes "付" and "收退货" go in front of the cut name and are not counted in its 20
        // bytes.
        QCOMPARE(Journal::supplierPayment(1, name).shuoming, QStringLiteral("付") + kept);
        QCOMPARE(Journal::supplierRefund(1, name).shuoming, QStringLiteral("收退货") + kept);
    }

    // Cash box 800, handover 500: the balance 300, the box set to it, the journal row, the
    // record of the change, and the screen showing the new box so a second press cannot book
    // the same takings again.
    void handover()
    {
        Till t;
        QVERIFY(t.open());
        // On opening, the box, the handover amount and the adjustment amount all show the box, the
        // journal tick is on and the adjustment panel is hidden.
        QCOMPARE(t.screen.text(H::Boxje), QStringLiteral("800"));
        QCOMPARE(t.screen.text(H::Jbje), QStringLiteral("800"));
        QCOMPARE(t.screen.text(H::Tzje), QStringLiteral("800"));
        QCOMPARE(t.screen.text(H::Jbjl), H::Ticked);
        QVERIFY(!t.screen.adjustmentVisible());

        t.screen.setText(H::Jbje, QStringLiteral("500"));
        // Enter on the amount computes the balance after handover, 800 - 500 = 300, and moves
        // focus to it; a second Enter lands on the 交班 button.
        t.screen.enterPressed(H::Jbje);
        QCOMPARE(t.screen.text(H::Boxye), QStringLiteral("300"));
        QCOMPARE(t.screen.focusField(), H::Boxye);
        t.screen.enterPressed(H::Boxye);
        QCOMPARE(t.screen.focusField(), H::HandOver);
        QVERIFY(t.screen.handOver());
        QCOMPARE(t.ui.lastText(), QStringLiteral("交班成功"));
        QCOMPARE(t.box(), 300.0);
        QCOMPARE(t.shop.count(QStringLiteral("xjls")), 1);
        QCOMPARE(t.value(QStringLiteral("select jiaje from xjls")), 500.0);
        // After booking, the screen reloads the box and clears the computed balance; that empty
        // Boxye is what refuses the second press below.
        QCOMPARE(t.screen.text(H::Boxje), QStringLiteral("300"));
        QCOMPARE(t.screen.text(H::Jbje), QStringLiteral("300"));
        QCOMPARE(t.screen.text(H::Boxye), QString());
        QCOMPARE(t.screen.audit().count(), 1);
        QCOMPARE(t.screen.audit().text(0, QStringLiteral("lx")), QStringLiteral("交班"));
        QCOMPARE(t.screen.audit().value(0, QStringLiteral("yje")).toDouble(), 800.0);
        QCOMPARE(t.screen.audit().value(0, QStringLiteral("xje")).toDouble(), 300.0);
        QCOMPARE(t.screen.audit().text(0, QStringLiteral("czy")), QStringLiteral("库管老李"));
        QCOMPARE(t.screen.audit().text(0, QStringLiteral("sj")), QStringLiteral("2024-03-05 14:05:09"));

        // Pressing "交班" again books nothing twice.
        QVERIFY(!t.screen.handOver());
        QCOMPARE(t.ui.lastText(), QStringLiteral("请在“交班金额”中按回车，算出交班后余额"));
        QCOMPARE(t.box(), 300.0);
        QCOMPARE(t.shop.count(QStringLiteral("xjls")), 1);

        // Without the journal tick only the box moves.
        t.screen.setText(H::Jbjl, H::Unticked);
        // Handing over the whole 300 leaves 0. A handover writes a boxjl record whether or not the
        // journal is ticked, so there are two.
        QVERIFY(t.handOver(QStringLiteral("300")));
        QCOMPARE(t.box(), 0.0);
        QCOMPARE(t.shop.count(QStringLiteral("xjls")), 1);
        QCOMPARE(t.shop.count(QStringLiteral("boxjl")), 2);
    }

    // What cannot be a handover is refused with a message and changes nothing.
    void handoverRefusals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("pressEnter");
        QTest::addColumn<QString>("changedAfter"); // the amount typed over after Enter
        QTest::addColumn<QString>("message");
        // The two "五百" rows differ only in Enter: Enter reports it as not a number, handOver alone
        // as not above 0. Zero, and 900 against a box of 800, are refused as well.
        QTest::newRow("not a number, Enter")
            << QStringLiteral("五百") << true << QString() << QStringLiteral("交班金额“五百”不是数字，请重新输入");
        QTest::newRow("not a number") << QStringLiteral("五百") << false << QString()
                                      << QStringLiteral("交班金额“五百”不正确，请输入大于0的数字");
        QTest::newRow("zero") << QStringLiteral("0") << true << QString()
                              << QStringLiteral("交班金额“0”不正确，请输入大于0的数字");
        QTest::newRow("more than the box") << QStringLiteral("900") << true << QString()
                                           << QStringLiteral("交班金额900大于钱箱金额800，请核对或先调整钱箱金额");
        QTest::newRow("no Enter: no balance")
            << QStringLiteral("500") << false << QString() << QStringLiteral("请在“交班金额”中按回车，算出交班后余额");
        QTest::newRow("changed after Enter")
            << QStringLiteral("500") << true << QStringLiteral("600")
            << QStringLiteral("交班金额已改动，请在“交班金额”中按回车重新计算交班后余额");
    }
    void handoverRefusals()
    {
        QFETCH(QString, amount);
        QFETCH(bool, pressEnter);
        QFETCH(QString, changedAfter);
        QFETCH(QString, message);
        Till t;
        QVERIFY(t.open());
        t.screen.setText(H::Jbje, amount);
        if (pressEnter)
            t.screen.enterPressed(H::Jbje);
        if (!changedAfter.isEmpty())
            t.screen.setText(H::Jbje, changedAfter);
        QVERIFY(!t.screen.handOver());
        // texts().value(0) is the first message shown, so for rows that press Enter the message
        // Enter raised is the one compared, not a later one from handOver.
        QCOMPARE(t.ui.texts().value(0), message);
        QCOMPARE(t.box(), 800.0);
        QCOMPARE(t.shop.count(QStringLiteral("xjls")), 0);
        QCOMPARE(t.shop.count(QStringLiteral("boxjl")), 0);
    }

    // The cash box moved after the screen showed it (a sale was taken meanwhile): the figures
    // the person decided on no longer hold, so nothing is booked and the new box is shown.
    void boxMovedMeanwhile()
    {
        Till t;
        QVERIFY(t.open());
        t.screen.setText(H::Jbje, QStringLiteral("500"));
        t.screen.enterPressed(H::Jbje);
        // Changes the stored box after the balance was computed from 800.
        QVERIFY(t.shop.exec(QStringLiteral("update boxje set je=850")));
        QVERIFY(!t.screen.handOver());
        QCOMPARE(t.ui.lastText(), QStringLiteral("钱箱金额已变为850，请核对后重新操作"));
        QCOMPARE(t.box(), 850.0);
        QCOMPARE(t.shop.count(QStringLiteral("xjls")), 0);
        QCOMPARE(t.shop.count(QStringLiteral("boxjl")), 0);
        QCOMPARE(t.screen.text(H::Boxje), QStringLiteral("850"));
        QCOMPARE(t.screen.text(H::Boxye), QString());
        // With the new box shown, a fresh handover of 500 goes through: 850 - 500 = 350.
        QVERIFY(t.handOver(QStringLiteral("500")));
        QCOMPARE(t.box(), 350.0);
    }

    // A failing journal row takes the cash-box update back with it.
    void handoverIsOneTransaction()
    {
        Till t;
        QVERIFY(t.open());
        // Makes inserts into xjls fail with the given message, so the handover's journal write
        // fails.
        QVERIFY(t.shop.failWrites(QStringLiteral("full_journal"), QStringLiteral("insert"), QStringLiteral("xjls"),
                                  QString(), QStringLiteral("现金账已封账")));
        QVERIFY(!t.handOver(QStringLiteral("500")));
        QVERIFY(t.ui.lastText().contains(QStringLiteral("现金账已封账")));
        // Box, box record and shown box are as before, so the box update and its record are undone
        // together with the failed journal row.
        QCOMPARE(t.box(), 800.0);
        QCOMPARE(t.shop.count(QStringLiteral("boxjl")), 0);
        QCOMPARE(t.screen.text(H::Boxje), QStringLiteral("800"));
    }

    // The adjustment sets the box, writes no journal row and keeps who, old, new and why; the
    // screen lists the last ten changes, newest first.
    void adjustment()
    {
        Till t;
        QVERIFY(t.open());
        // Queues a manager's number and password in case opening the panel asks for one.
        t.ui.credentials << QPair<QString, QString>{QStringLiteral("001"), QStringLiteral("123")};
        QVERIFY(t.screen.toggleAdjustment());
        QVERIFY(t.screen.adjustmentVisible());
        t.screen.setText(H::Tzje, QStringLiteral("1000"));
        t.screen.setText(H::Tzyy, QStringLiteral("找零备用金"));
        QVERIFY(t.screen.adjust());
        QCOMPARE(t.ui.lastText(), QStringLiteral("调整成功"));
        QCOMPARE(t.box(), 1000.0);
        QCOMPARE(t.screen.text(H::Boxje), QStringLiteral("1000"));
        QCOMPARE(t.screen.text(H::Jbje), QStringLiteral("1000"));
        // An adjustment changes the box and adds a box record but writes no journal row.
        QCOMPARE(t.shop.count(QStringLiteral("xjls")), 0);
        QCOMPARE(t.screen.audit().text(0, QStringLiteral("yy")), QStringLiteral("找零备用金"));
        QCOMPARE(t.screen.audit().text(0, QStringLiteral("lx")), QStringLiteral("调整"));
        QCOMPARE(t.screen.audit().value(0, QStringLiteral("yje")).toDouble(), 800.0);

        for (const QString& bad : {QStringLiteral("一千"), QStringLiteral("-1"), QString()}) {
            t.screen.setText(H::Tzje, bad);
            QVERIFY(!t.screen.adjust());
            // The message quotes the text as typed, empty for the blank entry, and none of the
            // three changes the box.
            QCOMPARE(t.ui.lastText(), QStringLiteral("钱箱金额“%1”不正确，请输入不小于0的数字").arg(bad));
        }
        QCOMPARE(t.box(), 1000.0);

        for (int i = 1; i <= 11; ++i) {
            t.screen.setText(H::Tzje, QString::number(i));
            t.screen.setText(H::Tzyy, QStringLiteral("第%1次").arg(i));
            QVERIFY(t.screen.adjust());
        }
        // One earlier adjustment plus eleven makes twelve records, but the screen lists only the
        // ten newest, 第11次 down to 第2次, so 第1次 and the first adjustment drop off the list.
        QCOMPARE(t.shop.count(QStringLiteral("boxjl")), 12);
        QCOMPARE(t.screen.audit().count(), 10);
        QCOMPARE(t.screen.audit().text(0, QStringLiteral("yy")), QStringLiteral("第11次"));
        QCOMPARE(t.screen.audit().text(9, QStringLiteral("yy")), QStringLiteral("第2次"));
    }

    // 调整 needs a manager: the logged-in user when they have 系统维护, otherwise a number and
    // password of a user who has it (three tries). The record names the operator and the manager.
    void adjustmentNeedsAManager_data()
    {
        using Answer = ManagerAnswer;
        QTest::addColumn<QString>("user"); // who is logged in
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("approver"); // "" when the panel stays hidden
        const Answer manager = QPair<QString, QString>{QStringLiteral("001"), QStringLiteral("123")};
        const Answer wrong = QPair<QString, QString>{QStringLiteral("001"), QStringLiteral("1234")};
        const Answer cashier = QPair<QString, QString>{QStringLiteral("002"), QStringLiteral("123")};
        const QString badPassword = QStringLiteral("管理员编号或密码错误");
        const QString noRight = QStringLiteral("用户002（收银员小王）没有“系统维护”权限，不能同意调整钱箱金额");
        // The approver column is the approving user's name, 系统管理员 for user 001, whether that user
        // is logged in or answers the prompt.
        QTest::newRow("manager logged in") << "001" << QList<Answer>{} << QStringList{} << "系统管理员";
        QTest::newRow("cashier, manager's password")
            << "002" << QList<Answer>{manager} << QStringList{} << "系统管理员";
        QTest::newRow("wrong password, then right")
            << "002" << QList<Answer>{wrong, manager} << QStringList{badPassword} << "系统管理员";
        // A user without the right gets its own message; the next prompt is cancelled, so the
        // panel stays hidden.
        QTest::newRow("a user without the right")
            << "002" << QList<Answer>{cashier, std::nullopt} << QStringList{noRight} << "";
        QTest::newRow("cancelled") << "002" << QList<Answer>{std::nullopt} << QStringList{} << "";
        // After three wrong tries no fourth prompt comes up and the panel stays hidden.
        QTest::newRow("three wrong tries")
            << "002" << QList<Answer>{wrong, wrong, wrong} << QStringList{badPassword, badPassword, badPassword} << "";
        // An empty number and password count as a wrong password.
        QTest::newRow("empty number") << "002" << QList<Answer>{QPair<QString, QString>{}, std::nullopt}
                                      << QStringList{badPassword} << "";
    }
    void adjustmentNeedsAManager()
    {
        using Answer = ManagerAnswer;
        QFETCH(QString, user);
        QFETCH(QList<Answer>, answers);
        QFETCH(QStringList, messages);
        QFETCH(QString, approver);
        // User 001 gets the name 系统管理员, which is the approver expected when that user is logged
        // in.
        LoginUser::set(user,
                       user == QLatin1String("001") ? QStringLiteral("系统管理员") : QStringLiteral("收银员小王"));
        Till t;
        QVERIFY(t.open());
        for (const Answer& a : answers)
            t.ui.credentials << a;
        QCOMPARE(t.screen.toggleAdjustment(), !approver.isEmpty());
        QCOMPARE(t.screen.adjustmentVisible(), !approver.isEmpty());
        // As many prompts came up as answers were queued, and no dialog appeared that the script
        // did not expect.
        QCOMPARE(t.ui.credentialTexts.size(), answers.size());
        QVERIFY(t.ui.unexpected.isEmpty());
        QCOMPARE(t.ui.texts(), messages);
        QCOMPARE(t.screen.approver(), approver);
        t.ui.clear();
        t.screen.setText(H::Tzje, QStringLiteral("50"));
        if (approver.isEmpty()) {
            // Without a manager 确认 sets nothing.
            QVERIFY(!t.screen.adjust());
            QCOMPARE(t.box(), 800.0);
            QCOMPARE(t.shop.count(QStringLiteral("boxjl")), 0);
            return;
        }
        QVERIFY(t.screen.adjust());
        QCOMPARE(t.box(), 50.0);
        // The record names both: the logged-in operator in czy and the approving manager in pzr.
        QCOMPARE(t.screen.audit().text(0, QStringLiteral("czy")), LoginUser::name());
        QCOMPARE(t.screen.audit().text(0, QStringLiteral("pzr")), approver);
        // Hiding the panel takes the approval along: showing it again asks again.
        QVERIFY(!t.screen.toggleAdjustment());
        QCOMPARE(t.screen.approver(), QString());
    }

    // The journal screen: both bounds included, rows in the order they were added; export and
    // print after a search, "先查询后打印" before one.
    void journalScreen()
    {
        TestShop shop(true);
        QVERIFY(shop.isValid());
        QString error;
        // Running balances are 10, 30, 60, 100, 125; the fifth row falls on day 4 but is added
        // last.
        for (const auto& [day, amount] : {std::pair{3, 10.0}, {4, 20.0}, {5, 30.0}, {6, 40.0}, {4, 25.0}}) {
            Clock::setFixed(QDateTime(QDate(2024, 3, day), QTime(10, 0, 0)));
            QVERIFY(Journal::add(shop.db(), Journal::handover(amount), &error));
        }
        // Called again so the screen opens on the day startDay sets rather than on the last fixed
        // clock of day 6.
        startDay();
        ScriptedUi ui;
        CashJournal screen(ui);
        QVERIFY(screen.create());
        QCOMPARE(screen.text(QueryScreen::Rq1), QStringLiteral("2024-03-05"));

        // Before any search, both export and print are refused with the same message.
        QVERIFY(!screen.exportGrid());
        QCOMPARE(ui.lastText(), QStringLiteral("先查询后打印"));
        QVERIFY(!screen.print(CashJournal::screenSpec().columns));
        QCOMPARE(ui.lastText(), QStringLiteral("先查询后打印"));

        screen.setText(QueryScreen::Rq1, QStringLiteral("2024-03-04"));
        screen.setText(QueryScreen::Rq2, QStringLiteral("2024-03-05"));
        QVERIFY(screen.query());
        PagedQuery& rows = *screen.rows();
        // Days 4 to 5 inclusive give three rows in the order added: 20 and 30, then the late day-4
        // row of 25, whose balance 125 includes day 6's 40.
        QCOMPARE(rows.count(), 3);
        QCOMPARE(rows.value(0, QStringLiteral("jiaje")).toDouble(), 20.0);
        QCOMPARE(rows.value(1, QStringLiteral("jiaje")).toDouble(), 30.0);
        QCOMPARE(rows.value(2, QStringLiteral("jiaje")).toDouble(), 25.0);
        QCOMPARE(rows.value(2, QStringLiteral("ye")).toDouble(), 125.0);

        // The workbook and the printout hold the rows found, in their order, and no others.
        const QString book = shop.file(QStringLiteral("journal.xlsx"));
        // The queued file name answers the save dialog; the PDF path below is queued the same way.
        ui.fileNames << book;
        QVERIFY(screen.exportGrid());
        QCOMPARE(ui.lastText(), QStringLiteral("导出成功"));
        const SheetTools::Sheet sheet = SheetTools::readSheet(book);
        QVERIFY(sheet.valid);
        QCOMPARE(sheet.at(QStringLiteral("A1")).value, QStringLiteral("时间"));
        QCOMPARE(sheet.at(QStringLiteral("E1")).value, QStringLiteral("余额"));
        QCOMPARE(sheet.at(QStringLiteral("A2")).value, QStringLiteral("2024-03-04 10:00:00"));
        QCOMPARE(sheet.at(QStringLiteral("A4")).value, QStringLiteral("2024-03-04 10:00:00"));
        QCOMPARE(sheet.at(QStringLiteral("C2")).value.toDouble(), 20.0);
        QCOMPARE(sheet.at(QStringLiteral("C3")).value.toDouble(), 30.0);
        QCOMPARE(sheet.at(QStringLiteral("C4")).value.toDouble(), 25.0);
        QCOMPARE(sheet.at(QStringLiteral("E4")).value.toDouble(), 125.0);
        // Header in row 1, the three rows found in rows 2 to 4, and no row 5.
        QVERIFY(!sheet.cells.contains(QStringLiteral("A5")));

        const QString pdf = shop.file(QStringLiteral("journal.pdf"));
        ui.fileNames << pdf;
        QVERIFY(screen.print(CashJournal::screenSpec().columns));
        QVERIFY2(ui.unexpected.isEmpty(), qPrintable(ui.unexpected.join(QLatin1Char('|'))));
        QCOMPARE(ui.lastText(), QStringLiteral("打印完成"));
        const QString printed = PdfTools::pageText(pdf, 1);
        QVERIFY2(printed.contains(QStringLiteral("现金流水账")), qPrintable(printed));
        // Amounts print with two decimals, and rows from days 3 and 6, outside the range, are
        // absent.
        QVERIFY2(printed.contains(QStringLiteral("125.00")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("2024-03-05 10:00:00")), qPrintable(printed));
        QVERIFY2(!printed.contains(QStringLiteral("2024-03-03")), qPrintable(printed));
        QVERIFY2(!printed.contains(QStringLiteral("2024-03-06")), qPrintable(printed));
    }
};

// Generates main, which runs every private slot with init and cleanup around each; the moc include
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(CashBookTest)
#include "tst_cashbook.moc"
