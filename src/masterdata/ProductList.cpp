/*
 * Implements the product list's actions on top of a RecordList built from the catalogue's list
 * definition. Deleting is refused while any kucun row of the product has a positive quantity. The
 * price change writes spinfo.sale1 and kucun.shoujia through a single write call. Import passes
 * the chosen file to ProductImport::run and reads the rows again only when that returns true.
 */
#include "masterdata/ProductList.h"

#include "core/DbConnection.h"
#include "core/TextUtil.h"
#include "core/Ui.h"
#include "masterdata/ProductCatalogue.h"
#include "masterdata/ProductImport.h"

ProductList::ProductList(Ui& ui) : RecordList(ProductCatalogue::list(), ui) {}

bool ProductList::mayDelete(const QString& key)
{
    // A product still in stock stays; its stock row stays in every case.
    Query q(db());
    q.setSql(QStringLiteral("select * from kucun where spbh=:SPBH"));
    q.bind(QStringLiteral("SPBH"), key);
    if (!q.open()) {
        dbError(q.lastError());
        return false;
    }
    // Every kucun row of the number is checked, and one with sl above zero is enough to refuse. A
    // failed query also refuses, after its error has been shown.
    for (bool more = q.first(); more; more = q.next()) {
        if (q.number(QStringLiteral("sl")) > 0) {
            ui().showMessage(QStringLiteral("该商品有库存不能删除"));
            return false;
        }
    }
    return true;
}

bool ProductList::changePrice()
{
    if (!hasRows())
        return false;
    const QString key = currentKey();
    const QString answer = prompt(QStringLiteral("Txtts1_form"));
    if (answer == None)
        return false;
    double price = 0;
    if (!TextUtil::toNumber(answer, &price)) {
        ui().showMessage(QStringLiteral("售价“%1”不是数字，请重新输入").arg(answer.trimmed()));
        return false;
    }
    // Zero or less is taken as a change of mind.
    if (price <= 0)
        return false;
    // A price above kMaxPrice is refused, and the message names the allowed range.
    if (price > ProductCatalogue::kMaxPrice) {
        ui().showMessage(QStringLiteral("售价“%1”超出范围（0 至 %2），请重新输入")
                             .arg(answer.trimmed(), TextUtil::money(ProductCatalogue::kMaxPrice)));
        return false;
    }
    // The price is rounded once, before both updates, so sale1 and shoujia receive the same
    // two-decimal value.
    price = TextUtil::roundTo(price, 2);
    QString error;
    // A false from either update stops the lambda there, and its failure text reaches dbError.
    const bool written = write(
        [&](QString* failure) {
            Query q(db());
            q.add(QStringLiteral("update spinfo set sale1=:SALE1"));
            q.add(QStringLiteral("  where spbh=:SPBH"));
            q.bind(QStringLiteral("SALE1"), price);
            q.bind(QStringLiteral("SPBH"), key);
            if (!execute(q, failure))
                return false;
            q.clear();
            q.add(QStringLiteral("update kucun set shoujia=:SHOUJIA"));
            q.add(QStringLiteral("  where spbh=:SPBH"));
            q.bind(QStringLiteral("SHOUJIA"), price);
            q.bind(QStringLiteral("SPBH"), key);
            return execute(q, failure);
        },
        &error);
    if (!written) {
        dbError(error);
        return false;
    }
    ui().showMessage(QStringLiteral("修改完毕"));
    return true;
}

bool ProductList::importProducts()
{
    const QString file =
        ui().openFileName(QStringLiteral("导入商品"), QStringLiteral("CSV 文件 (*.csv *.txt);;所有文件 (*)"));
    if (file.isEmpty())
        return false;
    // A cancelled or unwritten import returns false, so the rows are not read again.
    if (!ProductImport::run(db(), ui(), file))
        return false;
    reload();
    return true;
}
