#include "core/DbConnection.h"

#include "core/ConnectionRegistry.h"
#include "core/DbErrorText.h"
#include "core/ProgramFolder.h"
#include "core/TextUtil.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("pos-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

QString engineText(const QSqlError& e)
{
    QString text = e.databaseText();
    if (text.isEmpty())
        text = e.driverText();
    if (text.isEmpty())
        text = e.text();
    return text.trimmed();
}

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Statements kept per connection. The program runs a few dozen distinct texts; a connection
// that somehow makes more (texts built from values) starts its cache afresh past this many.
constexpr int kMaxPrepared = 256;

std::atomic<bool> g_commitsWaitForDisk{true};

} // namespace

void DbConnection::setCommitsWaitForDisk(bool wait)
{
    g_commitsWaitForDisk = wait;
}

bool DbConnection::commitsWaitForDisk()
{
    return g_commitsWaitForDisk;
}

// One statement prepared on the connection, with its translation from the program's dialect.
// On an SQLite file the statement is the engine's own, run straight through its C interface:
// the till's scan pays for what it reads, not for the layers that would describe every column
// again at each run and copy each value twice. Other engines go through QSqlQuery.
struct DbConnection::Prepared {
    SqlDialect::Translated translated;
    QSqlQuery query;
    sqlite3_stmt* statement = nullptr;
    sqlite3* handle = nullptr;
    QStringList columns; // a select's column names, read once

    Prepared() = default;
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    ~Prepared() { sqlite3_finalize(statement); }
};

// A server session a closed connection left open for the next one (see setSessionReused).
struct DbConnection::IdleSession {
    QString name; // the Qt connection's name
    QSqlDatabase db;
    QHash<QString, std::shared_ptr<Prepared>> prepared;
    QString uri;
    bool commitsWaitForDisk = true;
    QThread* thread = nullptr;
    int schemaGeneration = 0;
};

namespace {

// Sessions kept idle per process: about as many as a till has screens open at once.
constexpr int kMaxIdleSessions = 8;
// Moves on whenever this process changes the schema: statements prepared before then are
// prepared anew (a select's columns may have changed).
std::atomic<int> g_schemaGeneration{0};

} // namespace

namespace {

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QSqlDriver* driver = db.driver();
    if (!driver)
        return nullptr;
    const QVariant v = driver->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

QString sqliteError(sqlite3* handle)
{
    return QString::fromUtf8(sqlite3_errmsg(handle)).trimmed();
}

// Binds the values as the Qt driver would: null as NULL, text as UTF-16, numbers as numbers.
// The texts stay alive in `values` until the statement is reset.
int bindValues(sqlite3_stmt* st, const QVariantList& values)
{
    int rc = SQLITE_OK;
    for (int i = 0; i < values.size() && rc == SQLITE_OK; ++i) {
        const QVariant& v = values.at(i);
        const int at = i + 1;
        switch (v.typeId()) {
        case QMetaType::QString: {
            const QString* text = static_cast<const QString*>(v.constData());
            rc = text->isNull()
                     ? sqlite3_bind_null(st, at)
                     : sqlite3_bind_text16(st, at, text->utf16(), int(text->size() * sizeof(QChar)), SQLITE_STATIC);
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            rc = v.isNull() ? sqlite3_bind_null(st, at) : sqlite3_bind_double(st, at, v.toDouble());
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Char:
        case QMetaType::UChar:
        case QMetaType::SChar:
            rc = v.isNull() ? sqlite3_bind_null(st, at) : sqlite3_bind_int64(st, at, v.toLongLong());
            break;
        case QMetaType::QByteArray: {
            const QByteArray* bytes = static_cast<const QByteArray*>(v.constData());
            rc = bytes->isNull() ? sqlite3_bind_null(st, at)
                                 : sqlite3_bind_blob(st, at, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
            break;
        }
        default:
            if (v.isNull()) {
                rc = sqlite3_bind_null(st, at);
            } else {
                const QString text = v.toString();
                rc = sqlite3_bind_text16(st, at, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
            }
            break;
        }
    }
    return rc;
}

// One value of the current row, as the Qt driver reads it.
QVariant columnValue(sqlite3_stmt* st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, c));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c)));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default: {
        // The file keeps UTF-8: one conversion, straight into the text.
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(st, c)));
    }
    }
}

