#pragma once

#include <QString>

class DbConnection;

// The cash box boxje: the cash the till should hold, one row per till (see Books). Sales and refunds move it at
// checkout; every other change (a handover, an adjustment, initialization) is recorded in boxjl with when, who, the
// amount before and after, and why, so the shop owner can see who changed it.
namespace CashBox {

// The amount in this till's box; 0 when its row is missing.
bool read(DbConnection& db, double* amount, QString* error);

// Sets the box to `amount` (creating its row if it is missing) and records the change from
// `before` with its kind ("交班", "调整", "初始化"), its reason and, for an adjustment, the
// manager who allowed it (the operator is the logged-in user). Runs inside the caller's
// transaction when there is one.
bool set(DbConnection& db, double before, double amount, const QString& kind, const QString& reason, QString* error,
         const QString& approver = QString());

} // namespace CashBox
