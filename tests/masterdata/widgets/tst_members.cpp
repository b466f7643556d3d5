/*
 * Drives the member list window and the dialogs it opens with real key presses and clicks, then
 * checks both the widgets and the rows of the hyinfo table. initTestCase builds one TestShop and
 * inserts three members, and memberList then runs as one long sequence in which each step depends
 * on the state the earlier ones left. The member M009 added by the add dialog is deleted near the
 * end, the exchange spends the 100 points given to M001, and the ratio step rewrites the jfjs
 * table. Every ModalDriver hook (whenForm, acceptBoxes, rejectBox) is armed before the key or
 * click that opens the modal window, because the checks right after that key or click expect the
 * window to have run and closed already.
 */
#include "core/ui/AppStyle.h"
#include "core/ui/ListWindow.h"
#include "masterdata/ui/MemberScreens.h"
#include "support/ModalDriver.h"
#include "support/TestShop.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Sends one Return key press to the widget; in the dialogs under test Return moves focus to the
// next field and, in the last field, saves.
void enter(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Return);
}

using ModalDriver::child;

using ModalDriver::typeText;

} // namespace

// The member list and its dialogs driven by keys and clicks on the real windows, checked in the
// database.
class MemberWindowsTest : public QObject {
    Q_OBJECT
private:
    // Created in initTestCase and released in cleanupTestCase, so every step of memberList works
    // on the same shop and sees the changes of the steps before it.
    std::unique_ptr<TestShop> m_shop;

