/*
 * Opens the stocktaking list on a demonstration TestShop and takes one product through a count:
 * the tool bar's button order, a move with 下条, Enter on the grid to open the count dialog, a new
 * 数量 typed and saved, then 刷新 to show the new figure and its difference. The dialog is driven by a
 * callback that ModalDriver::whenForm arms before the key press. By the time keyClick returns,
 * that callback has run, and the checks after it rely on this. The saved figures are then read
 * back from kucun and pdjl through the shop's own connection.
 */
#include "core/ui/AppStyle.h"
#include "core/ui/ListWindow.h"
#include "stock/StockFixture.h"
#include "stock/ui/StockScreens.h"
#include "support/ModalDriver.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace StockFixture;

// Stocktaking through its windows: the list, 修改 on a product, a count typed and saved.
class StocktakingWindowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppStyle::apply(*qApp); }
    // Each test function runs between StockFixture's startDay and endDay.
    void init() { startDay(); }
    void cleanup() { endDay(); }

    void countOneProduct()
    {
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        std::unique_ptr<QWidget> window(StockScreens::openStocktaking(nullptr));
        auto* list = qobject_cast<ListWindow*>(window.get());
        QVERIFY(list);
        QCOMPARE(list->objectName(), QStringLiteral("Tsppd_form"));
        QCOMPARE(list->windowTitle(), QStringLiteral("商品库存盘点"));
        window->resize(1100, 600);
        window->show();
        // The tool bar, left to right.
        QStringList buttons;
        auto* bar = list->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
        QVERIFY(bar);
        // Only tool buttons are collected; any other widget in the bar is skipped.
        for (QAction* a : bar->actions())
            if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
                buttons << b->text();
        QCOMPARE(buttons.join(QLatin1Char(' ')), QStringLiteral("修改 刷新 打印 首条 上条 下条 末条 关闭"));
        QVERIFY(!list->button(QStringLiteral("add")));
        QTableView* grid = list->grid();
        // One grid row per kucun row, counted through the shop's own connection.
        QCOMPARE(grid->model()->rowCount(), shop.count(QStringLiteral("kucun")));

        // 下条 to 1002, Enter on the grid opens the count dialog there.
        list->button(QStringLiteral("next"))->click();
        QString counted;
        QString said;
        // Armed for the form named Tsppdxg_form before Enter opens it; the captured counted and
        // said carry results out of the callback.
        ModalDriver::whenForm(QStringLiteral("Tsppdxg_form"), [&](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("商品盘点库存修改"));
            // spbh shows which product the dialog opened on, which must follow the grid's current
            // row.
            counted = dialog->findChild<QLineEdit*>(QStringLiteral("spbh"))->text();
            QVERIFY(dialog->findChild<QLineEdit*>(QStringLiteral("spmc"))->isReadOnly());
            auto* save = dialog->findChild<QToolButton*>(QStringLiteral("save"));
            // 保存 stays disabled until 数量 is edited.
            QVERIFY(!save->isEnabled());
            // The dialog starts on 数量 with its text selected, and comes back there after 保存.
            auto* sl = dialog->findChild<QLineEdit*>(QStringLiteral("sl"));
            QCOMPARE(dialog->focusWidget(), sl);
            // Selected text equal to the whole text means typing replaces the old count rather
            // than appending to it.
            QCOMPARE(sl->selectedText(), sl->text());
            ModalDriver::typeText(sl, QStringLiteral("90"));
            QVERIFY(save->isEnabled());
            // Armed before the click that raises the message box, it copies the box's text into
            // said.
            ModalDriver::acceptBox(&said);
            save->click();
            // After a save, 保存 is disabled again until the next edit.
            QVERIFY(!save->isEnabled());
            QCOMPARE(dialog->focusWidget(), sl);
            dialog->findChild<QToolButton*>(QStringLiteral("close"))->click();
        });
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(counted, QStringLiteral("1002"));
        QCOMPARE(said, QStringLiteral("保存成功"));
        QCOMPARE(shop.scalar(QStringLiteral("select sl from kucun where spbh='1002'")).toDouble(), 90.0);
        QCOMPARE(shop.scalar(QStringLiteral("select jine from kucun where spbh='1002'")).toDouble(), 225.0);
        // pdjl keeps yssl as 96, the quantity before the count, which is also what the grid showed
        // before 刷新.
        QCOMPARE(shop.scalar(QStringLiteral("select yssl from pdjl")).toDouble(), 96.0);

        // The list shows the count after 刷新, with its difference.
        const int sl = 7;  // 数量
        const int ce = 10; // 上次盘点差异
        // Saving in the dialog does not reload the list, so row 1 still shows the old 96.
        QCOMPARE(grid->model()->index(1, sl).data().toString(), QStringLiteral("96"));
        list->button(QStringLiteral("refresh"))->click();
        QCOMPARE(grid->model()->index(1, sl).data().toString(), QStringLiteral("90"));
        QCOMPARE(grid->model()->headerData(ce, Qt::Horizontal).toString(), QStringLiteral("上次盘点差异"));
        // The difference is the new count minus the old one: 90 - 96 = -6.
        QCOMPARE(grid->model()->index(1, ce).data().toString(), QStringLiteral("-6"));
        // 刷新 keeps the current row on 1002 rather than moving back to the top.
        QCOMPARE(grid->currentIndex().row(), 1);
    }
};

// QTEST_MAIN builds the application object this widget test needs and runs every private slot in
// order.
QTEST_MAIN(StocktakingWindowsTest)
#include "tst_stocktakingwindows.moc"
