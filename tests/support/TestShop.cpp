/*
 * Builds a fresh shop database for one test and removes it afterwards. The constructor points
 * POS_HOME at a temporary folder. In a server run it also creates a uniquely named database
 * through the server's maintenance connection and points POS_DATABASE at it. Setup then creates
 * the schema, and the shop's own connection opens it. The destructor restores both variables and
 * drops the server database. exec, scalar and count run SQL through that connection and keep the
 * engine's text in m_error. failWrites and dropFailure add and remove triggers in the SQL of
 * whichever engine the shop is on.
 */
#include "support/TestShop.h"

#include "core/DatabaseTarget.h"
#include "schema/Setup.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Runs one statement on the server's maintenance database (create and drop database cannot
// run inside a transaction, and not on the database they drop).
bool onMaintenance(const QString& uri, const QString& sql, QString* error)
{
    // Each call opens a connection of its own just for this one statement.
    DbConnection admin(uri);
    if (!admin.open() || !admin.exec(sql)) {
        if (error)
            *error = admin.lastError();
        return false;
    }
    return true;
}

} // namespace

bool TestShop::serverRun()
{
    // A POS_DATABASE that is set but empty counts as no server run.
    return !qEnvironmentVariableIsEmpty("POS_DATABASE");
}

TestShop::TestShop(bool demo)
{
    // Whether POS_HOME existed is kept apart from its value, so the destructor can unset a
    // variable that was never set rather than leave it empty.
    m_hadHome = qEnvironmentVariableIsSet("POS_HOME");
    m_oldHome = qgetenv("POS_HOME");
    qputenv("POS_HOME", m_dir.path().toUtf8());
    // The local database file; in a server run it is replaced by the server URI below.
    m_database = file(QStringLiteral("pos.mdb"));
    if (serverRun()) {
        m_serverUri = qgetenv("POS_DATABASE");
        // The counter, with the application name and the pid, keeps names apart across shops in
        // one process and across processes sharing one server. fetchAndAddRelaxed returns the old
        // value, so the third shop of pid 4242 in tst_stock-alerts is shop_tst_stockalerts_4242_3.
        static QAtomicInteger<int> counter;
        m_serverDatabase = QStringLiteral("shop_%1_%2_%3")
                               .arg(QCoreApplication::applicationName().toLower().remove(QLatin1Char('-')))
                               .arg(QCoreApplication::applicationPid())
                               .arg(counter.fetchAndAddRelaxed(1) + 1);
        const DatabaseTarget base = DatabaseTarget::fromText(QString::fromUtf8(m_serverUri));
        m_database = base.uriWithDatabase(m_serverDatabase);
        // On failure the shop stays invalid but still gets a connection object, which the
        // destructor closes unconditionally; clearing m_serverDatabase keeps anything from being
        // dropped.
        if (!onMaintenance(base.uri, QStringLiteral("create database %1").arg(m_serverDatabase), &m_error)) {
            m_serverDatabase.clear();
            m_db = std::make_unique<DbConnection>(m_database);
            return;
        }
        // From here on, code that opens POS_DATABASE reaches this shop's database instead of the
        // base one.
        qputenv("POS_DATABASE", m_database.toUtf8());
    }
    Setup::Options options;
    options.demo = demo;
    // createDatabase takes the local path and the server URI alike, and its error text lands in
    // m_error.
    m_valid = Setup::createDatabase(m_database, options, &m_error);
    m_db = std::make_unique<DbConnection>(m_database);
    // A database that was created but cannot be opened also leaves the shop invalid.
    if (m_valid && !m_db->open()) {
        m_valid = false;
        m_error = m_db->lastError();
    }
}

TestShop::~TestShop()
{
    // Closed first so the shop's own connection is not among those the drop has to end.
    m_db->close();
    if (!m_serverUri.isEmpty()) {
        // The original POS_DATABASE is restored even when creating the database failed.
        qputenv("POS_DATABASE", m_serverUri);
        // Screens a test left open lose their connections with the database.
        if (!m_serverDatabase.isEmpty())
            onMaintenance(QString::fromUtf8(m_serverUri),
                          QStringLiteral("drop database if exists %1 with (force)").arg(m_serverDatabase), nullptr);
    }
    if (m_hadHome)
        qputenv("POS_HOME", m_oldHome);
    else
        qunsetenv("POS_HOME");
}