// A server's value as the file's engine gives it, so that every reader sees one kind per value
// on either engine: empty as an empty text (not a zero number that is null), whole numbers and
// truth values as 64-bit integers.
QVariant asTheFileGivesIt(const QVariant& v)
{
    if (v.isNull())
        return QVariant(QMetaType::fromType<QString>());
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return QVariant(v.toLongLong());
    default:
        return v;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DbConnection

DbConnection::DbConnection()
    : m_target(DatabaseTarget::current()), m_file(m_target.server ? m_target.uri : m_target.file),
      m_name(nextConnectionName())
{
}

DbConnection::DbConnection(const QString& fileOrUri)
    : m_target(DatabaseTarget::fromText(fileOrUri)), m_file(fileOrUri), m_name(nextConnectionName())
{
}

DbConnection::~DbConnection()
{
    close();
    ConnectionRegistry::destroyed(this); // restore: a suspended connection is dropped
}

bool DbConnection::open()
{
    return openWith(false);
}

bool DbConnection::openOrCreate()
{
    return openWith(true);
}

QString DbConnection::fileProblem(const QString& file)
{
    const QString native = QDir::toNativeSeparators(file);
    const QFileInfo info(file);
    if (!info.exists())
        return QStringLiteral("找不到数据库文件 %1").arg(native);
    if (!info.isFile())
        return QStringLiteral("%1 不是文件，不是本系统的数据库").arg(native);
    if (info.size() == 0)
        return QStringLiteral("数据库文件 %1 是空的（0 字节），不是本系统的数据库").arg(native);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取数据库文件 %1：%2").arg(native, f.errorString());
    // Every SQLite database starts with these 16 bytes.
    static const QByteArray magic("SQLite format 3\0", 16);
    if (f.read(16) != magic)
        return QStringLiteral("文件 %1 不是 SQLite 数据库，不是本系统的数据库").arg(native);
    return QString();
}

namespace {

// The driver's reason a server refused or could not be reached, in the program's own words,
// followed by the engine's text.
QString connectReason(const QString& engine)
{
    struct Known {
        const char* pattern;
        const char* text;
    };
    static const Known known[] = {
        {"Connection refused", "服务器没有在运行，或不接受这个端口的连接"},
        {"No such file or directory", "服务器没有在运行（找不到它的连接）"},
        {"timeout expired", "连接超时，服务器没有回应"},
        {"could not translate host name", "找不到这个主机名"},
        {"Name or service not known", "找不到这个主机名"},
        {"password authentication failed", "用户名或密码不对"},
        {"no password supplied", "需要密码"},
        {"does not exist", "用户或数据库不存在"},
        {"no pg_hba.conf entry", "服务器不允许本机连接"},
        {"too many clients", "服务器的连接数已满"},
        {"the database system is starting up", "服务器正在启动"},
        {"the database system is shutting down", "服务器正在关闭"},
    };
    for (const Known& k : known) {
        if (engine.contains(QLatin1String(k.pattern), Qt::CaseInsensitive))
            return QString::fromUtf8(k.text) + QStringLiteral("\n") + engine;
    }
    return engine;
}

} // namespace

namespace {

QMutex g_idleMutex;

} // namespace

std::vector<DbConnection::IdleSession>& DbConnection::idleSessions()
{
    static std::vector<DbConnection::IdleSession> sessions;
    return sessions;
}

bool DbConnection::takeIdleSession()
{
    IdleSession session;
    {
        const QMutexLocker lock(&g_idleMutex);
        auto& sessions = idleSessions();
        // The one kept last: the likeliest to hold the statements this screen runs.
        auto it = std::find_if(sessions.rbegin(), sessions.rend(), [this](const IdleSession& s) {
            return s.uri == m_target.uri && s.commitsWaitForDisk == g_commitsWaitForDisk &&
                   s.thread == QThread::currentThread();
        });
        if (it == sessions.rend())
            return false;
        session = std::move(*it);
        sessions.erase(std::next(it).base());
    }
    m_name = session.name;
    m_db = session.db;
    m_prepared = std::move(session.prepared);
    if (session.schemaGeneration != g_schemaGeneration)
        m_prepared.clear();
    return true;
}

bool DbConnection::keepIdleSession()
{
    if (!m_sessionReused || !m_target.server || m_lost || m_txDepth > 0 || !isOpen() || !QCoreApplication::instance())
        return false;
    IdleSession session{m_name,
                        m_db,
                        std::move(m_prepared),
                        m_target.uri,
                        g_commitsWaitForDisk,
                        QThread::currentThread(),
                        g_schemaGeneration};
    m_prepared.clear();
    m_db = QSqlDatabase();
    // Opened again, this connection is a new one under a name of its own.
    m_name = nextConnectionName();
    std::optional<IdleSession> ended;
    {
        const QMutexLocker lock(&g_idleMutex);
        auto& sessions = idleSessions();
        static const bool endedAtExit = [] {
            qAddPostRoutine(&DbConnection::endIdleSessions);
            return true;
        }();
        Q_UNUSED(endedAtExit);
        if (int(sessions.size()) >= kMaxIdleSessions) {
            ended = std::move(sessions.front());
            sessions.erase(sessions.begin());
        }
        sessions.push_back(std::move(session));
    }
    if (ended) {
        // The oldest goes, in the thread that used it (it is this one's or it is left as it is).
        ended->prepared.clear();
        ended->db.close();
        ended->db = QSqlDatabase();
        QSqlDatabase::removeDatabase(ended->name);
    }
    return true;
}

void DbConnection::endIdleSessions()
{
    std::vector<IdleSession> mine;
    {
        const QMutexLocker lock(&g_idleMutex);
        auto& sessions = idleSessions();
        for (auto it = sessions.begin(); it != sessions.end();) {
            if (it->thread == QThread::currentThread()) {
                mine.push_back(std::move(*it));
                it = sessions.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (IdleSession& s : mine) {
        s.prepared.clear();
        s.db.close();
        s.db = QSqlDatabase();
        QSqlDatabase::removeDatabase(s.name);
    }
}

bool DbConnection::openServer()
{
    if (!m_target.error.isEmpty()) {
        m_error = m_target.error;
        return false;
    }
    // A session another screen of this program left: connected, its settings made, its
    // statements prepared.
    if (m_sessionReused && takeIdleSession()) {
        ConnectionRegistry::opened(this);
        return true;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        m_error = QStringLiteral("本机没有 PostgreSQL 的数据库驱动，无法连接服务器 %1（请安装软件包 libqt6sql6-psql）")
                      .arg(m_target.hostText());
        return false;
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    m_db.setHostName(m_target.host);
    m_db.setPort(m_target.port);
    m_db.setDatabaseName(m_target.databaseName);
    m_db.setUserName(m_target.user);
    m_db.setPassword(m_target.password);
    // A server that does not answer is reported after a few seconds, not after minutes.
    m_db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!m_db.open()) {
        m_engineError = engineText(m_db.lastError());
        m_error = QStringLiteral("无法连接数据库服务器 %1（数据库 %2）：%3")
                      .arg(m_target.hostText(), m_target.databaseName, connectReason(m_engineError));
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        return false;
    }
    // The server's notices (an index that exists already) are not the person's business. Work
    // that switched waiting for the disk off (see setCommitsWaitForDisk) commits without it.
    if (!exec(QStringLiteral("set client_min_messages to warning")) ||
        (!g_commitsWaitForDisk && !exec(QStringLiteral("set synchronous_commit to off")))) {
        const QString err = m_error;
        close();
        m_error = err;
        return false;
    }
    ConnectionRegistry::opened(this);
    return true;
}

bool DbConnection::openWith(bool create)
{
    if (isOpen())
        return true;
    m_error.clear();
    m_engineError.clear();
    // The server edition's database is made by the server's administrator; set-up only fills it.
    if (m_target.server)
        return openServer();
    // The engine would turn an empty file into a new database and write its journal setting
    // into a foreign file's header: such a file is refused untouched.
    // Only while no other connection of the process has the file open: closing any other handle
    // on a database file drops the locks SQLite holds on it, and another program could then take
    // the till's write-ahead log away. A file open already has passed this look.
    if ((!create || QFileInfo::exists(m_file)) && !ConnectionRegistry::isOpenInProcess(m_file)) {
        const QString problem = fileProblem(m_file);
        if (!problem.isEmpty()) {
            m_error = problem;
            return false;
        }
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(m_file);
    // A busy timeout lets a statement wait for another connection's write instead of failing.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open()) {
        m_engineError = engineText(m_db.lastError());
        m_error = QStringLiteral("无法打开数据库 %1：%2")
                      .arg(QDir::toNativeSeparators(m_file), DbErrorText::forPerson(m_engineError));
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        return false;
    }
    // WAL keeps readers and the one writer out of each other's way; FULL makes a committed
    // sale survive a power cut.
    const char* pragmas[] = {"PRAGMA journal_mode=WAL",
                             g_commitsWaitForDisk ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF",
                             "PRAGMA foreign_keys=OFF"};
    for (const char* p : pragmas) {
        if (!exec(QString::fromLatin1(p))) {
            const QString err = m_error;
            close();
            m_error = err;
            return false;
        }
    }
    // A file that is not a database shows up on the first read.
    if (!exec(QStringLiteral("select count(*) from sqlite_master"))) {
        const QString err = m_error;
        close();
        m_error = err;
        return false;
    }
    ConnectionRegistry::opened(this); // restore closes and reopens every open connection
    return true;
}

void DbConnection::close()
{
    ConnectionRegistry::closed(this);
    if (!m_db.isValid())
        return;
    if (m_txDepth > 0) {
        exec(QStringLiteral("ROLLBACK"));
        m_txDepth = 0;
    }
    if (keepIdleSession())
        return;
    // The prepared statements belong to the connection and go before it.
    m_prepared.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

bool DbConnection::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

void DbConnection::setError(const QString& error)
{
    m_engineError = error;
    if (m_target.server && isConnectionLoss(error)) {
        m_lost = true;
        m_error = QStringLiteral("与数据库服务器 %1 的连接断开了（服务器重新启动或网络中断）\n%2")
                      .arg(m_target.hostText(), error);
        return;
    }
    m_error = DbErrorText::forPerson(error);
}

bool DbConnection::isConnectionLoss(const QString& engineText)
{
    static const char* const signs[] = {
        "server closed the connection unexpectedly",
        "terminating connection",
        "no connection to the server",
        "connection to server was lost",
        "could not receive data from server",
        "could not send data to server",
        "SSL connection has been closed",
        "connection not open",
        "(57P01)",
        "(57P02)",
        "(57P03)",
        "(08006)",
        "(08003)",
        "(08000)",
    };
    for (const char* sign : signs) {
        if (engineText.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool DbConnection::reconnect(int waitMs)
{
    if (!m_target.server)
        return isOpen();
    // The old session is gone on the server, and with it any transaction and prepared statement.
    m_txDepth = 0;
    m_txFailed = false;
    close();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (openServer()) {
            m_lost = false;
            return true;
        }
        if (waited.elapsed() >= waitMs)
            break;
        QThread::msleep(250);
    }
    m_lost = true;
    return false;
}

DbConnection::Prepared* DbConnection::prepared(const QString& sql)
{
    if (!isOpen()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("数据库没有打开");
        return nullptr;
    }
    if (const auto it = m_prepared.constFind(sql); it != m_prepared.cend())
        return it->get();
    if (m_prepared.size() >= kMaxPrepared)
        m_prepared.clear();
    auto p = std::make_shared<Prepared>();
    p->translated = SqlDialect::translate(sql, engine());
    if (sqlite3* handle = sqliteHandle(m_db)) {
        const QString& text = p->translated.sql;
        const void* tail = nullptr;
        if (sqlite3_prepare16_v3(handle, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_PREPARE_PERSISTENT,
                                 &p->statement, &tail) != SQLITE_OK) {
            setError(sqliteError(handle));
            sqlite3_finalize(p->statement);
            p->statement = nullptr;
            return nullptr;
        }
        // One statement per text, as the Qt driver demands too.
        const QChar* rest = static_cast<const QChar*>(tail);
        const QChar* end = text.constData() + text.size();
        while (rest && rest < end && (rest->isSpace() || *rest == QLatin1Char(';')))
            ++rest;
        if (!p->statement || (rest && rest < end)) {
            setError(QStringLiteral("Unable to execute multiple statements at a time"));
            return nullptr;
        }
        p->handle = handle;
        Prepared* raw = p.get();
        m_prepared.insert(sql, std::move(p));
        return raw;
    }
    p->query = QSqlQuery(m_db);
    p->query.setForwardOnly(true);
    if (!p->query.prepare(p->translated.sql)) {
        setError(engineText(p->query.lastError()));
        return nullptr;
    }
    Prepared* raw = p.get();
    m_prepared.insert(sql, std::move(p));
    return raw;
}

bool DbConnection::exec(const QString& sql)
{
    if (m_target.server)
        return execOnServer(sql);
    Prepared* p = prepared(sql);
    if (!p)
        return false;
    if (m_observer)
        m_observer(p->translated.sql, {});
    if (sqlite3_stmt* st = p->statement) {
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        const bool ok = rc == SQLITE_DONE;
        if (!ok)
            setError(sqliteError(p->handle));
        sqlite3_reset(st);
        return ok;
    }
    QSqlQuery& q = p->query;
    const bool ok = q.exec();
    if (!ok)
        setError(engineText(q.lastError()));
    q.finish();
    return ok;
}

bool DbConnection::execOnServer(const QString& sql)
{
    // The server prepares only queries: transaction control and the schema run directly.
    if (!isOpen()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("数据库没有打开");
        return false;
    }
    // SQLite's tuning pragmas (memory maps, checkpoints) have nothing to do on a server.
    if (sql.trimmed().startsWith(QLatin1String("pragma"), Qt::CaseInsensitive))
        return true;
    const QString text = SqlDialect::translate(SqlDialect::ddl(sql), engine()).sql;
    if (m_observer)
        m_observer(text, {});
    if (text.startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive)) {
        // A transaction starts on a working connection: one lost since is opened again now, and
        // so is one the BEGIN finds lost (a kept session the server ended meanwhile), since
        // nothing has been done in it yet.
        m_commitUnknown = false;
        if (m_lost && !reconnect())
            return false;
        return runDirect(text) || (m_lost && reconnect() && runDirect(text));
    }
    const bool commit = text.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0;
    if (!runDirect(text)) {
        if (commit && m_lost)
            m_commitUnknown = true;
        return false;
    }
    forgetPlansAfterSchemaChange(text);
    return true;
}

bool DbConnection::runDirect(const QString& text)
{
    QSqlQuery q(m_db);
    if (q.exec(text))
        return true;
    noteServerError(q.lastError());
    setError(engineText(q.lastError()));
    return false;
}

void DbConnection::forgetPlansAfterSchemaChange(const QString& text)
{
    // The server keeps the plan of each prepared select with its result's columns: after a
    // change of the schema (a migration adding a column) they are prepared anew, here and in
    // the sessions kept idle.
    static const QRegularExpression schemaChange(QStringLiteral("^\\s*(alter|create|drop)\\s"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (!schemaChange.match(text).hasMatch())
        return;
    m_prepared.clear();
    ++g_schemaGeneration;
}

namespace {

constexpr int kTransactionTries = 20;
std::atomic<qint64> g_transactionRetries{0};

} // namespace

int DbConnection::transactionTries()
{
    return kTransactionTries;
}

qint64 DbConnection::transactionRetries()
{
    return g_transactionRetries.load();
}

void DbConnection::noteServerError(const QSqlError& error)
{
    const QString state = error.nativeErrorCode();
    // A statement prepared before another program added a column to its table is refused
    // before it does anything; prepared again it runs. A transaction is run again whole.
    const bool stalePlan = state == QLatin1String("0A000");
    if (stalePlan)
        m_plansStale = true;
    if (m_txDepth > 0 && (stalePlan || state == QLatin1String("40001") || state == QLatin1String("40P01")))
        m_txConflict = true;
}

bool DbConnection::transaction(const std::function<bool()>& body, Isolation isolation)
{
    if (m_txDepth > 0) {
        // Joined to the outer transaction: its failure fails the whole.
        ++m_txDepth;
        const bool ok = body();
        --m_txDepth;
        if (!ok)
            m_txFailed = true;
        return ok;
    }
    for (int attempt = 1;; ++attempt) {
        const bool serializable = m_target.server && isolation == Isolation::Serializable;
        if (!exec(!m_target.server ? QStringLiteral("BEGIN IMMEDIATE")
                  : serializable   ? QStringLiteral("BEGIN ISOLATION LEVEL SERIALIZABLE")
                                   : QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED")))
            return false;
        // The server watches what a serializable transaction read: a table read whole (as it
        // reads a small one, the cash boxes or the day's vouchers) counts as read entirely, and
        // every other till's write to it then looks like a conflict. Looked up by their indexes,
        // only the rows read count, so tills that touch different rows pass each other.
        if (serializable && !exec(QStringLiteral("SET LOCAL enable_seqscan = off"))) {
            exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        m_txDepth = 1;
        m_txFailed = false;
        m_txConflict = false;
        bool ok = body() && !m_txFailed;
        if (ok) {
            // A conflict found only at the commit is a refusal like any other.
            if (!exec(QStringLiteral("COMMIT"))) {
                const QString err = m_error;
                const QString engine = m_engineError;
                exec(QStringLiteral("ROLLBACK"));
                m_error = err;
                m_engineError = engine;
                ok = false;
            }
        } else {
            const QString err = m_error;
            const QString engine = m_engineError;
            exec(QStringLiteral("ROLLBACK"));
            m_error = err;
            m_engineError = engine;
        }
        m_txDepth = 0;
        m_txFailed = false;
        if (m_plansStale) {
            m_prepared.clear();
            m_plansStale = false;
        }
        const bool again = !ok && m_txConflict && attempt < kTransactionTries;
        m_txConflict = false;
        if (!again)
            return ok;
        // Another till holds the same rows: step aside a little, longer each time and never in
        // step with the other, then run the whole work again from its first read.
        ++g_transactionRetries;
        const int ceiling = std::min(1 << std::min(attempt, 5), 32);
        QThread::usleep(quint64(500 + QRandomGenerator::global()->bounded(ceiling * 1000)));
    }
}

// ---------------------------------------------------------------------------------------------
// SqlDialect

namespace {

// Words after which a name that follows a subquery's closing parenthesis is not its name.
bool isClauseWord(QStringView word)
{
    static const char* const words[] = {"where",     "group",   "order", "limit", "offset", "union", "except",
                                        "intersect", "having",  "join",  "left",  "right",  "inner", "outer",
                                        "cross",     "natural", "on",    "using", "window", "for"};
    for (const char* w : words) {
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// PostgreSQL wants a name for every subquery in from ("select … from (select …) where …");
// SQLite does not. Literals and quoted names are skipped; the sql has no comments left that
// hold parentheses that matter.
QString nameSubqueries(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    QVector<bool> named; // per open parenthesis: whether it opens a subquery in from
    QString lastWord;
    int counter = 0;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n && !(sql[j] == c && !(j + 1 < n && sql[j + 1] == c)))
                j += sql[j] == c ? 2 : 1;
            const int end = std::min(j + 1, n);
            out += QStringView(sql).mid(i, end - i);
            lastWord.clear();
            i = end;
            continue;
        }
        if (isIdentStart(c)) {
            int j = i;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            lastWord = sql.mid(i, j - i);
            out += lastWord;
            i = j;
            continue;
        }
        if (c == QLatin1Char('(')) {
            named.push_back(lastWord.compare(QLatin1String("from"), Qt::CaseInsensitive) == 0 ||
                            lastWord.compare(QLatin1String("join"), Qt::CaseInsensitive) == 0);
            out += c;
            lastWord.clear();
            ++i;
            continue;
        }
        if (c == QLatin1Char(')')) {
            out += c;
            ++i;
            const bool subquery = !named.isEmpty() && named.takeLast();
            if (subquery) {
                int k = i;
                while (k < n && sql[k].isSpace())
                    ++k;
                int e = k;
                while (e < n && isIdentChar(sql[e]))
                    ++e;
                const QStringView next = QStringView(sql).mid(k, e - k);
                if (next.isEmpty() || isClauseWord(next))
                    out += QStringLiteral(" as q%1").arg(++counter);
            }
            lastWord.clear();
            continue;
        }
        if (!c.isSpace())
            lastWord.clear();
        out += c;
        ++i;
    }
    return out;
}

} // namespace

QString SqlDialect::ddl(const QString& sqliteStatement)
{
    const QString head = sqliteStatement.trimmed().left(12).toLower();
    const bool create = head.startsWith(QLatin1String("create table"));
    if (!create && !head.startsWith(QLatin1String("alter table")))
        return sqliteStatement;
    QString s = sqliteStatement;
    // The schema writes its types in capitals; column names are lower case.
    s.replace(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"),
              QStringLiteral("bigint generated by default as identity primary key"));
    // Byte order as in SQLite; nocase is the server's case-insensitive collation (see Schema).
    s.replace(QRegularExpression(QStringLiteral("\\bTEXT COLLATE NOCASE\\b")), QStringLiteral("text collate nocase"));
    s.replace(QRegularExpression(QStringLiteral("\\bTEXT\\b")), QStringLiteral("text collate \"C\""));
    s.replace(QRegularExpression(QStringLiteral("\\bREAL\\b")), QStringLiteral("double precision"));
    if (create) {
        static const QRegularExpression strictEnd(QStringLiteral("\\)\\s*strict\\s*$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        s.replace(strictEnd, QStringLiteral(",\n    rowid bigint generated by default as identity\n)"));
    }
    return s;
}

SqlDialect::Translated SqlDialect::translate(const QString& sql, Engine engine)
{
    const bool pg = engine == Engine::PostgreSQL;
    Translated out;
    out.sql.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // String literals and quoted names are copied as they stand.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            while (j < n) {
                if (sql[j] == close) {
                    if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) {
                        j += 2; // doubled quote inside the literal
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const int end = std::min(j + 1, n);
            out.sql += QStringView(sql).mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = int(sql.indexOf(QLatin1Char('\n'), i));
            if (j < 0)
                j = n;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = int(sql.indexOf(QStringLiteral("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < n && isIdentStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            out.paramNames << sql.mid(i + 1, j - i - 1).toUpper();
            out.sql += QLatin1Char('?');
            i = j;
            continue;
        }
        if (isIdentStart(c)) {
            int j = i;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            const bool qualified = i > 0 && sql[i - 1] == QLatin1Char('.');
            int k = j;
            while (k < n && sql[k].isSpace())
                ++k;
            const bool call = !qualified && k < n && sql[k] == QLatin1Char('(');
            if (call && word.compare(u"mid", Qt::CaseInsensitive) == 0)
                out.sql += QStringLiteral("substr");
            else if (pg && call && word.compare(u"ifnull", Qt::CaseInsensitive) == 0)
                out.sql += QStringLiteral("coalesce");
            else if (pg && !qualified && word.compare(u"like", Qt::CaseInsensitive) == 0)
                // The server's like cannot use the case-insensitive collation of a column
                // (pinma); its left side compares bytes, without regard to case as in SQLite.
                out.sql += QStringLiteral("collate \"C\" ilike");
            else
                out.sql += word;
            i = j;
            continue;
        }
        out.sql += c;
        ++i;
    }
    if (pg && out.sql.contains(QLatin1Char('(')))
        out.sql = nameSubqueries(out.sql);
    // A row lock for the server's READ COMMITTED postings; the file's writer holds the whole
    // file from its BEGIN IMMEDIATE, so SQLite has no such clause and needs none.
    static const QRegularExpression forUpdate(QStringLiteral("\\s+for\\s+update\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (!pg && out.sql.endsWith(QLatin1String("update"), Qt::CaseInsensitive))
        out.sql.remove(forUpdate);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Query

Query::Query(DbConnection& db) : m_conn(db) {}

void Query::close()
{
    m_open = false;
    m_columns.clear();
    m_rows.clear();
    m_pos = 0;
}

void Query::clear()
{
    m_lines.clear();
    m_params.clear();
}

void Query::add(const QString& line)
{
    m_lines << line;
}

void Query::setSql(const QString& sql)
{
    close();
    clear();
    add(sql);
}

QString Query::sql() const
{
    // Most statements are one line: that text itself, without building a new one.
    if (m_lines.size() == 1)
        return m_lines.constFirst();
    return m_lines.join(QLatin1Char('\n'));
}

void Query::bind(const QString& name, const QVariant& value)
{
    QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    // Most names are written in capitals already: no new text for them.
    m_params.insert(key.isUpper() ? key : key.toUpper(), value);
}

bool Query::open()
{
    return run(true);
}

bool Query::execute()
{
    return run(false);
}

bool Query::run(bool select)
{
    close();
    m_error.clear();
    m_engineError.clear();
    m_rowsAffected = 0;
    m_lastInsertId = QVariant();
    const auto fail = [this](const QString& engine) {
        m_engineError = engine;
        m_conn.setError(engine);
        m_error = m_conn.lastError();
        m_columns.clear();
        m_rows.clear();
        return false;
    };
    // A connection lost since the last statement is opened again before this one, unless a
    // transaction was under way: that one is gone with the old session and must fail as a whole.
    if (m_conn.m_lost && !m_conn.inTransaction())
        m_conn.reconnect();
    if (!m_conn.isOpen()) {
        m_error = m_conn.lastError().isEmpty() ? QStringLiteral("数据库没有打开") : m_conn.lastError();
        m_engineError = m_error;
        m_conn.m_error = m_error;
        return false;
    }
    if (m_conn.isServer() && m_params.isEmpty()) {
        // The server prepares queries only; a schema statement runs directly.
        static const QRegularExpression query(QStringLiteral("^\\s*(select|insert|update|delete|with|values)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
        if (!query.match(sql()).hasMatch()) {
            if (m_conn.exec(sql()))
                return true;
            m_error = m_conn.lastError();
            m_engineError = m_conn.engineError();
            return false;
        }
    }
    DbConnection::Prepared* p = m_conn.prepared(sql());
    // The server prepares a statement the first time it is run: a lost connection may show here.
    if (!p && select && m_conn.m_lost && !m_conn.inTransaction() && m_conn.reconnect())
        p = m_conn.prepared(sql());
    if (!p) {
        m_error = m_conn.lastError();
        m_engineError = m_conn.engineError();
        return false;
    }
    const QStringList& names = p->translated.paramNames;
    QVariantList values;
    values.reserve(names.size());
    for (const QString& name : names) {
        const auto it = m_params.constFind(name);
        if (it == m_params.cend())
            return fail(QStringLiteral("参数 %1 没有赋值").arg(name));
        values << *it;
    }
    if (m_conn.m_observer)
        m_conn.m_observer(p->translated.sql, values);
    if (sqlite3_stmt* st = p->statement) {
        sqlite3_clear_bindings(st);
        int rc = bindValues(st, values);
        if (rc != SQLITE_OK) {
            const QString engine = sqliteError(p->handle);
            sqlite3_reset(st);
            return fail(engine);
        }
        // The first step prepares the statement again when another connection changed a table
        // it reads; only then are its columns what the rows have.
        rc = sqlite3_step(st);
        const int cols = sqlite3_column_count(st);
        if (cols > 0) {
            if (p->columns.size() != cols) {
                p->columns.clear();
                for (int c = 0; c < cols; ++c)
                    p->columns << QString::fromUtf8(sqlite3_column_name(st, c));
            }
            m_columns = p->columns;
            for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
                QVector<QVariant> row(cols);
                for (int c = 0; c < cols; ++c)
                    row[c] = columnValue(st, c);
                m_rows.push_back(std::move(row));
            }
        }
        if (rc != SQLITE_DONE) {
            const QString engine = sqliteError(p->handle);
            sqlite3_reset(st);
            return fail(engine);
        }
        if (cols > 0 || select) {
            m_open = true;
        } else {
            m_rowsAffected = sqlite3_changes(p->handle);
            const qint64 id = sqlite3_last_insert_rowid(p->handle);
            if (id)
                m_lastInsertId = QVariant(id);
        }
        // The statement stays prepared for the next run; its read cursor is released now.
        sqlite3_reset(st);
        m_pos = 0;
        return true;
    }
    QSqlQuery* q = &p->query;
    for (int i = 0; i < values.size(); ++i)
        q->bindValue(i, values.at(i));
    if (!q->exec()) {
        m_conn.noteServerError(q->lastError());
        const QString engine = engineText(q->lastError());
        q->finish();
        // Outside a transaction a statement refused for its stale plan did nothing: it is
        // prepared again and run once more (inside one, the transaction runs again whole).
        const bool stalePlan = m_conn.m_plansStale && !m_conn.inTransaction();
        if (stalePlan) {
            m_conn.m_prepared.clear();
            m_conn.m_plansStale = false;
        } else if (!select || m_conn.inTransaction() || !DbConnection::isConnectionLoss(engine) ||
                   !m_conn.reconnect()) {
            // A read that met a lost connection outside a transaction is run once more on a new
            // one; a write is not, since it may have been done before the connection went.
            return fail(engine);
        }
        p = m_conn.prepared(sql());
        if (!p)
            return fail(m_conn.engineError().isEmpty() ? engine : m_conn.engineError());
        q = &p->query;
        for (int i = 0; i < values.size(); ++i)
            q->bindValue(i, values.at(i));
        if (!q->exec()) {
            m_conn.noteServerError(q->lastError());
            const QString again = engineText(q->lastError());
            q->finish();
            return fail(again);
        }
    }
    if (q->isSelect()) {
        const QSqlRecord rec = q->record();
        const int cols = rec.count();
        m_columns.reserve(cols);
        for (int c = 0; c < cols; ++c)
            m_columns << rec.fieldName(c);
        while (q->next()) {
            QVector<QVariant> row(cols);
            for (int c = 0; c < cols; ++c)
                row[c] = asTheFileGivesIt(q->value(c));
            m_rows.push_back(std::move(row));
        }
        if (q->lastError().isValid()) {
            m_conn.noteServerError(q->lastError());
            const QString engine = engineText(q->lastError());
            q->finish();
            return fail(engine);
        }
        m_open = true;
    } else {
        m_rowsAffected = q->numRowsAffected();
        // The server's driver asks for it with a statement of its own, which fails after a
        // table without a sequence and so spoils the transaction; nothing on the server reads it.
        if (!m_conn.isServer())
            m_lastInsertId = q->lastInsertId();
        if (select) {
            // A select that returned no result set: treat it as an empty open query.
            m_open = true;
        }
    }
    // The statement stays prepared for the next run; its read cursor is released now.
    q->finish();
    m_pos = 0;
    return true;
}

bool Query::first()
{
    m_pos = 0;
    return !m_rows.isEmpty();
}

bool Query::next()
{
    if (m_pos < m_rows.size())
        ++m_pos;
    return m_pos < m_rows.size();
}

bool Query::prior()
{
    if (m_pos > 0) {
        --m_pos;
        return true;
    }
    return false;
}

bool Query::last()
{
    m_pos = m_rows.isEmpty() ? 0 : int(m_rows.size()) - 1;
    return !m_rows.isEmpty();
}

bool Query::setPosition(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    m_pos = row;
    return true;
}

int Query::columnIndex(const QString& column) const
{
    // The screens name columns as the schema spells them: an exact match first, cheaply.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i] == column)
            return i;
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant Query::value(const QString& column) const
{
    return value(m_pos, column);
}

QString Query::text(const QString& column) const
{
    return variantText(value(column));
}

double Query::number(const QString& column) const
{
    return variantNumber(value(column));
}

int Query::integer(const QString& column) const
{
    return int(number(column));
}

QVariant Query::value(int row, const QString& column) const
{
    const int c = columnIndex(column);
    if (c < 0 || row < 0 || row >= m_rows.size())
        return QVariant();
    return m_rows[row][c];
}

QString Query::text(int row, const QString& column) const
{
    return variantText(value(row, column));
}

double Query::number(int row, const QString& column) const
{
    return variantNumber(value(row, column));
}

QString Query::variantText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return TextUtil::shortestNumber(v.toDouble());
    default:
        return v.toString();
    }
}

double Query::variantNumber(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0.0;
    switch (v.typeId()) {
    case QMetaType::QString: {
        double d = 0;
        return TextUtil::toNumber(v.toString(), &d) ? d : 0.0;
    }
    default:
        return v.toDouble();
    }
}