    // Reads one column of the member whose hykh equals card. col is pasted into the SQL text,
    // while card is passed as the bound :HYKH parameter, so col must be a plain column name. For
    // example, column("M009", "xb") runs select xb from hyinfo where hykh=:HYKH with HYKH bound to
    // M009.
    QVariant column(const QString& card, const QString& col)
    {
        return m_shop->scalar(QStringLiteral("select %1 from hyinfo where hykh=:HYKH").arg(col),
                              {{QStringLiteral("HYKH"), card}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The style is applied once for the whole run, before any window is opened.
        AppStyle::apply(*qApp);
        m_shop = std::make_unique<TestShop>();
        QVERIFY2(m_shop->isValid(), qPrintable(m_shop->error()));
        // M001 starts with 100 in ljjf and 0 in yyjf, which the exchange step relies on. The phone
        // numbers differ only in the last digit, so the filter text 0003 matches only M003, and 李
        // matches only M002's name.
        QVERIFY(m_shop->exec(QStringLiteral("insert into hyinfo(hykh,hyxm,xb,sjhao,ljje,ljjf,yyjf) values"
                                            "('M001','张三','男','13900000001',500,100,0),"
                                            "('M002','李四','女','13900000002',0,0,0),"
                                            "('M003','王五','男','13900000003',0,0,0)")));
    }
    // Dropping the shop after the last test releases its database.
    void cleanupTestCase() { m_shop.reset(); }

    void memberList()
    {
        // openList hands back a plain widget; the cast checks that it really is a ListWindow,
        // whose grid, button and focusProxy the rest of the test uses. The unique_ptr deletes the
        // window when the test returns.
        std::unique_ptr<QWidget> window(MemberScreens::openList(nullptr));
        auto* list = qobject_cast<ListWindow*>(window.get());
        QVERIFY(list);
        // The window is given a fixed size and shown, and the test waits until it is exposed so
        // that the key events that follow go to a visible window.
        list->resize(1100, 600);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        QCOMPARE(list->objectName(), QStringLiteral("Thyxx_form"));
        QCOMPARE(list->windowTitle(), QStringLiteral("会员信息管理"));

        // The tool bar, left to right.
        QStringList texts;
        auto* bar = child<QToolBar>(list, "ToolBar1");
        // Only actions shown as a QToolButton are collected, so separators and other tool bar
        // widgets do not appear in the compared list.
        for (QAction* a : bar->actions())
            if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
                texts << b->text();
        QCOMPARE(texts, (QStringList{"新增", "删除", "修改", "刷新", "查找", "比例", "兑换", "首条", "上条", "下条",
                                     "末条", "关闭"}));
        QTableView* grid = list->grid();
        QAbstractItemModel* model = grid->model();
        QStringList captions;
        // Reads the horizontal header caption of every model column, in model order.
        for (int c = 0; c < model->columnCount(); ++c)
            captions << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions, (QStringList{"会员卡号", "会员姓名", "性别", "身份证号码", "手机号", "累计金额", "累计积分",
                                        "已用积分", "地址", "备注"}));
        // The three inserted members, with no filter applied yet.
        QCOMPARE(model->rowCount(), 3);

        // The filter field narrows by name and by mobile number.
        auto* filter = child<QLineEdit>(list, "filter");
        filter->setFocus();
        typeText(filter, QStringLiteral("李"));
        // QTRY_COMPARE keeps processing events until the count matches or a timeout expires, so
        // the filtering does not have to finish inside the key press itself.
        QTRY_COMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("M002"));
        filter->clear();
        typeText(filter, QStringLiteral("0003"));
        QTRY_COMPARE(model->rowCount(), 1);
        // Esc in the filter empties it first (the list stays); the filter is named 筛选, apart
        // from the list's 查找 button.
        QCOMPARE(filter->accessibleName(), QStringLiteral("筛选"));
        // Waits until the list is the active window, so that the Escape key press that follows
        // reaches the focused filter.
        QVERIFY(QTest::qWaitForWindowActive(list));
        filter->setFocus();
        // With text in the filter, Escape clears it and leaves the window open. The model going
        // back to all three rows shows that the filter itself was cleared, not only the text in
        // the field.
        QTest::keyClick(filter, Qt::Key_Escape);
        QCOMPARE(filter->text(), QString());
        QVERIFY(list->isVisible());
        QTRY_COMPARE(model->rowCount(), 3);

        // The tool bar's keys work from the filter, where the focus starts: 首条 and 末条 move
        // the grid; Delete in a filter holding text deletes a character there, in an empty one
        // it deletes the current row after the question.
        QCOMPARE(list->focusProxy(), filter);
        // Ctrl+End and Ctrl+Home are sent to the filter, not the grid; the grid's current row
        // moving to the last row (row 2 of 3) and then to the first row shows that the filter
        // passes these keys on to the grid.
        QTest::keyClick(filter, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid->currentIndex().row(), 2);
        QTest::keyClick(filter, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(grid->currentIndex().row(), 0);
        // Home puts the cursor before the first character, so Delete removes the leading 0 and
        // leaves 003. This shows that Delete edits the text while the filter is not empty.
        typeText(filter, QStringLiteral("0003"));
        QTest::keyClick(filter, Qt::Key_Home);
        QTest::keyClick(filter, Qt::Key_Delete);
        QCOMPARE(filter->text(), QStringLiteral("003"));
        filter->clear();
        QTRY_COMPARE(model->rowCount(), 3);
        QString question;
        // Arms a handler that rejects the next message box and stores its text. The delete
        // question is answered no, so the row count stays at 3.
        ModalDriver::rejectBox(&question);
        QTest::keyClick(filter, Qt::Key_Delete);
        QCOMPARE(question, QStringLiteral("确实要删除该记录吗?"));
        QCOMPARE(model->rowCount(), 3);
        // Makes the list the active window again after the message box, so the next shortcut
        // reaches it.
        ModalDriver::activate(list);

        // 查找 (Ctrl+F) by mobile number moves the grid.
        bool asked = false;
        // Handles the form named Txtts4_form: it replaces the text of phyxx with M002's phone
        // number and presses Button1. After Ctrl+F, the grid's current row must be 1, the second
        // inserted member.
        ModalDriver::whenForm(QStringLiteral("Txtts4_form"), [&](QWidget* prompt) {
            asked = true;
            auto* field = child<QLineEdit>(prompt, "phyxx");
            field->selectAll();
            typeText(field, QStringLiteral("13900000002"));
            child<QPushButton>(prompt, "Button1")->click();
        });
        QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(asked);
        QCOMPARE(grid->currentIndex().row(), 1);

        // 新增 by keyboard: Enter walks the fields and, in 备注, presses 确认.
        QStringList boxes;
        // The add dialog. confirm stays disabled until hykh has text. Each Return moves focus to
        // the next field, and the xb combo box gets its choice from typed text. The empty field
        // between xb and sjhao is passed with a bare Return, and Return in bz saves the member.
        ModalDriver::whenForm(QStringLiteral("Thyxz_form"), [&](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("会员信息新增"));
            auto* confirm = child<QPushButton>(dialog, "confirm");
            QVERIFY(!confirm->isEnabled());
            auto* card = child<QLineEdit>(dialog, "hykh");
            QCOMPARE(card->accessibleName(), QStringLiteral("会员卡号"));
            QCOMPARE(dialog->focusWidget(), card);
            typeText(card, QStringLiteral("M009"));
            QVERIFY(confirm->isEnabled());
            enter(card);
            typeText(dialog->focusWidget(), QStringLiteral("钱七"));
            enter(dialog->focusWidget());
            auto* sex = child<QComboBox>(dialog, "xb");
            QCOMPARE(dialog->focusWidget(), sex);
            QCOMPARE(sex->count(), 2);
            typeText(dialog->focusWidget(), QStringLiteral("女"));
            enter(dialog->focusWidget());
            enter(dialog->focusWidget()); // 身份证号码 left empty
            QCOMPARE(dialog->focusWidget(), child<QLineEdit>(dialog, "sjhao"));
            typeText(dialog->focusWidget(), QStringLiteral("13811112222"));
            enter(dialog->focusWidget());
            typeText(dialog->focusWidget(), QStringLiteral("湖滨路"));
            enter(dialog->focusWidget());
            QCOMPARE(dialog->focusWidget(), child<QLineEdit>(dialog, "bz"));
            // Exactly one box is expected from the save. It is accepted, and its text is kept in
            // boxes for the check after the dialog has closed.
            ModalDriver::acceptBoxes(&boxes, 1);
            enter(dialog->focusWidget());
            // Saved, cleared, ready for the next member.
            QCOMPARE(card->text(), QString());
            QVERIFY(!confirm->isEnabled());
            QCOMPARE(dialog->focusWidget(), card);
            // The dialog stays open after saving, so it must be closed with its close button
            // before the add click can return.
            child<QPushButton>(dialog, "close")->click();
        });
        // The click returns only after the handler above has run and the dialog has closed, so the
        // database checks below see the saved row.
        list->button(QStringLiteral("add"))->click();
        QCOMPARE(boxes, QStringList{"保存成功"});
        QCOMPARE(column("M009", "hyxm").toString(), QStringLiteral("钱七"));
        QCOMPARE(column("M009", "xb").toString(), QStringLiteral("女"));
        QCOMPARE(column("M009", "sjhao").toString(), QStringLiteral("13811112222"));
        QCOMPARE(column("M009", "dz").toString(), QStringLiteral("湖滨路"));
        // The new member is in hyinfo but not in the model: the grid still holds the three rows
        // read when the window opened.
        QCOMPARE(model->rowCount(), 3); // the list is not read again

        // Enter on the grid opens the edit dialog on the current member (M002).
        boxes.clear();
        QString editedCard;
        // The edit dialog. hykh is read-only here. The address typed into dz is kept, Return in bz
        // moves focus back to the card field instead of saving, and the save tool button stores
        // the change.
        ModalDriver::whenForm(QStringLiteral("Thyxg_form"), [&](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("会员信息修改"));
            auto* card = child<QLineEdit>(dialog, "hykh");
            editedCard = card->text();
            QVERIFY(card->isReadOnly());
            auto* address = child<QLineEdit>(dialog, "dz");
            address->setFocus();
            typeText(address, QStringLiteral("新村"));
            enter(child<QLineEdit>(dialog, "bz"));
            QCOMPARE(dialog->focusWidget(), card); // Enter in 备注 goes back to the card number
            ModalDriver::acceptBoxes(&boxes, 1);
            child<QToolButton>(dialog, "save")->click();
            child<QToolButton>(dialog, "close")->click();
        });
        grid->setFocus();
        // Return on the grid opens the edit dialog for the current row, which the 查找 step left on
        // row 1.
        enter(grid);
        QCOMPARE(editedCard, QStringLiteral("M002"));
        QCOMPARE(boxes, QStringList{"保存成功"});
        QCOMPARE(column("M002", "dz").toString(), QStringLiteral("新村"));

