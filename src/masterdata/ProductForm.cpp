/*
 * Add and edit dialog for one product row in spinfo, built on RecordForm's check and write
 * overrides. Each check ends in readFigures(), which fills m_figures, and then barcodeAccepted().
 * Each write uses bindProduct(), which binds the typed texts together with m_figures, so a check
 * must have run before its write. Adding also inserts the kucun row for the number, or takes over
 * one left behind, in the same write() callback. m_pinyinProposed records whether the pinyin field
 * holds a proposal made from the name, which further edits to the name keep refreshing.
 */
#include "masterdata/ProductForm.h"

#include "core/DbConnection.h"
#include "core/TextUtil.h"
#include "core/Ui.h"
#include "core/report/Barcode.h"
#include "masterdata/Pinyin.h"
#include "masterdata/ProductCatalogue.h"

#include <cmath>

namespace {

const QString kNumber = QStringLiteral("spbh");
const QString kName = QStringLiteral("spmc");
const QString kBarcode = QStringLiteral("tiaoma");
const QString kPinyin = QStringLiteral("pinma");

// The text columns of spinfo that take the field of the same name as typed.
const QStringList& textFields()
{
    static const QStringList list{QStringLiteral("spmc"),  QStringLiteral("spxh"), QStringLiteral("spgg"),
                                  QStringLiteral("splb"),  QStringLiteral("spjl"), QStringLiteral("changjia"),
                                  QStringLiteral("beizhu")};
    return list;
}

} // namespace

ProductForm::ProductForm(Mode mode, Ui& ui) : RecordForm(ProductCatalogue::record(), mode, ui)
{
    // The readings are ready by the time the person has typed the number.
    Pinyin::prepare();
}

void ProductForm::resetFields()
{
    // The base reset runs first, then the flag is cleared, so on a cleared form the next typed
    // name proposes a code.
    RecordForm::resetFields();
    m_pinyinProposed = false;
}

void ProductForm::fill()
{
    RecordForm::fill();
    // A loaded record keeps its own pinyin code. Only an empty one is replaced by a proposal from
    // the loaded name.
    m_pinyinProposed = false;
    if (text(kPinyin).isEmpty())
        propose();
}

void ProductForm::propose()
{
    setText(kPinyin, Pinyin::initials(text(kName)));
    m_pinyinProposed = true;
}

void ProductForm::edited(const QString& field, const QString& text)
{
    RecordForm::edited(field, text);
    if (field == kPinyin) {
        // The person's own code stays; emptied, the field takes proposals again.
        m_pinyinProposed = false;
    } else if (field == kName && (m_pinyinProposed || this->text(kPinyin).isEmpty())) {
        // A change of name overwrites the code only while it is still a proposal or empty, so a
        // code the person typed survives renaming.
        propose();
    }
}

bool ProductForm::readFigures()
{
    // Cleared first, so no figure from an earlier attempt stays behind when this pass stops early.
    m_figures.clear();
    for (const ProductCatalogue::Figure& f : ProductCatalogue::figures()) {
        // The figures are checked in catalogue order, and the first bad one stops the loop with
        // its message and focus.
        const QString typed = text(f.field).trimmed();
        double value = 0;
        QString problem;
        if (typed.isEmpty()) {
            value = 0; // an emptied figure is saved as 0
        } else if (!TextUtil::toNumber(typed, &value)) {
            problem = QStringLiteral("%1“%2”不是数字，请重新输入").arg(f.label, typed);
        } else if (f.whole && value != std::trunc(value)) {
            problem = QStringLiteral("%1“%2”不是整数，请重新输入").arg(f.label, typed);
        } else if (value < 0 || value > (f.whole ? double(ProductCatalogue::kMaxLimit) : ProductCatalogue::kMaxPrice)) {
            problem = QStringLiteral("%1“%2”超出范围（0 至 %3），请重新输入")
                          .arg(f.label, typed,
                               f.whole ? QString::number(ProductCatalogue::kMaxLimit)
                                       : TextUtil::money(ProductCatalogue::kMaxPrice));
        }
        if (!problem.isEmpty()) {
            ui().showMessage(problem);
            focus(f.field, true);
            return false;
        }
        // Whole figures are stored as qlonglong; the others are rounded to two decimals, so 3.456
        // becomes 3.46.
        if (f.whole)
            m_figures.insert(f.field, qlonglong(value));
        else
            m_figures.insert(f.field, TextUtil::roundTo(value, 2));
    }
    return true;
}

