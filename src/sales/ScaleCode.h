#pragma once

#include <QString>

class DbConnection;

// Codes printed by a label scale: an EAN-13 code that holds a product number and its price
// (or weight). The shop sets the layout its scale prints in 系统设置; it lives in xtsz beside
// the other settings (czbz, czws, czlx).
struct ScaleLayout {
    // One digit: any flag pair starting with it ("2" reads 20 … 29); two digits: that pair only.
    QString flag = QStringLiteral("2");
    // Digits of the product number after the flag: 5 or 6; the value takes the rest.
    int productDigits = 5;
    // The value is the weight in grams (else the amount in fen).
    bool weight = false;

    // The layout stored in xtsz (a missing or empty setting reads as the default). False, with
    // the engine's error, when the statement fails.
    static bool read(DbConnection& db, ScaleLayout* layout, QString* error);
    // The flag, product digits and value kind make sense.
    bool valid() const;
};

// One scale code taken apart.
class ScaleCode {
public:
    enum class Kind {
        NotScale, // not a code of this layout: an ordinary code
        BadCheck, // the layout's shape, but the EAN-13 check digit is wrong
        Scale,    // read: product number and value
    };

    // Reads `code` by `layout`. Costs nothing for a code that is not 13 digits with the flag.
    static ScaleCode parse(const QString& code, const ScaleLayout& layout);
    // The EAN-13 check digit of the first twelve digits.
    static int checkDigit(const QString& twelveDigits);

    Kind kind() const { return m_kind; }
    QString productNumber() const { return m_product; }
    // Fen of the amount, or grams of the weight, as printed.
    int value() const { return m_value; }

    // The line the code stands for at `price` (the product's retail price): the amount as
    // printed (weight: price × kilograms, to the fen) and the quantity (amount ÷ price, or
    // the weight in kilograms), to three decimals. False when the amount cannot be split into
    // a quantity (price 0 with an amount).
    bool line(const ScaleLayout& layout, double price, double* quantity, double* amount) const;

private:
    Kind m_kind = Kind::NotScale;
    QString m_product;
    int m_value = 0;
};
