/*
 * Tests ChartPanel by filling a ChartData with a kind, a title, category labels and named value
 * lists, handing it to setData and then inspecting the QChart the panel builds or what it draws.
 * Drawn output is checked three ways: an image from image(), a PDF page painted through paint(),
 * and a file written by savePng. The two helpers read a bar set back as a list and count the dark
 * pixels of a picture.
 */
#include "core/PdfTools.h"
#include "core/ui/ChartPanel.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDateTimeAxis>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads the values in index order, so that a whole bar set can be checked with a single QCOMPARE
// against a list.
QList<double> barValues(QBarSet* set)
{
    QList<double> values;
    for (int i = 0; i < set->count(); ++i)
        values << set->at(i);
    return values;
}

// How many pixels of a picture are neither white nor nearly white.
int inkedPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                ++n;
    return n;
}

} // namespace

// The chart beside a query grid, drawn with Qt Charts from the logic's figures.
class ChartPanelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Three categories with 9, 5 and 2.5 must give one horizontal bar series with one set whose
    // values, and the vertical axis labels, run 2.5, 5, 9, so that the first category is drawn at
    // the top.
    void horizontalBarsBestOnTop()
    {
        ChartData data;
        data.kind = ChartData::Kind::HorizontalBar;
        data.title = QStringLiteral("销售数量前20名");
        data.categories = {QStringLiteral("可乐"), QStringLiteral("雪碧"), QStringLiteral("矿泉水")};
        data.series = {{QStringLiteral("销售数量"), {9, 5, 2.5}}};
        ChartPanel panel;
        panel.setData(data);
        QChart* chart = panel.chart();
        QCOMPARE(chart->title(), data.title);
        QCOMPARE(chart->series().size(), 1);
        auto* bars = qobject_cast<QHorizontalBarSeries*>(chart->series().first());
        QVERIFY(bars);
        QCOMPARE(bars->barSets().size(), 1);
        // Qt draws the first category at the bottom: the figures go in reversed.
        QCOMPARE(barValues(bars->barSets().first()), (QList<double>{2.5, 5, 9}));
        // In horizontal bars the categories run up the side, so the category axis is the vertical
        // one.
        auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Vertical).first());
        QVERIFY(axis);
        QCOMPARE(axis->categories(),
                 (QStringList{QStringLiteral("矿泉水"), QStringLiteral("雪碧"), QStringLiteral("可乐")}));
    }

    // Each of the three series must become its own set in one horizontal stacked series, labelled
    // with the series name.
    void stackedBarsOneSetPerSeriesFirstOnTop()
    {
        ChartData data;
        data.kind = ChartData::Kind::StackedBar;
        data.categories = {QStringLiteral("收"), QStringLiteral("支"), QStringLiteral("利润")};
        data.series = {{QStringLiteral("收入"), {10, 0, 0}},
                       {QStringLiteral("支出"), {0, 4, 0}},
                       {QStringLiteral("利润"), {0, 0, -2}}};
        ChartPanel panel;
        panel.setData(data);
        auto* bars = qobject_cast<QHorizontalStackedBarSeries*>(panel.chart()->series().first());
        QVERIFY(bars);
        // The sets keep the order of the series; only the values inside each set are reversed.
        QCOMPARE(bars->barSets().size(), 3);
        QCOMPARE(bars->barSets().at(0)->label(), QStringLiteral("收入"));
        // The first category on top, as with plain bars.
        QCOMPARE(barValues(bars->barSets().at(2)), (QList<double>{-2, 0, 0}));
    }

    // For a line chart each series becomes a QLineSeries with one point per category, and each
    // point's x is the category's date in milliseconds since the epoch.
    void linesOverDays()
    {
        ChartData data;
        data.kind = ChartData::Kind::Line;
        data.categories = {QStringLiteral("2024-03-01"), QStringLiteral("2024-03-02"), QStringLiteral("2024-03-03")};
        data.series = {{QStringLiteral("销售金额"), {7, 0, 2}}, {QStringLiteral("销售利润"), {2, 0, 0.75}}};
        ChartPanel panel;
        panel.setData(data);
        const auto series = panel.chart()->series();
        QCOMPARE(series.size(), 2);
        auto* profit = qobject_cast<QLineSeries*>(series.at(1));
        QVERIFY(profit);
        QCOMPARE(profit->name(), QStringLiteral("销售利润"));
        QCOMPARE(profit->count(), 3);
        QCOMPARE(profit->at(2).y(), 0.75);
        // The x value is a double, so it is cast to qint64 milliseconds, and only the date part is
        // compared, which ignores the time of day.
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(qint64(profit->at(2).x())).date(), QDate(2024, 3, 3));
        QVERIFY(qobject_cast<QDateTimeAxis*>(panel.chart()->axes(Qt::Horizontal).first()));
    }

    // A range of one day (the usual "today") shows its figures, as bars under the day.
    void oneDayShowsItsFigures()
    {
        // With a single category a line chart must instead give one QBarSeries holding one set per
        // series, here two, under a category axis that shows the day's label.
        ChartData data;
        data.kind = ChartData::Kind::Line;
        data.categories = {QStringLiteral("2026-12-13")};
        data.series = {{QStringLiteral("销售金额"), {7}}, {QStringLiteral("销售利润"), {2}}};
        ChartPanel panel;
        panel.setData(data);
        const auto series = panel.chart()->series();
        QCOMPARE(series.size(), 1);
        auto* bars = qobject_cast<QBarSeries*>(series.first());
        QVERIFY(bars);
        QCOMPARE(bars->barSets().size(), 2);
        QCOMPARE(barValues(bars->barSets().at(0)), QList<double>{7});
        QCOMPARE(barValues(bars->barSets().at(1)), QList<double>{2});
        auto* days = qobject_cast<QBarCategoryAxis*>(panel.chart()->axes(Qt::Horizontal).first());
        QVERIFY(days);
        QCOMPARE(days->categories(), QStringList{QStringLiteral("2026-12-13")});
        // The bars are drawn: pixels of the first series' green.
        const QImage picture = panel.image(QSize(800, 500));
        // Counts the pixels of exactly this colour in an 800 by 500 render, and shows the count on
        // failure. More than 2000 means that real bars were drawn, not just a legend swatch.
        int green = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixelColor(x, y) == QColor(0x2e, 0x8b, 0x57))
                    ++green;
        QVERIFY2(green > 2000, qPrintable(QString::number(green)));
    }

    // A chart printed into a PDF can be searched: its names are the ideographs drawn.
    void printedTextIsSearchable()
    {
        // Paints the chart onto a whole PDF page, then reads page 1 back as text and expects every
        // title and category name to appear in it.
        ChartData data;
        data.kind = ChartData::Kind::HorizontalBar;
        data.title = QStringLiteral("日用食品销售");
        data.valueTitle = QStringLiteral("销售数量");
        data.categories = {QStringLiteral("龙井茶"), QStringLiteral("一次性饭盒")};
        data.series = {{QStringLiteral("销售数量"), {9, 5}}};
        ChartPanel panel;
        panel.setData(data);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
        {
            // The painter is destroyed before the writer at the end of this block, so the PDF is
            // complete before it is read.
            QPdfWriter writer(pdf);
            QPainter painter(&writer);
            panel.paint(painter, QRectF(0, 0, writer.width(), writer.height()));
        }
        const QString text = PdfTools::rawPageText(pdf, 1);
        // PdfTools::radicalForms must find nothing in the extracted text, and the whole text is
        // printed if it does.
        QVERIFY2(PdfTools::radicalForms(text).isEmpty(), qPrintable(text));
        for (const QString& w :
             {QStringLiteral("日用食品销售"), QStringLiteral("龙井茶"), QStringLiteral("一次性饭盒")})
            QVERIFY2(text.contains(w), qPrintable(w + QLatin1Char('\n') + text));
    }

    // A second setData with an empty ChartData must clear the chart and the stored data, not add
    // to them.
    void newFiguresReplaceTheOld()
    {
        ChartData data;
        data.kind = ChartData::Kind::StackedBar;
        data.categories = {QStringLiteral("甲")};
        data.series = {{QStringLiteral("收入"), {1}}};
        ChartPanel panel;
        panel.setData(data);
        panel.setData(ChartData{});
        QVERIFY(panel.chart()->series().isEmpty());
        QVERIFY(panel.data().isEmpty());
    }

    // savePng writes a 1200 by 750 image into a temporary folder; a name with ideographs must work
    // too.
    void savedAsPng()
    {
        ChartData data;
        data.kind = ChartData::Kind::HorizontalBar;
        data.title = QStringLiteral("销售数量前20名");
        data.categories = {QStringLiteral("可乐"), QStringLiteral("雪碧")};
        data.series = {{QStringLiteral("销售数量"), {9, 5}}};
        ChartPanel panel;
        panel.setData(data);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("图表.png"));
        QString error;
        QVERIFY2(panel.savePng(file, &error), qPrintable(error));
        QImage saved(file);
        QCOMPARE(saved.size(), QSize(1200, 750));
        // Bars, axes and text were drawn, not an empty sheet.
        QVERIFY(inkedPixels(saved) > 5000);

        // Saving into a folder that does not exist must return false and put the message into the
        // error string.
        QVERIFY(!panel.savePng(dir.filePath(QStringLiteral("没有的文件夹/图表.png")), &error));
        QVERIFY(error.contains(QStringLiteral("无法保存图片")));
    }
};

QTEST_MAIN(ChartPanelTest)
#include "tst_chartpanel.moc"
