/*
 * Drives the three sales report screens, each a QueryScreenWindow around a SalesReport, against a
 * small test shop with the clock fixed at 2024-03-05 18:00. Before each test, init builds a fresh
 * TestShop and fills it with ReportsFixture::smallShop; cleanup destroys it and releases the
 * clock. openWindow finds a ReportKind by form name and opens a window whose questions and
 * messages go to a ScriptedUi, which the tests then inspect. drawnFigures and logicFigures bring
 * the chart's drawn values and the logic's computed values into one shape, so they can be compared
 * directly.
 */
#include "core/Clock.h"
#include "core/LoginUser.h"
#include "core/PdfTools.h"
#include "core/ui/ChartPanel.h"
#include "core/ui/MainWindow.h"
#include "core/ui/QueryScreenWindow.h"
#include "core/ui/Screens.h"
#include "reports/ReportsFixture.h"
#include "reports/SalesReport.h"
#include "reports/ui/ReportScreens.h"
#include "support/ScriptedUi.h"
#include "support/TestShop.h"

#include <QBarSet>
#include <QChart>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QImage>
#include <QLineSeries>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Linear search over ReportKind::all() by spec.formName, and the first match wins. An unknown form
// gives nullptr, which openWindow passes on as a null window for the tests' QVERIFY(window) to
// catch.
const ReportKind* kindOf(const QString& form)
{
    for (const ReportKind* k : ReportKind::all())
        if (k->spec.formName == form)
            return k;
    return nullptr;
}

// The figures a chart draws, per series, in the order the logic gave them.
QList<QList<double>> drawnFigures(QChart* chart)
{
    QList<QList<double>> figures;
    for (QAbstractSeries* s : chart->series()) {
        // Bar series give one list per bar set, in the order the sets are held.
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(s)) {
            // Horizontal bars are handed to Qt last first, so the first stands on top.
            const bool reversed = s->type() == QAbstractSeries::SeriesTypeHorizontalBar ||
                                  s->type() == QAbstractSeries::SeriesTypeHorizontalStackedBar;
            for (QBarSet* set : bars->barSets()) {
                QList<double> values;
                for (int i = 0; i < set->count(); ++i)
                    values << set->at(i);
                // Undoes the last-first order, so the comparison is in the logic's order: values
                // handed to Qt as 5, 3 come back as 3, 5.
                if (reversed)
                    std::reverse(values.begin(), values.end());
                figures << values;
            }
        } else if (auto* line = qobject_cast<QLineSeries*>(s)) {
            QList<double> values;
            for (const QPointF& p : line->points())
                values << p.y();
            figures << values;
        }
    }
    return figures;
}

// With POS_SCREENSHOTS naming a folder, each window is saved there as it is looked at.
void shoot(QWidget* w, const QString& name)
{
    // With the variable unset or empty nothing is written. Otherwise the whole top-level window is
    // grabbed, not just w, and saved as <folder>/<name>.png.
    const QString folder = qEnvironmentVariable("POS_SCREENSHOTS");
    if (!folder.isEmpty())
        w->window()->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// One list per ChartSeries, in data.series order, matching the layout drawnFigures produces.
QList<QList<double>> logicFigures(const ChartData& data)
{
    QList<QList<double>> figures;
    for (const ChartSeries& s : data.series)
        figures << s.values;
    return figures;
}

} // namespace

// The three sales figures screens as the shop owner uses them.
class ReportScreensTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestShop> m_shop;

    // Returns nullptr for an unknown form, without creating a window.
    std::unique_ptr<QueryScreenWindow> openWindow(const QString& form, ScriptedUi& ui)
    {
        const ReportKind* kind = kindOf(form);
        if (!kind)
            return nullptr;
        // The factory captures the ReportKind pointer taken from ReportKind::all(), so that entry
        // must outlive the window. The window has no parent and talks to the person only through
        // ui.
        auto window = std::make_unique<QueryScreenWindow>(
            [kind](Ui& u) -> std::unique_ptr<QueryScreen> { return std::make_unique<SalesReport>(*kind, u); }, nullptr,
            &ui);
        // A fixed 1280×720 size, which the grid-width test depends on.
        window->resize(1280, 720);
        // Shown, so that tests can wait for exposure, focus and visibility.
        window->show();
        return window;
    }

