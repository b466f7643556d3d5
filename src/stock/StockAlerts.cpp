#include "stock/StockAlerts.h"

const QString StockAlerts::Xian = QStringLiteral("xian");
const QString StockAlerts::Shang = QStringLiteral("shang");

namespace {

// The grid shows the one limit its list compares with, between the category and the stock.
GridColumns columnsFor(bool upper)
{
    using F = GridColumn::Format;
    return {
        {QStringLiteral("spbh"), QStringLiteral("商品编号"), 100},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 200},
        {QStringLiteral("spxh"), QStringLiteral("商品型号"), 100},
        {QStringLiteral("spgg"), QStringLiteral("商品规格"), 100},
        {QStringLiteral("splb"), QStringLiteral("商品类别"), 90},
        upper ? GridColumn{QStringLiteral("kucun1"), QStringLiteral("库存上限"), 80, F::Number}
              : GridColumn{QStringLiteral("kucun2"), QStringLiteral("库存下限"), 80, F::Number},
        {QStringLiteral("sl"), QStringLiteral("现有库存"), 80, F::Number},
    };
}

} // namespace

const QueryScreenSpec& StockAlerts::screenSpec()
{
    static const QueryScreenSpec spec = [] {
        QueryScreenSpec s;
        s.formName = QStringLiteral("Tspkcbj_form");
        s.caption = QStringLiteral("商品库存表报警");
        s.banner = QStringLiteral("商品库存报警");
        s.printTitle = QStringLiteral("商品库存报警表");
        s.columns = columnsFor(false);
        s.hasDates = false;
        s.hasChart = false;
        // 导出, 打印, 下限, 上限, 查询, 关闭.
        s.queryAfterTools = true;
        return s;
    }();
    return spec;
}

StockAlerts::StockAlerts(Ui& ui) : QueryScreen(screenSpec(), ui) {}

StockAlerts::~StockAlerts() = default;

// The product screens keep the upper limit in kucun1 ("库存上限") and the lower limit in kucun2
// ("库存下限"); each list compares the stock with the limit it is named after. A product without
// a stock row, or without that limit, is not listed.
QString StockAlerts::statement(bool upper)
{
    return QStringLiteral("select a.spbh,a.spmc,a.spxh,a.spgg,a.splb,%1,b.sl from spinfo a,kucun b "
                          "where %2 and a.spbh=b.spbh order by a.spbh")
        .arg(upper ? QStringLiteral("a.kucun1") : QStringLiteral("a.kucun2"),
             upper ? QStringLiteral("b.sl>=a.kucun1") : QStringLiteral("b.sl<=a.kucun2"));
}

bool StockAlerts::run(const QString&, const QString&, QString*)
{
    setColumns(columnsFor(m_upper));
    setResult(statement(m_upper));
    return true;
}
