/*
 * Describes the three goods vouchers (stock in, return to supplier, scrap) as GoodsKind values.
 * GoodsVoucher reads them for its tables, screen names, pickers, report and stock direction. Each
 * make function fills one value. Each public accessor keeps that value in a function-local static,
 * built on the first call and returned by reference after that.
 */
#include "stock/GoodsKind.h"

namespace {

GoodsKind makeStockIn()
{
    GoodsKind k;
    k.voucher = VoucherNumber::stockIn();
    k.lineTable = QStringLiteral("jinhuodanrecord");
    k.screenForm = QStringLiteral("Tsprk_form");
    k.screenCaption = QStringLiteral("商品入库");
    k.screenTitle = QStringLiteral("商品入库单");
    // Each line's quantity is multiplied by stockSign when the voucher is saved; +1 adds received
    // goods to stock.
    k.stockSign = 1;
    k.hasSupplier = true;
    k.supplierPicker = QStringLiteral("Tsphelp6_form");
    k.productPicker = QStringLiteral("Tsphelp7_form");
    k.priceEditable = false;
    k.owesAmount = true;
    k.reportFile = QStringLiteral("sprk.rav");
    k.reportConnection = QStringLiteral("sprk");
    // Every preview is named after its report and fills the screen.
    k.previewTitle = QStringLiteral("商品入库单");
    k.setupTitle = QStringLiteral("商品入库单");
    k.previewMaximised = true;
    return k;
}

GoodsKind makeSupplierReturn()
{
    GoodsKind k;
    k.voucher = VoucherNumber::supplierReturn();
    k.lineTable = QStringLiteral("jinhuodanrecordth");
    k.screenForm = QStringLiteral("Tsprkth_form");
    k.screenCaption = QStringLiteral("商品入库退货");
    k.screenTitle = QStringLiteral("商品入库退货单");
    // -1 means a return takes its goods out of stock.
    k.stockSign = -1;
    k.hasSupplier = true;
    k.supplierPicker = QStringLiteral("Tsphelp8_form");
    k.productPicker = QStringLiteral("Tsphelp4_form");
    k.priceEditable = false;
    // A return is settled like a stock-in voucher, the other way round: it owes what the
    // supplier has to pay back.
    k.owesAmount = true;
    k.reportFile = QStringLiteral("sprkth.rav");
    k.reportConnection = QStringLiteral("sprkth");
    k.previewTitle = QStringLiteral("商品入库退货单");
    k.setupTitle = QStringLiteral("商品入库退货单");
    k.previewMaximised = true;
    return k;
}

GoodsKind makeScrap()
{
    GoodsKind k;
    k.voucher = VoucherNumber::scrap();
    k.lineTable = QStringLiteral("jinhuodanrecordbf");
    k.screenForm = QStringLiteral("Tspbf_form");
    k.screenCaption = QStringLiteral("商品报废");
    k.screenTitle = QStringLiteral("商品报废单");
    k.stockSign = -1;
    // Without a supplier, the voucher leaves the supplier field out of the Enter order and skips
    // the supplier check on saving. It also writes empty text as gysmc, which is why no
    // supplierPicker is set here.
    k.hasSupplier = false;
    k.productPicker = QStringLiteral("Tsphelp16_form");
    // Only scrap lets the price be typed. The other kinds take the product's cost and refuse a
    // line whose cost field is empty.
    k.priceEditable = true;
    // The header is written without its qkje and hkje columns.
    k.owesAmount = false;
    k.reportFile = QStringLiteral("sprkbf.rav");
    k.reportConnection = QStringLiteral("spbf");
    k.previewTitle = QStringLiteral("商品报废单");
    k.setupTitle = QStringLiteral("商品报废单");
    k.previewMaximised = true;
    return k;
}

} // namespace

const GoodsKind& GoodsKind::stockIn()
{
    // Built on the first call only; every later call returns the same object.
    static const GoodsKind k = makeStockIn();
    return k;
}

const GoodsKind& GoodsKind::supplierReturn()
{
    static const GoodsKind k = makeSupplierReturn();
    return k;
}

const GoodsKind& GoodsKind::scrap()
{
    static const GoodsKind k = makeScrap();
    return k;
}