QString TestShop::folder() const
{
    return m_dir.path();
}

QString TestShop::file(const QString& name) const
{
    return m_dir.path() + QLatin1Char('/') + name;
}

bool TestShop::failWrites(const QString& name, const QString& event, const QString& table, const QString& condition,
                          const QString& message)
{
    QString quoted = message;
    // Single quotes are doubled so the message fits inside the quoted literal of either trigger:
    // it's becomes it''s.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    // The table is remembered because dropping a server trigger has to name it.
    m_failureTables.insert(name, table);
    if (!onServer()) {
        // On the file database the trigger aborts the statement with the message, and a condition
        // becomes a when clause, such as when old.spbh='1002'.
        return exec(QStringLiteral("create trigger %1 before %2 on %3 %4 begin select raise(abort,'%5'); end")
                        .arg(name, event, table, condition.isEmpty() ? QString() : QStringLiteral("when ") + condition,
                             quoted));
    }
    // The server's triggers call a function; both are run as they are, past the dialect.
    QSqlQuery q(m_db->database());
    if (!q.exec(QStringLiteral("create function %1() returns trigger language plpgsql as "
                               "$body$ begin raise exception '%2'; end $body$")
                    .arg(name, quoted)) ||
        !q.exec(QStringLiteral("create trigger %1 before %2 on %3 for each row %4 execute function %1()")
                    .arg(name, event, table,
                         condition.isEmpty() ? QString() : QStringLiteral("when (%1)").arg(condition)))) {
        // The raw query's error text replaces m_error, just as exec does on the file path.
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

bool TestShop::dropFailure(const QString& name)
{
    // take removes the entry whether or not the drop succeeds; an unknown name yields an empty
    // table.
    const QString table = m_failureTables.take(name);
    if (!onServer())
        return exec(QStringLiteral("drop trigger %1").arg(name));
    QSqlQuery q(m_db->database());
    // The trigger goes before its function, since the server refuses to drop a function a trigger
    // still uses.
    if (!q.exec(QStringLiteral("drop trigger %1 on %2").arg(name, table)) ||
        !q.exec(QStringLiteral("drop function %1()").arg(name))) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

bool TestShop::exec(const QString& sql, const QVariantMap& params)
{
    Query q(*m_db);
    q.setSql(sql);
    // Each map entry binds the named parameter that matches its key.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bind(it.key(), it.value());
    if (!q.execute()) {
        m_error = q.lastError();
        return false;
    }
    return true;
}

QVariant TestShop::scalar(const QString& sql, const QVariantMap& params)
{
    Query q(*m_db);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bind(it.key(), it.value());
    // No row or no column counts as failure: an invalid QVariant comes back, and m_error takes
    // whatever the query reports, which can be empty when a select merely found nothing.
    if (!q.open() || q.isEmpty() || q.columns().isEmpty()) {
        m_error = q.lastError();
        return QVariant();
    }
    // Only the first column of the row the query stands on is read.
    return q.value(q.columns().first());
}

int TestShop::count(const QString& table, const QString& where)
{
    // An invalid variant from a failed query converts to 0, the same as an empty table.
    return scalar(QStringLiteral("select count(*) as n from ") + table +
                  (where.isEmpty() ? QString() : QStringLiteral(" where ") + where))
        .toInt();
}

bool TestShop::installReports()
{
    // The folder path is fixed when the tests are compiled.
    const QDir built(QStringLiteral(POS_BUILT_PROGRAM_DIR));
    const QStringList names = built.entryList({QStringLiteral("*.rav")}, QDir::Files);
    for (const QString& n : names) {
        // Any earlier copy is removed first, because QFile::copy does not overwrite an existing
        // file.
        QFile::remove(file(n));
        if (!QFile::copy(built.filePath(n), file(n))) {
            m_error = QStringLiteral("cannot copy ") + n;
            return false;
        }
    }
    // Finding no .rav files returns false with m_error unchanged.
    return !names.isEmpty();
}
