#pragma once

#include <QString>
#include <QVariant>

class DbConnection;

// The running totals every posting moves: the stock of a product (kucun.sl), this till's cash
// box (boxje.je) and a member's totals (hyinfo ljje, ljjf, yyjf). Every screen that moves one
// writes it here, inside its own transaction, so that each total has one rounding rule and the
// server's retry of a transaction covers every writer alike. Each function reads the row it
// changes and writes it again in the same transaction; a retried transaction reads it afresh.
namespace Books {

// Stock quantities keep six decimals (weighed goods), money and points four.
double stockQuantity(double value);
double money(double value);
double points(double value);

// This till's row of the cash box: "01" on the file edition, POS_TILL's on the server.
QString till(const DbConnection& db);

// Moves the stock of a product by change. *found says whether the product has a stock row;
// without one nothing is written and the caller decides (a goods voucher makes the row).
bool moveStock(DbConnection& db, const QString& spbh, double change, bool* found, QString* error);
// Sets the counted quantity and its value; *before is the quantity it replaced (invalid when
// the row held none).
bool countStock(DbConnection& db, const QString& spbh, double counted, double value, QVariant* before, QString* error);

// This till's cash box: read, move by change, set to amount. A till without a row yet gets one.
bool cashBox(DbConnection& db, double* amount, QString* error);
bool moveCashBox(DbConnection& db, double change, QString* error);
bool setCashBox(DbConnection& db, double amount, QString* error);

struct MemberTotals {
    double amount = 0; // ljje: what the member has bought, discounted
    double points = 0; // ljjf: points to spend
    double used = 0;   // yyjf: points spent
};
// A member's totals; *found is false for a card no member holds.
bool memberTotals(DbConnection& db, const QString& card, MemberTotals* totals, bool* found, QString* error);
// Moves a member's totals by the given amounts; a card no member holds changes nothing.
// *after (when given) receives the totals as written.
bool moveMember(DbConnection& db, const QString& card, const MemberTotals& change, QString* error,
                MemberTotals* after = nullptr);

} // namespace Books
