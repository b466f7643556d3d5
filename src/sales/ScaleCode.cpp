/*
 * Reads the shop's scale-code layout from xtsz and takes 13-digit label codes apart with it.
 * read() falls back to the default layout whenever the stored settings fail valid(). parse()
 * checks length, flag, digits and the EAN-13 check digit before it splits out the product number
 * and value, which line() turns into a quantity and amount at the product's price.
 */
#include "sales/ScaleCode.h"

#include "core/DbConnection.h"
#include "core/TextUtil.h"

bool ScaleLayout::read(DbConnection& db, ScaleLayout* layout, QString* error)
{
    Query q(db);
    q.setSql(QStringLiteral("select czbz,czws,czlx from xtsz"));
    if (!q.open()) {
        *error = q.lastError();
        return false;
    }
    ScaleLayout l;
    const QString flag = q.text(QStringLiteral("czbz")).trimmed();
    if (!flag.isEmpty())
        l.flag = flag;
    const int digits = q.integer(QStringLiteral("czws"));
    if (digits == 5 || digits == 6)
        l.productDigits = digits;
    l.weight = q.integer(QStringLiteral("czlx")) == 1;
    // A bad stored combination resets every field to the default, not just the bad one.
    if (!l.valid())
        l = ScaleLayout();
    *layout = l;
    return true;
}

bool ScaleLayout::valid() const
{
    if (flag.size() < 1 || flag.size() > 2 || flag.at(0) != QLatin1Char('2'))
        return false;
    for (QChar c : flag) {
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    }
    return productDigits == 5 || productDigits == 6;
}

int ScaleCode::checkDigit(const QString& twelveDigits)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const int d = twelveDigits.at(i).unicode() - '0';
        // First, third… digits weigh 1, the others 3; a sum of 57 gives (10 - 7) % 10 = 3.
        sum += (i % 2 == 0) ? d : 3 * d;
    }
    return (10 - sum % 10) % 10;
}

ScaleCode ScaleCode::parse(const QString& code, const ScaleLayout& layout)
{
    ScaleCode r;
    if (code.size() != 13 || !code.startsWith(layout.flag))
        return r;
    for (QChar c : code) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return r;
    }
    if (checkDigit(code) != code.at(12).unicode() - '0') {
        r.m_kind = Kind::BadCheck;
        return r;
    }
    r.m_kind = Kind::Scale;
    // The product number starts after two characters even for a one-digit flag; with 5 product
    // digits the value is characters 7–11, just before the check digit.
    r.m_product = code.mid(2, layout.productDigits);
    r.m_value = code.mid(2 + layout.productDigits, 10 - layout.productDigits).toInt();
    return r;
}

bool ScaleCode::line(const ScaleLayout& layout, double price, double* quantity, double* amount) const
{
    if (layout.weight) {
        *quantity = m_value / 1000.0;
        *amount = TextUtil::roundTo(price * *quantity, 2);
        return true;
    }
    *amount = m_value / 100.0;
    if (price <= 0)
        return false;
    *quantity = TextUtil::roundTo(*amount / price, 3);
    return *quantity > 0;
}
