/*
 * Fills the report kind's result for a date range, then hands its grid statement, parameters, row
 * count and chart to the screen.
 */
#include "reports/SalesReport.h"

SalesReport::SalesReport(const ReportKind& kind, Ui& ui) : QueryScreen(kind.spec, ui), m_kind(kind) {}

bool SalesReport::run(const QString& rq1, const QString& rq2, QString* error)
{
    SalesFigures::Result r;
    if (!m_kind.fill(db(), rq1, rq2, &r, error))
        return false;
    setResult(r.sql, r.params, r.rows);
    setChart(r.chart);
    return true;
}