private Q_SLOTS:
    void init()
    {
        // Fixes "today": the date edits open on 2024-03-05, and the rows the tests expect are
        // counted from this date.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
        m_shop = std::make_unique<TestShop>();
        // On a failed fill the shop's own error text becomes the failure message.
        QVERIFY2(ReportsFixture::smallShop(*m_shop), qPrintable(m_shop->error()));
    }
    void cleanup()
    {
        // The shop goes first, then the fixed clock is released, so the next init starts from
        // nothing.
        m_shop.reset();
        Clock::reset();
    }

    // At 1280 pixels the profit query shows every column of its grid, the chart beside it; the
    // divider the person drags is where the screen opens next time. (First of the tests: the
    // program remembers the divider from the screen's earlier openings.)
    void gridColumnsInViewAndDividerRemembered()
    {
        ScriptedUi ui;
        auto window = openWindow(QStringLiteral("Tspxsly_form"), ui);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Queries 2024-03-01 to 2024-03-05, because rq2 is still today.
        window->findChild<QDateEdit*>(QStringLiteral("rq1"))->setDate(QDate(2024, 3, 1));
        // ToolButton3 is 查询, as the button and text lists in opensWithTodayAndAnEmptyGrid pair
        // them.
        window->button(QStringLiteral("ToolButton3"))->click();
        auto* grid = window->grid();
        // Twelve columns, the profit query's captions listed in queryFillsGridAndChart_data.
        QCOMPARE(grid->horizontalHeader()->count(), 12);
        int columns = 0;
        for (int c = 0; c < grid->horizontalHeader()->count(); ++c)
            columns += grid->columnWidth(c);
        // The summed column widths must fit inside the viewport, so no column is cut off or
        // scrolled to. On failure both widths are printed.
        QVERIFY2(grid->viewport()->width() >= columns,
                 qPrintable(QStringLiteral("%1 < %2").arg(grid->viewport()->width()).arg(columns)));
        auto* chart = window->chartPanel();
        // The chart must stay visible and at least 240 pixels wide next to the full grid.
        QVERIFY(chart->isVisible() && chart->width() >= 240);

        auto* splitter = window->findChild<QSplitter*>(QStringLiteral("splitter"));
        // Left pane 500 pixels; the right pane gets the rest after the handle.
        splitter->setSizes({500, splitter->width() - 500 - splitter->handleWidth()});
        // The sizes are read back rather than assumed, since the splitter may adjust what was set.
        const QList<int> dragged = splitter->sizes();
        // The first window is gone before the second opens, so the sizes compared below come from
        // what the program kept, not from a live splitter.
        window.reset();
        auto again = openWindow(QStringLiteral("Tspxsly_form"), ui);
        QVERIFY(QTest::qWaitForWindowExposed(again.get()));
        QCOMPARE(again->findChild<QSplitter*>(QStringLiteral("splitter"))->sizes(), dragged);
    }

    // Rows of form name and expected window caption. opensWithTodayAndAnEmptyGrid_data reuses
    // them.
    void registeredWithTheMenu_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::newRow("profit query") << QStringLiteral("Tspxsly_form") << QStringLiteral("商品销售利润表");
        QTest::newRow("ranking") << QStringLiteral("Tspxsph_form") << QStringLiteral("商品销售情况表");
        QTest::newRow("statement") << QStringLiteral("Tlrtj_form") << QStringLiteral("商品销售利润统计");
    }
    void registeredWithTheMenu()
    {
        QFETCH(QString, form);
        QFETCH(QString, caption);
        // Registers the screens in each row; the test relies only on the form being found
        // afterwards.
        registerReportScreens();
        QVERIFY(Screens::has(form));
        // The registered factory is called with a null parent, and the unique_ptr owns the widget
        // it returns.
        std::unique_ptr<QWidget> window(Screens::find(form)(nullptr));
        QVERIFY(qobject_cast<QueryScreenWindow*>(window.get()));
        QCOMPARE(window->objectName(), form);
        QCOMPARE(window->windowTitle(), caption);
    }

    // 数据统计's three items in the main window open their screens, maximised, and 查询 on
    // them lists the shop's figures.
    void menuItemsOpenWorkingScreens()
    {
        registerReportScreens();
        // The user is set before the main window logs in, so the menu actions can be checked as
        // enabled for this user.
        LoginUser::set(QStringLiteral("001"), QStringLiteral("系统管理员"));
        ScriptedUi ui; // the main window's own questions (the missing background picture)
        MainWindow main(&ui);
        main.show();
        main.userLoggedIn();
        // Per menu item: its text, form, caption, and the rows a query of today alone lists (two
        // for the ranking, one each for the others).
        const struct {
            const char* item;
            const char* form;
            const char* caption;
            int rows;
        } items[] = {{"商品销售情况查询", "Tspxsph_form", "商品销售情况表", 2},
                     {"商品销售利润查询", "Tspxsly_form", "商品销售利润表", 1},
                     {"利润统计表", "Tlrtj_form", "商品销售利润统计", 1}};
        for (const auto& it : items) {
            const QString form = QString::fromLatin1(it.form);
            QAction* action = main.action(form);
            QVERIFY2(action, it.form);
            QCOMPARE(action->text(), QString::fromUtf8(it.item));
            QVERIFY(action->isEnabled());
            action->trigger();
            // Exactly one child screen per item, so the first sub-window is the one just opened.
            QCOMPARE(main.childScreenCount(), 1);
            QMdiSubWindow* sub = main.area()->subWindowList().first();
            QCOMPARE(sub->windowTitle(), QString::fromUtf8(it.caption));
            QVERIFY(sub->isMaximized());
            auto* window = main.findChild<QueryScreenWindow*>(form);
            QVERIFY(window);
            // Today (2024-03-05): a line of 1001 and one of 1003, since deleted from the catalogue.
            window->button(QStringLiteral("ToolButton3"))->click();
            QVERIFY(window->grid()->model());
            QCOMPARE(window->grid()->model()->rowCount(), it.rows);
            // ToolButton5 is 关闭. QTRY_COMPARE spins the event loop, since the sub-window may go
            // only after events are processed.
            window->button(QStringLiteral("ToolButton5"))->click();
            QTRY_COMPARE(main.childScreenCount(), 0);
        }
        // Nothing was said but that the test shop has no background picture.
        for (const QString& said : ui.texts())
            QVERIFY2(said.contains(QStringLiteral("背景图片")), qPrintable(said));
        // Logs out again so later tests see no user.
        LoginUser::reset();
    }

    void opensWithTodayAndAnEmptyGrid_data() { registeredWithTheMenu_data(); }
    // The same three forms; each opens with both dates on today and nothing queried.
    void opensWithTodayAndAnEmptyGrid()
    {
        QFETCH(QString, form);
        ScriptedUi ui;
        auto window = openWindow(form, ui);
        QVERIFY(window);
        for (const char* name : {"rq1", "rq2"}) {
            auto* date = window->findChild<QDateEdit*>(QLatin1String(name));
            QVERIFY(date);
            QCOMPARE(date->date(), QDate(2024, 3, 5));
            QCOMPARE(date->displayFormat(), QStringLiteral("yyyy-MM-dd"));
        }
        // Buttons and texts are paired by index, and the two lists must stay the same length.
        const QStringList buttons{QStringLiteral("ToolButton3"), QStringLiteral("ToolButton10"),
                                  QStringLiteral("ToolButton1"), QStringLiteral("savechart"),
                                  QStringLiteral("ToolButton5")};
        const QStringList texts{QStringLiteral("查询"), QStringLiteral("导出"), QStringLiteral("打印"),
                                QStringLiteral("保存图表"), QStringLiteral("关闭")};
        for (int i = 0; i < buttons.size(); ++i) {
            auto* b = window->findChild<QToolButton*>(buttons[i]);
            QVERIFY2(b, qPrintable(buttons[i]));
            QCOMPARE(b->text(), texts[i]);
            QVERIFY(b->isEnabled());
        }
        QVERIFY(window->findChild<QWidget*>(QStringLiteral("banner")));
        auto* grid = window->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        QVERIFY(grid);
        // No model before the first 查询.
        QVERIFY(!grid->model());
        // Every command that needs a result says so and asks nothing.
        for (const char* name : {"ToolButton10", "ToolButton1", "savechart"})
            window->findChild<QToolButton*>(QLatin1String(name))->click();
        QCOMPARE(ui.texts(),
                 (QStringList{QStringLiteral("请先查询"), QStringLiteral("请先查询"), QStringLiteral("请先查询")}));
        // None of them opened a file dialog.
        QVERIFY(ui.fileDialogTitles.isEmpty());
        QVERIFY(ui.unexpected.isEmpty());
    }

    // 查询 fills the grid with the captions of the screen and draws the logic's figures.
    void queryFillsGridAndChart_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("chartType");
        // Rows for 2024-03-01 to 2024-03-05: 3 for the profit query, 2 for the ranking, 1 for the
        // statement.
        QTest::newRow("profit query") << QStringLiteral("Tspxsly_form") << 3
                                      << QStringList{QStringLiteral("日期"),     QStringLiteral("商品名称"),
                                                     QStringLiteral("商品型号"), QStringLiteral("商品规格"),
                                                     QStringLiteral("商品类别"), QStringLiteral("销售数量"),
                                                     QStringLiteral("销售单价"), QStringLiteral("销售金额"),
                                                     QStringLiteral("商品进价"), QStringLiteral("采购金额"),
                                                     QStringLiteral("单价利润"), QStringLiteral("销售利润")}
                                      << QStringLiteral("QLineSeries");
        QTest::newRow("ranking") << QStringLiteral("Tspxsph_form") << 2
                                 << QStringList{QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                                                QStringLiteral("商品型号"), QStringLiteral("商品规格"),
                                                QStringLiteral("商品类别"), QStringLiteral("商品计量"),
                                                QStringLiteral("销售数量")}
                                 << QStringLiteral("QHorizontalBarSeries");
        QTest::newRow("statement") << QStringLiteral("Tlrtj_form") << 1
                                   << QStringList{QStringLiteral("商品销售额"),     QStringLiteral("供应商退货额"),
                                                  QStringLiteral("商品销售退款额"), QStringLiteral("供应商应付额"),
                                                  QStringLiteral("商品损坏金额"),   QStringLiteral("利润")}
                                   << QStringLiteral("QHorizontalStackedBarSeries");
    }
    void queryFillsGridAndChart()
    {
        QFETCH(QString, form);
        QFETCH(int, rows);
        QFETCH(QStringList, captions);
        QFETCH(QString, chartType);
        ScriptedUi ui;
        auto window = openWindow(form, ui);
        QVERIFY(window);
        window->findChild<QDateEdit*>(QStringLiteral("rq1"))->setDate(QDate(2024, 3, 1));
        // The logic sees the date edit's value as yyyy-MM-dd text.
        QCOMPARE(window->logic().text(QueryScreen::Rq1), QStringLiteral("2024-03-01"));
        window->findChild<QToolButton*>(QStringLiteral("ToolButton3"))->click();
        // A successful query shows nothing; otherwise whatever was said is printed.
        QVERIFY2(ui.shown.isEmpty(), qPrintable(ui.texts().join(QLatin1Char('\n'))));

        auto* grid = window->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        QVERIFY(grid->model());
        QCOMPARE(grid->model()->rowCount(), rows);
        QStringList shown;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            shown << grid->model()->headerData(c, Qt::Horizontal).toString();
            // Every header caption is centred.
            QCOMPARE(grid->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
                     Qt::AlignCenter);
        }
        QCOMPARE(shown, captions);

        auto* chart = window->findChild<ChartPanel*>(QStringLiteral("chart"));
        QVERIFY(chart);
        QVERIFY(!chart->chart()->series().isEmpty());
        // Each screen draws its own series class: line, horizontal bar or horizontal stacked bar.
        QCOMPARE(QString::fromLatin1(chart->chart()->series().first()->metaObject()->className()), chartType);
        // Every drawn value equals what the logic computed, series by series.
        QCOMPARE(drawnFigures(chart->chart()), logicFigures(window->logic().chart()));
        shoot(window.get(), form);

        // A double click on the grid does nothing.
        const QRect cell = grid->visualRect(grid->model()->index(0, 0));
        // A double click in the centre of the first cell must neither show anything nor change the
        // rows.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(ui.shown.isEmpty());
        QCOMPARE(grid->model()->rowCount(), rows);
    }

    void chartFollowsEachQuery()
    {
        ScriptedUi ui;
        auto window = openWindow(QStringLiteral("Tspxsph_form"), ui);
        QVERIFY(window);
        auto* rq1 = window->findChild<QDateEdit*>(QStringLiteral("rq1"));
        auto* query = window->findChild<QToolButton*>(QStringLiteral("ToolButton3"));
        auto* chart = window->findChild<ChartPanel*>(QStringLiteral("chart"));
        auto* rq2 = window->findChild<QDateEdit*>(QStringLiteral("rq2"));
        // 2024-02-29 to 2024-03-01: only 1001 sold, 3 units, one bar labelled 商品1001.
        rq1->setDate(QDate(2024, 2, 29));
        rq2->setDate(QDate(2024, 3, 1));
        query->click();
        QCOMPARE(drawnFigures(chart->chart()), (QList<QList<double>>{{3}}));
        QCOMPARE(chart->data().categories, QStringList{QStringLiteral("商品1001")});
        // Both products sold on the later range; the grid and the chart follow.
        rq2->setDate(QDate(2024, 3, 6));
        query->click();
        // Widening to 2024-03-06 gives two bars, 6 and 5, in the logic's order.
        QCOMPARE(drawnFigures(chart->chart()), (QList<QList<double>>{{6, 5}}));
        // Column 6 is 销售数量, the seventh caption, and the second row's count matches the second
        // bar.
        QCOMPARE(window->grid()->model()->data(window->grid()->model()->index(1, 6)).toString(), QStringLiteral("5"));
    }

    // A query that fails shows its error while the grid still shows the last result: the grid
    // may repaint behind the message box and must read rows that still exist.
    void gridOutlivesAFailedQuery()
    {
        ScriptedUi ui;
        auto window = openWindow(QStringLiteral("Tspxsph_form"), ui);
        QVERIFY(window);
        window->findChild<QDateEdit*>(QStringLiteral("rq1"))->setDate(QDate(2024, 3, 1));
        window->findChild<QToolButton*>(QStringLiteral("ToolButton3"))->click();
        QAbstractItemModel* shown = window->grid()->model();
        QVERIFY(shown);
        // Dropping the ranking's table makes the next query fail inside the database.
        QVERIFY(m_shop->exec(QStringLiteral("drop table spxsph")));
        // The query is called on the logic directly, and its false result is checked.
        QVERIFY(!window->logic().query());
        // Exactly one message, of kind "error".
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown.first().kind, QStringLiteral("error"));
        // What a repaint behind the message box reads.
        QCOMPARE(window->grid()->model(), shown);
        QCOMPARE(shown->data(shown->index(0, 0)).toString(), QStringLiteral("1001"));
        // Then the window shows that nothing was listed.
        window->findChild<QToolButton*>(QStringLiteral("ToolButton3"))->click();
        QVERIFY(!window->grid()->model());
        QVERIFY(window->logic().chart().isEmpty());
    }

    // Enter in 从 moves to 至; Enter in 至 runs 查询.
    void enterWalksTheDatesThenQueries()
    {
        ScriptedUi ui;
        auto window = openWindow(QStringLiteral("Tlrtj_form"), ui);
        QVERIFY(window);
        // The window is made active so that setFocus and the key clicks reach the date edits.
        QApplication::setActiveWindow(window.get());
        auto* rq1 = window->findChild<QDateEdit*>(QStringLiteral("rq1"));
        auto* rq2 = window->findChild<QDateEdit*>(QStringLiteral("rq2"));
        rq1->setFocus();
        QTest::keyClick(rq1, Qt::Key_Return);
        // QTRY because the focus move may land only after events are processed.
        QTRY_VERIFY(rq2->hasFocus());
        // Enter in the first date only moves on; nothing has been queried yet.
        QVERIFY(!window->logic().isQueried());
        QTest::keyClick(rq2, Qt::Key_Return);
        QVERIFY(window->logic().isQueried());
        // The statement for today alone is one row.
        QCOMPARE(window->grid()->model()->rowCount(), 1);
    }

    void exportPrintAndSaveTheChart()
    {
        ScriptedUi ui;
        auto window = openWindow(QStringLiteral("Tspxsly_form"), ui);
        QVERIFY(window);
        window->findChild<QDateEdit*>(QStringLiteral("rq1"))->setDate(QDate(2024, 3, 1));
        window->findChild<QToolButton*>(QStringLiteral("ToolButton3"))->click();
        // The folder and the three files are removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("利润.xlsx"));
        const QString pdf = dir.filePath(QStringLiteral("利润.pdf"));
        const QString png = dir.filePath(QStringLiteral("利润.png"));
        // Queued file names, taken in order by export, print and save-chart.
        ui.fileNames << book << pdf << png;
        window->findChild<QToolButton*>(QStringLiteral("ToolButton10"))->click();
        window->findChild<QToolButton*>(QStringLiteral("ToolButton1"))->click();
        window->findChild<QToolButton*>(QStringLiteral("savechart"))->click();
        // Each command reports success once, in the order pressed.
        QCOMPARE(ui.texts(),
                 (QStringList{QStringLiteral("导出成功"), QStringLiteral("打印完成"), QStringLiteral("保存成功")}));
        // Only the first and last dialog titles are checked; the print dialog's title is not.
        QCOMPARE(ui.fileDialogTitles.first(), QStringLiteral("导出文件"));
        QCOMPARE(ui.fileDialogTitles.last(), QStringLiteral("保存图表"));
        QVERIFY(QFileInfo(book).size() > 0);
        // The table, then the chart with its title and its legend.
        QCOMPARE(PdfTools::pageCount(pdf), 2);
        QVERIFY(PdfTools::pageText(pdf, 1).contains(QStringLiteral("销售利润查询")));
        const QString chartPage = PdfTools::pageText(pdf, 2);
        QVERIFY2(chartPage.contains(QStringLiteral("每日销售金额与销售利润")) &&
                     chartPage.contains(QStringLiteral("销售利润")),
                 qPrintable(chartPage));
        const QImage picture(png);
        // The saved chart picture is 1200×750, whatever the window size.
        QCOMPARE(picture.size(), QSize(1200, 750));
    }

    void closeEndsTheScreen()
    {
        ScriptedUi ui;
        auto window = openWindow(QStringLiteral("Tspxsph_form"), ui);
        QVERIFY(window);
        // With WA_DeleteOnClose and release, the window now owns itself; keeping the unique_ptr as
        // well would delete it twice.
        window->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QWidget> guard(window.release());
        guard->findChild<QToolButton*>(QStringLiteral("ToolButton5"))->click();
        // The QPointer becomes null once the deferred delete after 关闭 has run.
        QTRY_VERIFY(guard.isNull());
    }
};

// QTEST_MAIN creates the QApplication that the windows, charts and key events need.
QTEST_MAIN(ReportScreensTest)
#include "tst_reportscreens.moc"