        // 兑换 for the first member: 30 of 100 points, then a refusal that names the balance.
        list->button(QStringLiteral("first"))->click();
        boxes.clear();
        QString heading;
        QString afterExchange;
        ModalDriver::whenForm(QStringLiteral("Tjfdh_form"), [&](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("积分兑换"));
            heading = child<QLabel>(dialog, "heading")->text();
            auto* entry = child<QLineEdit>(dialog, "jfjs");
            QCOMPARE(dialog->focusWidget(), entry);
            // Two boxes are expected: the success message for 30 and the refusal for 80.
            ModalDriver::acceptBoxes(&boxes, 2);
            typeText(entry, QStringLiteral("30"));
            // Return stores the exchange and selects the entered text, so the next typing replaces
            // it. The heading is updated at once: 100 − 30 leaves 70.
            enter(entry);
            QCOMPARE(entry->selectedText(), QStringLiteral("30"));
            // The points left after the exchange, at once.
            afterExchange = child<QLabel>(dialog, "heading")->text();
            // 80 replaces the selected 30. Since 80 is more than the 70 left, the second Return
            // gives the refusal message, and the stored points stay as the first exchange left
            // them.
            typeText(entry, QStringLiteral("80"));
            enter(entry);
            child<QPushButton>(dialog, "close")->click();
        });
        list->button(QStringLiteral("exchange"))->click();
        QCOMPARE(heading, QStringLiteral("当前会员信息:\n卡号:M001\n姓名:张三\n可用积分:100"));
        QCOMPARE(afterExchange, QStringLiteral("当前会员信息:\n卡号:M001\n姓名:张三\n可用积分:70"));
        QCOMPARE(boxes, (QStringList{"数据保存成功", "积分不足：该会员现有积分70，不够兑换80分"}));
        // The exchange took 30 from ljjf (100 down to 70) and added it to yyjf (0 up to 30).
        QCOMPARE(column("M001", "ljjf").toDouble(), 70.0);
        QCOMPARE(column("M001", "yyjf").toDouble(), 30.0);

        // 比例: the points base.
        boxes.clear();
        QString shown;
        ModalDriver::whenForm(QStringLiteral("Tjfsz_form"), [&](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("积分基数设置"));
            auto* entry = child<QLineEdit>(dialog, "jfjs");
            shown = entry->text();
            // The whole current value is selected when the dialog opens, so the typed 10 replaces
            // it rather than being added to it.
            QCOMPARE(entry->selectedText(), entry->text());
            ModalDriver::acceptBoxes(&boxes, 1);
            typeText(entry, QStringLiteral("10"));
            enter(entry);
            child<QPushButton>(dialog, "close")->click();
        });
        list->button(QStringLiteral("ratio"))->click();
        // The base read before the change was 1.
        QCOMPARE(shown, QStringLiteral("1"));
        QCOMPARE(boxes, QStringList{"数据保存成功"});
        // jfjs is read with no condition, so the points base is a single value for the whole shop.
        QCOMPARE(m_shop->scalar(QStringLiteral("select js from jfjs")).toInt(), 10);

        // 删除 the current member after the question; the list is read again.
        boxes.clear();
        // refresh reads hyinfo again, now with M009 included, so the model grows from 3 to 4 rows.
        list->button(QStringLiteral("refresh"))->click();
        QCOMPARE(model->rowCount(), 4);
        // last makes the fourth row current; the database check below shows that the row deleted
        // from it was M009.
        list->button(QStringLiteral("last"))->click();
        QCOMPARE(grid->currentIndex().row(), 3);
        ModalDriver::acceptBoxes(&boxes, 2);
        list->button(QStringLiteral("delete"))->click();
        QCOMPARE(boxes, (QStringList{"确实要删除该记录吗?", "删除成功"}));
        QCOMPARE(m_shop->count(QStringLiteral("hyinfo"), QStringLiteral("hykh='M009'")), 0);
        // After deleting, the list is read again and goes back to the three inserted members.
        QCOMPARE(model->rowCount(), 3);

        // An empty list leaves nothing to change, delete or exchange.
        filter->setFocus();
        // A filter text that matches no member leaves the model empty.
        typeText(filter, QStringLiteral("没有这个人"));
        QCOMPARE(filter->text(), QStringLiteral("没有这个人"));
        QTRY_COMPARE(model->rowCount(), 0);
        // With no row to act on, edit, delete and exchange are disabled, while search stays
        // enabled.
        for (const char* name : {"edit", "delete", "exchange"})
            QVERIFY2(!list->button(QString::fromLatin1(name))->isEnabled(), name);
        QVERIFY(list->button(QStringLiteral("search"))->isEnabled());
    }
};

// QTEST_MAIN provides main and creates the QApplication that the widgets and qApp in initTestCase
// need.
QTEST_MAIN(MemberWindowsTest)
#include "tst_members.moc"
