/*
 * Holds the header, line grid and current product shared by every voucher screen. The constructor
 * prepares a grid statement over the line table. readWarehouses must run before startHeader so the
 * first warehouse can be filled in. lookupProduct fills the current product that bindProduct later
 * copies into a line. reloadGrid, reloadTotals and showLeftoverLines all read the lines under the
 * number in the Djbh field, so that field has to hold the voucher's number before they are called.
 */
#include "core/VoucherForm.h"

#include "core/Clock.h"
#include "core/DbConnection.h"
#include "core/Ui.h"

const QString VoucherForm::Djbh = QStringLiteral("djbh");
const QString VoucherForm::Czy = QStringLiteral("czy");
const QString VoucherForm::Rq = QStringLiteral("rq");
const QString VoucherForm::Ck = QStringLiteral("ck");
const QString VoucherForm::Zhekou = QStringLiteral("zhekou");
const QString VoucherForm::Spmc = QStringLiteral("spmc");
const QString VoucherForm::Sl = QStringLiteral("sl");
const QString VoucherForm::Hjsl = QStringLiteral("hjsl");
const QString VoucherForm::Hjje = QStringLiteral("hjje");

bool VoucherForm::isPinyinCode(const QString& text)
{
    // Only ASCII letters pass, so "abc1" stops at '1' and a full-width letter fails too; the loop
    // runs on the trimmed text, so spaces around the code do not count.
    for (QChar c : text.trimmed()) {
        const bool letter =
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        if (!letter)
            return false;
    }
    return true;
}

// The row id tells two lines of one product apart when one of them is deleted.
VoucherForm::VoucherForm(Ui& ui, const VoucherNumber::Kind& voucher, const QString& lineTable,
                         const QString& productPicker)
    : FormState(ui), m_voucherKind(voucher), m_lineTable(lineTable), m_productPicker(productPicker),
      m_grid(db(), QStringLiteral("select rowid as rid,* from %1 where djbh=:DJBH order by rowid").arg(lineTable))
{
    // The parameter is bound before any number is known so the statement always has a value;
    // reloadGrid binds the real number from Djbh each time it reads.
    m_grid.bind(QStringLiteral("DJBH"), QString());
}

VoucherForm::~VoucherForm() = default;

bool VoucherForm::readWarehouses()
{
    Query q(db());
    q.setSql(QStringLiteral("select * from ckinfo"));
    if (!q.open()) {
        dbError(q.lastError());
        return false;
    }
    m_warehouses.clear();
    for (bool more = q.first(); more; more = q.next())
        m_warehouses << q.text(QStringLiteral("ckmc"));
    return true;
}

void VoucherForm::startHeader()
{
    setField(Rq, Clock::todayText());
    setField(Zhekou, QStringLiteral("1"));
    // QList::value gives an empty text when no warehouse was read, so a shop without warehouses
    // gets a blank field instead of an out-of-range access.
    setField(Ck, m_warehouses.value(0));
}

// ---------------------------------------------------------------------------------------------
// The current product

bool VoucherForm::lookupProduct(const QString& column, const QString& code, bool anyCase, bool* found)
{
    // A blank code clears the product and still answers true, so callers treat it as "not found"
    // rather than as a failed statement.
    if (code.trimmed().isEmpty()) {
        forgetProduct();
        *found = false;
        return true;
    }
    Query q(db());
    // The bind name is the column in upper case: column "spbh" is bound as ":SPBH".
    const QString param = column.toUpper();
    // The columns a line copies, no more: a scan reads them and nothing else.
    static const QString columns = QStringLiteral("spbh,spmc,spxh,spgg,splb,spjl,jinjia,sale1,sale2");
    // With anyCase, code "abc" matches both "ABC" and "abc"; the order by puts "abc" first because
    // its exact comparison is 1, and q.first() then takes it.
    if (anyCase)
        q.add(QStringLiteral("select %3 from spinfo where %1=:%2 collate nocase order by %1=:%2 desc")
                  .arg(column, param, columns));
    else
        q.add(QStringLiteral("select %3 from spinfo where %1=:%2").arg(column, param, columns));
    q.bind(param, code);
    if (!q.open()) {
        dbError(q.lastError());
        return false;
    }
    *found = q.first();
    m_hasProduct = *found;
    // Cleared before filling, so a miss leaves every field empty and no earlier product's values
    // linger.
    m_product = Product();
    if (*found) {
        m_product.spbh = q.text(QStringLiteral("spbh"));
        m_product.spmc = q.text(QStringLiteral("spmc"));
        m_product.spxh = q.text(QStringLiteral("spxh"));
        m_product.spgg = q.text(QStringLiteral("spgg"));
        m_product.splb = q.text(QStringLiteral("splb"));
        m_product.spjl = q.text(QStringLiteral("spjl"));
        m_product.jinjia = q.text(QStringLiteral("jinjia"));
        m_product.sale1 = q.text(QStringLiteral("sale1"));
        m_product.sale2 = q.text(QStringLiteral("sale2"));
    }
    return true;
}

