/*
 * Runs a query screen's result in three steps. query() clears the old result and calls the
 * subclass's run(), which records the statement and its parameters through setResult. A PagedQuery
 * over that statement then feeds the grid. result() later opens a full Query on the same statement
 * for export and print, and m_queried gates both of them.
 */
#include "core/QueryScreen.h"

#include "core/Clock.h"
#include "core/Ui.h"
#include "core/export/ExportDBGrid.h"
#include "core/print/GridPrint.h"

#include <QDate>
#include <QPainter>
#include <QRectF>

const QString QueryScreen::Rq1 = QStringLiteral("rq1");
const QString QueryScreen::Rq2 = QStringLiteral("rq2");

QueryScreen::QueryScreen(const QueryScreenSpec& spec, Ui& ui) : FormState(ui), m_spec(spec) {}

QueryScreen::~QueryScreen() = default;

bool QueryScreen::create()
{
    if (m_spec.hasDates) {
        setText(Rq1, Clock::todayText());
        setText(Rq2, Clock::todayText());
        // The callback runs "查询" when Enter is pressed in the last field of the order.
        setEnterOrder({Rq1, Rq2}, [this] { query(); });
        focus(Rq1);
    }
    if (!openConnection())
        return false;
    // A query reads much of a big shop's file: mapped pages cost no system call each. Where the
    // system cannot map the file, SQLite reads it as before.
    db().exec(QStringLiteral("pragma mmap_size=1073741824"));
    return true;
}

bool QueryScreen::checkDate(const QString& field, const QString& label)
{
    const QString t = text(field).trimmed();
    if (QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).isValid()) {
        // The trimmed text is written back, so the field shows exactly what was checked.
        setText(field, t);
        return true;
    }
    ui().showMessage(QStringLiteral("“%1”的日期不正确：%2，请按 年-月-日 输入").arg(label, text(field)));
    focus(field, true);
    return false;
}

void QueryScreen::clearResult()
{
    m_queried = false;
    m_sql.clear();
    m_params.clear();
    m_knownCount = -1;
    // Resetting drops only this screen's share of the rows; a grid holding sharedRows() keeps its
    // PagedQuery alive.
    m_rows.reset();
    m_result.reset();
    m_chart = ChartData{};
    m_range.clear();
}

bool QueryScreen::query()
{
    if (m_spec.hasDates && (!checkDate(Rq1, QStringLiteral("从")) || !checkDate(Rq2, QStringLiteral("至"))))
        return false;
    // Cleared before run(), so what run() records through setResult and setChart starts from
    // nothing.
    clearResult();
    // Counted once the dates pass, whether or not the query then succeeds.
    ++m_generation;
    QString error;
    bool ok = run(m_spec.hasDates ? text(Rq1) : QString(), m_spec.hasDates ? text(Rq2) : QString(), &error);
    if (ok) {
        m_rows = std::make_shared<PagedQuery>(db(), m_sql);
        for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
            m_rows->bind(it.key(), it.value());
        // -1 tells the paged rows that the count is unknown.
        m_rows->setKnownCount(m_knownCount);
        ok = m_rows->reload();
        if (!ok)
            error = m_rows->lastError();
    }
    if (!ok) {
        // Cleared again after a failure, so m_queried stays false and rows() is null.
        clearResult();
        dbError(error);
        return false;
    }
    m_queried = true;
    // The printout names the dates its rows were queried for, not what the fields hold later.
    if (m_spec.hasDates)
        m_range = QStringLiteral("从 %1 至 %2").arg(text(Rq1), text(Rq2));
    return true;
}

void QueryScreen::setResult(const QString& sql, const QVariantMap& params, int knownCount)
{
    m_sql = sql;
    m_params = params;
    m_knownCount = knownCount;
}

Query* QueryScreen::result()
{
    if (!m_queried)
        return nullptr;
    // Opened once per query and kept until the next clearResult. A failed open is not kept, so the
    // next call tries again and shows the error again.
    if (!m_result) {
        auto q = std::make_unique<Query>(db());
        q->setSql(m_sql);
        for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
            q->bind(it.key(), it.value());
        if (!q->open()) {
            dbError(q->lastError());
            return nullptr;
        }
        m_result = std::move(q);
    }
    return m_result.get();
}

bool QueryScreen::refuseBeforeQuery()
{
    if (m_queried)
        return false;
    ui().showMessage(m_spec.notQueried);
    return true;
}

bool QueryScreen::exportGrid()
{
    if (refuseBeforeQuery())
        return false;
    Query* rows = result();
    return rows && ExportDBGrid(ui(), *rows, m_spec.columns);
}

bool QueryScreen::print(const GridColumns& shown, const ChartPainter& chart)
{
    if (refuseBeforeQuery())
        return false;
    Query* rows = result();
    if (!rows)
        return false;
    GridPrint::ExtraPage chartPage;
    // No chart page is made without a painter or without figures. The lambda refers to `chart`, so
    // it may only be called within this print call.
    if (chart && !m_chart.isEmpty())
        chartPage = [&chart](QPainter& painter, const QRect& area) { chart(painter, QRectF(area)); };
    return GridPrint::print(ui(), m_spec.printTitle, shown, *rows, 0, chartPage, m_range);
}
