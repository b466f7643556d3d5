/*
 * Drives the stock alerts window end to end against a demonstration TestShop, with a ScriptedUi
 * answering the window's questions and recording its messages. Each test opens the window through
 * StockScreens and then clicks tool buttons by object name. The first test raises 1001's kucun
 * quantity, checks that 导出 is refused until a query has filled the grid, compares the 下限 and 上限
 * result sets, and exports to a file queued in ui.fileNames. The second walks the tool bar's
 * actions to read the order a user sees.
 */
#include "core/QueryScreen.h"
#include "core/ui/AppStyle.h"
#include "core/ui/QueryScreenWindow.h"
#include "stock/StockAlerts.h"
#include "stock/StockFixture.h"
#include "stock/ui/StockScreens.h"

#include <QFileInfo>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace StockFixture;

// The stock alerts through their window: the radio buttons, 查询, 导出 and 打印.
class StockAlertsWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppStyle::apply(*qApp); }
    // Each test function runs between StockFixture's startDay and endDay.
    void init() { startDay(); }
    void cleanup() { endDay(); }

    void lowerAndUpperLists()
    {
        // true asks for the demonstration data, which the row counts below depend on.
        TestShop shop(true);
        QVERIFY2(shop.isValid(), qPrintable(shop.error()));
        // Arranges the row the 下限 query must find; the first row and the count of three below rest
        // on it.
        QVERIFY(shop.exec(QStringLiteral("update kucun set sl=10 where spbh='1001'")));
        // Records every message the window shows, and lastText() reads the newest one; a file
        // dialog with nothing queued would fail the test.
        ScriptedUi ui;
        // The window is owned here and deleted when the test returns, including when a check fails
        // early.
        std::unique_ptr<QWidget> window(StockScreens::openStockAlerts(nullptr, &ui));
        auto* screen = qobject_cast<QueryScreenWindow*>(window.get());
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), QStringLiteral("Tspkcbj_form"));
        QCOMPARE(screen->windowTitle(), QStringLiteral("商品库存表报警"));
        window->resize(1100, 600);
        window->show();
        auto* lower = window->findChild<QRadioButton*>(QStringLiteral("xian"));
        auto* upper = window->findChild<QRadioButton*>(QStringLiteral("shang"));
        QVERIFY(lower && upper && lower->isChecked());
        QVERIFY(!screen->dateEdit(QueryScreen::Rq1));
        QCOMPARE(screen->grid()->model(), nullptr);

        // 导出 before 查询 is refused.
        screen->button(QStringLiteral("ToolButton10"))->click();
        // ToolButton10 is 导出; no file is queued yet, so if it reached a save dialog ScriptedUi
        // would fail the test.
        QCOMPARE(ui.lastText(), QStringLiteral("请先查询"));

        // 查询 with 下限: 1001 at its limit of 10, 5004 with 6 and 5005 with none.
        screen->button(QStringLiteral("ToolButton3"))->click();
        QTableView* grid = screen->grid();
        // ToolButton3 is 查询.
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("1001"));
        // Column 5 is the limit compared against and column 6 the stock on hand, out of seven
        // columns in all.
        QCOMPARE(grid->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("库存下限"));
        QCOMPARE(grid->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("现有库存"));
        QCOMPARE(grid->model()->columnCount(), 7);

        // Switching to 上限 lists nothing new until 查询.
        upper->click();
        // Clicking 上限 only changes the choice; the grid keeps the 下限 rows until the next 查询.
        QCOMPARE(grid->model()->rowCount(), 3);
        screen->button(QStringLiteral("ToolButton3"))->click();
        // The grid is read through screen->grid() again, since 查询 may set a new model on it.
        QCOMPARE(screen->grid()->model()->rowCount(), 1);
        QCOMPARE(screen->grid()->model()->index(0, 0).data().toString(), QStringLiteral("1003"));
        // Column 5 now names the upper limit, while the column count stays at seven.
        QCOMPARE(screen->grid()->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("库存上限"));
        QCOMPARE(screen->grid()->model()->columnCount(), 7);

        // The export target lives in the shop's temporary folder; queuing it answers the save
        // dialog 导出 asks for.
        const QString book = shop.file(QStringLiteral("alerts.xlsx"));
        ui.fileNames << book;
        screen->button(QStringLiteral("ToolButton10"))->click();
        QCOMPARE(ui.lastText(), QStringLiteral("导出成功"));
        // A non-empty file shows the workbook was actually written.
        QVERIFY(QFileInfo(book).size() > 0);
    }

    // The tool bar reads 导出, 打印, 下限, 上限, 查询, 关闭.
    void toolBarOrder()
    {
        TestShop shop(true);
        ScriptedUi ui;
        std::unique_ptr<QWidget> window(StockScreens::openStockAlerts(nullptr, &ui));
        auto* bar = window->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
        QVERIFY(bar);
        // Each action's widget is either a tool button, read by its text, or a container whose
        // radio buttons are read in child order; actions with no widget add nothing.
        QStringList order;
        for (QAction* action : bar->actions()) {
            QWidget* w = bar->widgetForAction(action);
            if (auto* button = qobject_cast<QToolButton*>(w)) {
                order << button->text();
            } else if (w) {
                for (QRadioButton* radio : w->findChildren<QRadioButton*>())
                    order << radio->text();
            }
        }
        QCOMPARE(order, (QStringList{QStringLiteral("导出"), QStringLiteral("打印"), QStringLiteral("下限"),
                                     QStringLiteral("上限"), QStringLiteral("查询"), QStringLiteral("关闭")}));
    }
};

// QTEST_MAIN builds the application object this widget test needs and runs every private slot in
// order.
QTEST_MAIN(StockAlertsWindowTest)
#include "tst_stockalertswindow.moc"
