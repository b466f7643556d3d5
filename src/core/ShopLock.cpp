#include "core/ShopLock.h"

#include "core/DatabaseTarget.h"
#include "core/DbConnection.h"
#include "core/ProgramFolder.h"

#include <QDir>

namespace {

// The first key of the server's advisory locks this program takes ("POS"); the second is the
// till number.
constexpr int kLockKey = 0x504f53;

} // namespace

ShopLock::ShopLock() : ShopLock(ProgramFolder::path())
{
    m_server = DatabaseTarget::current().server;
}

bool ShopLock::isLocked() const
{
    return m_server ? m_serverLocked : m_lock.isLocked();
}

QString ShopLock::tillRunningText(int till)
{
    return QStringLiteral("本收银台（%1号）已经在运行").arg(Till::text(till));
}

bool ShopLock::runningTills(DbConnection& db, QList<int>* tills, QString* error)
{
    // A lock on two int4 keys shows its first key as classid and its second as objid.
    Query q(db);
    q.setSql(QStringLiteral("select objid as till from pg_locks where locktype = 'advisory' and granted "
                            "and objsubid = 2 and classid = :K and database = (select oid from pg_database "
                            "where datname = current_database()) order by objid"));
    q.bind(QStringLiteral("K"), kLockKey);
    if (!q.open()) {
        if (error)
            *error = q.lastError();
        return false;
    }
    tills->clear();
    for (int row = 0; row < q.recordCount(); ++row)
        tills->append(q.text(row, QStringLiteral("till")).toInt());
    return true;
}

bool ShopLock::acquireOnServer()
{
    if (m_serverLocked)
        return true;
    QString tillError;
    const int till = Till::number(&tillError);
    if (till == 0) {
        m_error = tillError;
        return false;
    }
    auto connection = std::make_unique<DbConnection>();
    if (!connection->open()) {
        m_error = connection->lastError();
        return false;
    }
    Query q(*connection);
    q.setSql(QStringLiteral("select pg_try_advisory_lock(:K1, :K2) as ok"));
    q.bind(QStringLiteral("K1"), kLockKey);
    q.bind(QStringLiteral("K2"), till);
    if (!q.open() || q.isEmpty()) {
        m_error = q.lastError();
        return false;
    }
    if (!q.value(QStringLiteral("ok")).toBool()) {
        m_error =
            tillRunningText(till) +
            QStringLiteral("\n同一个收银台号只能开一个收银程序：请先关闭正在运行的那一个，或给这台电脑另设收银台号"
                           "（环境变量 POS_TILL 或 pos.ini 的 till/number）。");
        return false;
    }
    m_connection = std::move(connection);
    m_serverLocked = true;
    return true;
}

ShopLock::ShopLock(const QString& folder) : m_fileName(QDir(folder).filePath(lockFileName())), m_lock(m_fileName)
{
    // Held for the whole working day: a lock is stale only when its program is gone, never
    // because it is old.
    m_lock.setStaleLockTime(0);
}

ShopLock::~ShopLock() = default;

QString ShopLock::lockFileName()
{
    return QStringLiteral("pos.lock");
}

QString ShopLock::alreadyRunningText()
{
    return QStringLiteral("本店的收银程序已经在运行");
}

bool ShopLock::acquire()
{
    m_error.clear();
    if (m_server)
        return acquireOnServer();
    if (m_lock.isLocked())
        return true;
    // tryLock removes a lock whose process has ended before it gives up.
    if (m_lock.tryLock(0))
        return true;
    const QString native = QDir::toNativeSeparators(m_fileName);
    switch (m_lock.error()) {
    case QLockFile::LockFailedError: {
        qint64 pid = 0;
        QString host;
        QString app;
        QString holder;
        if (m_lock.getLockInfo(&pid, &host, &app))
            holder = QStringLiteral("（%1，进程号 %2）").arg(app.isEmpty() ? QStringLiteral("程序") : app).arg(pid);
        m_error = alreadyRunningText() + holder +
                  QStringLiteral("\n同一个店只能开一个收银程序，请先关闭正在运行的那一个（锁文件 %1）。").arg(native);
        break;
    }
    case QLockFile::PermissionError:
        m_error = QStringLiteral("无法在本店的文件夹建立锁文件 %1：文件夹是只读的").arg(native);
        break;
    default:
        m_error = QStringLiteral("无法建立锁文件 %1").arg(native);
        break;
    }
    return false;
}

bool ShopLock::keep()
{
    if (!m_server || !m_serverLocked)
        return true;
    // On a session that is new since the server went away (the statement connects again by
    // itself) the lock is taken again; on the old one it is simply still there.
    Query q(*m_connection);
    q.setSql(QStringLiteral("select case when exists (select 1 from pg_locks where locktype = 'advisory' and pid = "
                            "pg_backend_pid() and classid = :K1 and objid = :K2 and objsubid = 2) then true "
                            "else pg_try_advisory_lock(:K1, :K2) end as ok"));
    const int till = Till::number();
    q.bind(QStringLiteral("K1"), kLockKey);
    q.bind(QStringLiteral("K2"), till);
    if (!q.open() || q.isEmpty()) {
        m_error = q.lastError();
        return false;
    }
    if (q.value(QStringLiteral("ok")).toBool())
        return true;
    m_error = tillRunningText(till) +
              QStringLiteral("\n与数据库服务器的连接断开过，其间另一个程序用了本收银台号。请关闭其中一个。");
    return false;
}

void ShopLock::release()
{
    if (m_server) {
        // The server lets the lock go with its connection.
        m_connection.reset();
        m_serverLocked = false;
        return;
    }
    m_lock.unlock();
}
