/*
 * Draws a query's rows as a ruled landscape table onto a paged device, and wraps that drawing in
 * the print command. printTo sets up the page and fills a GridPrintLayout with margins, scale
 * factors and column widths in printer dots. It draws the centred title and optional subtitle,
 * then walks the query from its first row, putting a caption line at the top of each page and
 * recording every drawn line in the result. print passes printTo to the Ui's direct-print path as
 * a callback and turns the outcome into an error box or a completion message.
 */
#include "core/print/GridPrint.h"

#include "core/DbConnection.h"
#include "core/Ui.h"
#include "core/report/ReportLayout.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>

namespace GridPrint {

namespace {

// Every print font gets the same family list, so title, subtitle and cells fall back to the same
// faces.
QFont printFont(double points, bool bold = false)
{
    QFont f;
    f.setFamilies(fontFamilies());
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Without a QGuiApplication there is no screen to ask, so 96 is used; qMax keeps the later divisor
// above zero.
int screenResolution()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return qMax(1, qRound(screen->logicalDotsPerInchX()));
    return 96;
}

} // namespace

QStringList fontFamilies()
{
    return printFontFamilies(QStringLiteral("宋体"));
}

GridPrintResult printTo(QPagedPaintDevice* printer, const QString& title, const GridColumns& allColumns, Query& query,
                        int screenDpi, const ExtraPage& extraPage, const QString& subtitle)
{
    GridPrintResult result;
    const GridColumns columns = visibleColumns(allColumns);
    printer->setPageOrientation(QPageLayout::Landscape);
    // The page is the printable area; the 1 cm margins below are measured from it.
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

    QPainter painter;
    // On failure the result keeps ok false and zero pages, and nothing is drawn.
    if (!painter.begin(printer)) {
        result.error = QStringLiteral("打印机无法开始打印");
        return result;
    }
    GridPrintLayout& l = result.layout;
    const int dpiX = printer->logicalDpiX();
    const int dpiY = printer->logicalDpiY();
    // Dots per centimetre, used as a 1 cm margin: at 600 dpi, int(600 / 2.54) gives 236 dots.
    l.mx = int(dpiX / 2.54);
    l.my = int(dpiY / 2.54);
    // Rounded to the nearest whole factor: 600 printer dpi over a 96 dpi screen is 6.25, and
    // adding 0.5 then truncating gives 6.
    l.scale = int(double(dpiX) / (screenDpi > 0 ? screenDpi : screenResolution()) + 0.5);
    l.pageWidth = printer->width();
    l.pageHeight = printer->height();
    const QFont small = printFont(9);
    // The 16 extra dots are the 8-dot top padding used when cell text is drawn, plus the same
    // below it.
    l.rowH = QFontMetrics(small, printer).height() + 16;

    const QFont titleFont = printFont(16, true);
    const QFontMetrics titleMetrics(titleFont, printer);
    l.titleLeft = qRound((l.pageWidth - titleMetrics.horizontalAdvance(title)) / 2.0);
    l.titleTop = 2 * l.my;
    l.tableTop = 3 * l.my;
    painter.setFont(titleFont);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(l.titleLeft, l.titleTop + titleMetrics.ascent()), title);
    if (!subtitle.isEmpty()) {
        const QFont subtitleFont = printFont(10);
        const QFontMetrics subtitleMetrics(subtitleFont, printer);
        // The subtitle starts a quarter of the title's height below the title's bottom.
        l.subtitleTop = l.titleTop + titleMetrics.height() + titleMetrics.height() / 4;
        painter.setFont(subtitleFont);
        painter.drawText(QPoint(qRound((l.pageWidth - subtitleMetrics.horizontalAdvance(subtitle)) / 2.0),
                                l.subtitleTop + subtitleMetrics.ascent()),
                         subtitle);
        // The table moves down only when the subtitle plus half a centimetre reaches past the
        // usual 3 cm start.
        l.tableTop = qMax(l.tableTop, l.subtitleTop + subtitleMetrics.height() + l.my / 2);
    }