void VoucherForm::forgetProduct()
{
    m_product = Product();
    m_hasProduct = false;
}

void VoucherForm::bindProduct(Query& q) const
{
    q.bind(QStringLiteral("SPBH"), m_product.spbh);
    q.bind(QStringLiteral("SPMC"), m_product.spmc);
    q.bind(QStringLiteral("SPXH"), m_product.spxh);
    q.bind(QStringLiteral("SPGG"), m_product.spgg);
    q.bind(QStringLiteral("SPLB"), m_product.splb);
    q.bind(QStringLiteral("SPJL"), m_product.spjl);
}

void VoucherForm::pickProduct()
{
    if (refused())
        return;
    const QStringList answers = pickInto(m_productPicker, Spmc);
    bool found = false;
    // The picker's first answer is taken as the product number; a failed statement returns before
    // the focus moves.
    if (!lookupProduct(QStringLiteral("spbh"), answers.value(0), false, &found))
        return;
    // Only a found product is offered to acceptPickedProduct; when nothing is found the focus
    // still moves to the quantity, with no current product.
    if (found && !acceptPickedProduct()) {
        forgetProduct();
        return;
    }
    focus(Sl);
}

// ---------------------------------------------------------------------------------------------
// Lines and totals

bool VoucherForm::reloadGrid()
{
    m_grid.bind(QStringLiteral("DJBH"), text(Djbh));
    if (!m_grid.reload()) {
        m_gridLoaded = false;
        dbError(m_grid.lastError());
        return false;
    }
    m_gridLoaded = true;
    // Keeps the selection inside the rows read: with 5 lines a current line of 7 becomes 4, and
    // with no lines it becomes 0, since qMax(0, -1) is 0.
    m_currentLine = qBound(0, m_currentLine, qMax(0, m_grid.count() - 1));
    return true;
}

bool VoucherForm::reloadTotals()
{
    Query q(db());
    q.add(QStringLiteral("select sum(sl) as sl,sum(jine) as jine from  %1 where djbh=:DJBH").arg(m_lineTable));
    q.bind(QStringLiteral("DJBH"), text(Djbh));
    if (!q.open()) {
        dbError(q.lastError());
        return false;
    }
    setField(Hjsl, q.text(QStringLiteral("sl")));
    setField(Hjje, q.text(QStringLiteral("jine")));
    return true;
}

void VoucherForm::unloadGrid()
{
    m_grid.clear();
    m_gridLoaded = false;
    m_currentLine = 0;
}

// Counts under the number given rather than the Djbh field, so a caller can check any voucher
// number.
bool VoucherForm::lineCount(const QString& number, int* count)
{
    Query q(db());
    q.add(QStringLiteral("select count(*) as n from %1 where djbh=:DJBH").arg(m_lineTable));
    q.bind(QStringLiteral("DJBH"), number);
    if (!q.open()) {
        dbError(q.lastError());
        return false;
    }
    *count = q.integer(QStringLiteral("n"));
    return true;
}

void VoucherForm::showLeftoverLines(bool* found)
{
    int count = 0;
    // When the count fails, the error has already been shown and `found` is left untouched.
    if (!lineCount(text(Djbh), &count))
        return;
    if (found)
        *found = count > 0;
    if (count > 0) {
        // Totals are read only when the grid loaded, so a failed grid read shows a single error.
        if (reloadGrid())
            reloadTotals();
    } else {
        unloadGrid();
    }
}
