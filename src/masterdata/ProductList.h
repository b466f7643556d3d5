#pragma once

#include "core/RecordList.h"

// The product list 商品信息管理: the rows of spinfo with a filter on number, name, barcode and
// pinyin code; deleting keeps a product that has stock; the price change of the grid's context
// menu moves the retail price and the stock row's selling price together.
class ProductList : public RecordList {
public:
    explicit ProductList(Ui& ui);

    // "当前商品调价": asks for the new retail price of the current product.
    bool changePrice();
    // "导入": products from a CSV file the person picks (see ProductImport); the list is read
    // again after products were written.
    bool importProducts();

protected:
    bool mayDelete(const QString& key) override;
};