    // Columns wider together than the page share its width out in proportion, with the type
    // made smaller by the same factor, so a wide result never loses a column.
    const int available = l.pageWidth - 2 * l.mx;
    qint64 total = 0;
    for (const GridColumn& c : columns)
        total += qint64(c.width) * l.scale;
    // For example, 3000 dots available against 4000 wanted gives a factor of 0.75, so cells use
    // 7.5-point type; the total > 0 test keeps the division away from zero-width columns.
    if (total > available && total > 0)
        l.columnScale = double(available) / double(total);
    for (const GridColumn& c : columns)
        l.columnWidths << int(c.width * l.scale * l.columnScale);
    // The type never drops below 4 points, even when the factor is under 0.4.
    l.cellPoints = qMax(4.0, 10.0 * l.columnScale);

    result.pages = 1;
    result.ok = true;
    const QFont cellFont = printFont(l.cellPoints);
    painter.setFont(cellFont);
    // An unopened or empty query still counts as a successful one-page print of the title alone;
    // the extra page is skipped and the query is not repositioned.
    if (!query.isOpen() || query.isEmpty()) {
        painter.end();
        return result;
    }

    QPen pen(Qt::black);
    // About one dot of line width per 300 dpi, and at least one dot.
    pen.setWidth(qMax(1, dpiX / 300));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const int ascent = QFontMetrics(cellFont, printer).ascent();
    // The text's inset in its cell shrinks with narrowed columns.
    const int inset = qMax(1, qRound(8 * l.columnScale));
    int y = l.tableTop;
    // Every page, the first too, starts with the column captions, so no figure goes unlabelled.
    bool captionLine = true;
    query.first();
    while (!query.eof()) {
        // Caption lines record row -1; data lines record the query's position before it is
        // advanced.
        GridPrintLine line{result.pages, y, captionLine ? -1 : query.position(), 0};
        int x = l.mx;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const GridColumn& c = columns.at(i);
            const int width = l.columnWidths.at(i);
            painter.drawRect(x, y, width, l.rowH);
            const QString text = captionLine ? c.caption : c.display(query.value(c.field));
            // Text stays inside its cell rather than running over the next one.
            painter.save();
            // The clip stops text at the cell's left and right edges but leaves it half a row of
            // room below the cell.
            painter.setClipRect(x, y, width, l.rowH + l.rowH / 2);
            painter.drawText(QPoint(x + inset, y + 8 + ascent), text);
            painter.restore();
            ++line.columns;
            x += width;
        }
        result.lines << line;
        // A caption line consumes no row, so the first data row follows it on the same page.
        if (!captionLine)
            query.next();
        y += l.rowH;
        captionLine = false;
        // A new page only when rows remain, so the print never ends on an empty sheet.
        if (l.pageHeight - l.my < y + l.rowH && !query.eof()) {
            printer->newPage();
            ++result.pages;
            y = l.my;
            captionLine = true;
        }
    }
    // Reached only with a non-empty query; save and restore keep the callback's painter changes
    // from leaking into the rest of the print.
    if (extraPage) {
        printer->newPage();
        ++result.pages;
        painter.save();
        extraPage(painter, QRect(l.mx, l.my, l.pageWidth - 2 * l.mx, l.pageHeight - 2 * l.my));
        painter.restore();
    }
    painter.end();
    // Leaves the query on its first row for the caller after a full print.
    query.first();
    return result;
}

bool print(Ui& ui, const QString& title, const GridColumns& columns, Query& query, int screenDpi,
           const ExtraPage& extraPage, const QString& subtitle)
{
    QString error;
    // The callback returns an empty string for success and printTo's error text otherwise.
    const Ui::PrintOutcome outcome = ui.printDirect(
        title,
        [&](QPagedPaintDevice* device) {
            const GridPrintResult result = printTo(device, title, columns, query, screenDpi, extraPage, subtitle);
            return result.ok ? QString() : result.error;
        },
        &error);
    // A cancelled print shows nothing.
    if (outcome == Ui::PrintOutcome::Cancelled)
        return false;
    if (outcome == Ui::PrintOutcome::Failed) {
        ui.showError(error);
        return false;
    }
    // The completion message appears only when rows existed, but the function still returns true
    // for an empty query.
    if (query.isOpen() && !query.isEmpty())
        ui.messageBox(QStringLiteral("查询结果打印"), QStringLiteral("打印完成"), Ui::Icon::None);
    return true;
}

} // namespace GridPrint
