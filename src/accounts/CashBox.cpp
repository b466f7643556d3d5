/*
 * Reads and sets this till's cash box through Books. `read` passes straight through. `set` runs
 * inside `db.transaction`, so the new amount and its boxjl row are written together or not at all.
 */
#include "accounts/CashBox.h"

#include "core/Books.h"
#include "core/Clock.h"
#include "core/DbConnection.h"
#include "core/LoginUser.h"
#include "core/TextUtil.h"

namespace CashBox {

bool read(DbConnection& db, double* amount, QString* error)
{
    return Books::cashBox(db, amount, error);
}

bool set(DbConnection& db, double before, double amount, const QString& kind, const QString& reason, QString* error,
         const QString& approver)
{
    // If `setCashBox` fails, the insert is skipped and false goes back to the transaction.
    return db.transaction([&] {
        if (!Books::setCashBox(db, amount, error))
            return false;
        Query q(db);
        q.close();
        q.clear();
        q.add(QStringLiteral("insert into boxjl(sj,rq,czy,lx,yje,xje,yy,pzr,syt)"));
        q.add(QStringLiteral("values(:SJ,:RQ,:CZY,:LX,:YJE,:XJE,:YY,:PZR,:SYT)"));
        q.bind(QStringLiteral("SYT"), Books::till(db));
        q.bind(QStringLiteral("SJ"), Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        q.bind(QStringLiteral("RQ"), Clock::todayText());
        q.bind(QStringLiteral("CZY"), LoginUser::name());
        q.bind(QStringLiteral("LX"), kind);
        // Both amounts are stored rounded to four places: 12.345678 is written as 12.3457.
        q.bind(QStringLiteral("YJE"), TextUtil::roundTo(before, 4));
        q.bind(QStringLiteral("XJE"), TextUtil::roundTo(amount, 4));
        q.bind(QStringLiteral("YY"), reason);
        // An empty approver is bound as a null QVariant rather than an empty string, so handovers
        // and initializations leave pzr NULL.
        q.bind(QStringLiteral("PZR"), approver.isEmpty() ? QVariant() : QVariant(approver));
        if (!q.execute()) {
            *error = q.lastError();
            return false;
        }
        return true;
    });
}

} // namespace CashBox