bool ProductForm::barcodeAccepted()
{
    // An EAN-13 or EAN-8 code with a wrong check digit is mostly a typing slip: scanners refuse it
    // and the label prints it as Code 128. The owner may still keep it (a shop's own codes).
    const QString code = text(kBarcode).trimmed();
    // Only codes of 13 or 8 characters are checked; every other length passes untouched.
    if (code.size() != 13 && code.size() != 8)
        return true;
    // The check digit is computed over all characters but the last. A negative result gives no
    // verdict, and the code passes.
    const int expected = Barcode::eanCheckDigit(QStringView(code).chopped(1));
    // -1 marks a last character that is not an ASCII digit, which also lets the code pass.
    const int typed =
        code.back().unicode() >= u'0' && code.back().unicode() <= u'9' ? code.back().unicode() - u'0' : -1;
    if (expected < 0 || typed < 0 || typed == expected)
        return true;
    const QString question = QStringLiteral("条形码“%1”的校验位不对（最后一位应为%2），扫描枪读不出这个条码，"
                                            "标签也不按EAN条码打印。\n仍要保存吗?")
                                 .arg(code)
                                 .arg(expected);
    // Confirming keeps the code. Declining returns false with focus in the barcode field, so the
    // person can correct it.
    if (ui().confirm(QStringLiteral("系统提示"), question, Ui::Icon::Warning))
        return true;
    focus(kBarcode, true);
    return false;
}

void ProductForm::bindProduct(Query& q) const
{
    // Adding binds the typed number. Editing binds currentKey(), so the row being edited is
    // addressed whatever the number field now shows.
    const QString number = mode() == Mode::Add ? text(kNumber).trimmed() : currentKey();
    q.bind(kNumber, number);
    for (const QString& f : textFields())
        q.bind(f, text(f));
    q.bind(kPinyin, text(kPinyin).trimmed());
    // Without a barcode of its own the product is scanned by its number.
    const QString barcode = text(kBarcode).trimmed();
    q.bind(kBarcode, barcode.isEmpty() ? number : barcode);
    // Only what readFigures() put in m_figures is bound here, so it must have run successfully
    // first.
    for (auto it = m_figures.cbegin(); it != m_figures.cend(); ++it)
        q.bind(it.key(), it.value());
}

bool ProductForm::checkAdd()
{
    const QString number = text(kNumber).trimmed();
    if (number.isEmpty()) {
        ui().showMessage(QStringLiteral("商品编号不能为空"));
        focus(kNumber);
        return false;
    }
    // Duplicate numbers are caught here, against spinfo, before anything is written.
    Query q(db());
    q.setSql(QStringLiteral("select * from spinfo where spbh=:SPBH"));
    q.bind(kNumber, number);
    if (!q.open()) {
        dbError(q.lastError());
        return false;
    }
    if (!q.isEmpty()) {
        ui().showMessage(QStringLiteral("编号重复，请重新输入"));
        focus(kNumber);
        return false;
    }
    if (text(kName).isEmpty()) {
        ui().showMessage(QStringLiteral("商品名称不能为空，请重新输入"));
        focus(kName);
        return false;
    }
    // Short-circuits, so the barcode question is asked only after every figure reads correctly.
    return readFigures() && barcodeAccepted();
}

bool ProductForm::writeAdd()
{
    QString error;
    const bool written = write(
        [&](QString* failure) {
            // The product insert and the stock row run in one write() callback, so a failing stock
            // statement leaves no product row behind either.
            Query q(db());
            q.setSql(kind().insertSql);
            bindProduct(q);
            if (!execute(q, failure))
                return false;
            // A deleted product leaves its stock row behind; the number added again takes that row
            // over (its quantity stays), so sales and stock-in never find two rows for one product.
            Query stock(db());
            stock.setSql(QStringLiteral("select ID from kucun where spbh=:SPBH"));
            stock.bind(kNumber, text(kNumber).trimmed());
            if (!stock.open()) {
                *failure = stock.lastError();
                return false;
            }
            Query w(db());
            // No leftover row for this number means a fresh stock row; otherwise the existing row
            // is updated in place.
            if (stock.isEmpty()) {
                w.add(QStringLiteral("insert into kucun(spbh,spmc,spxh,spgg,splb,spjl,jinjia,shoujia)"));
                w.add(QStringLiteral("values(:SPBH,:SPMC,:SPXH,:SPGG,:SPLB,:SPJL,:JINJIA,:shoujia)"));
            } else {
                w.add(QStringLiteral("update kucun set spmc=:SPMC,spxh=:SPXH,spgg=:SPGG,splb=:SPLB,spjl=:SPJL,"
                                     "jinjia=:JINJIA,shoujia=:shoujia"));
                w.add(QStringLiteral("  where spbh=:SPBH"));
            }
            // The stock statements reuse spinfo's column names, so bindProduct fills them. shoujia
            // has no spinfo column and takes the sale1 figure.
            bindProduct(w);
            w.bind(QStringLiteral("shoujia"), m_figures.value(QStringLiteral("sale1")));
            return execute(w, failure);
        },
        &error);
    if (!written) {
        saveFailed(error);
        return false;
    }
    return true;
}

bool ProductForm::checkEdit()
{
    if (text(kName).isEmpty()) {
        ui().showMessage(QStringLiteral("商品名称不能为空，请重新输入"));
        focus(kName);
        return false;
    }
    return readFigures() && barcodeAccepted();
}

bool ProductForm::writeEdit()
{
    // Unlike writeAdd, the edit is a single update outside write(), and kucun is not touched here.
    Query q(db());
    q.setSql(kind().updateSql);
    bindProduct(q);
    if (!q.execute()) {
        saveFailed(q.lastError());
        return false;
    }
    return true;
}
