#pragma once

#include "core/DatabaseTarget.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

namespace SqlDialect {
// The engines the statements run on: the file edition's SQLite, the server edition's PostgreSQL.
enum class Engine { SQLite, PostgreSQL };
} // namespace SqlDialect

// One screen's own connection to the shop's database: pos.mdb, or the shop's database on a
// PostgreSQL server (see DatabaseTarget). Every screen opens one when it is created and closes
// it when it closes; several connections of the process share the database at once.
// Statements are prepared once per connection and kept, keyed by their text, so a scan at the
// till does not compile the same few statements again and again.
class DbConnection {
public:
    // Sees every statement the connection runs: its text as the engine gets it (positional "?"
    // placeholders) and the values bound to it, in order. The benchmark replays them.
    using StatementObserver = std::function<void(const QString& sql, const QVariantList& values)>;

    // The shop's database: the server POS_DATABASE or pos.ini names, else pos.mdb in the
    // program folder.
    DbConnection();
    // Another file, or a server database by its postgresql:// URI (set-up, backup checks, tests).
    explicit DbConnection(const QString& fileOrUri);
    ~DbConnection();

    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Opens an existing file; a missing file is refused rather than created empty, and so are
    // an empty file and one that is not an SQLite database, before the engine writes a byte.
    bool open();
    // Opens the file and creates it when missing (the set-up program only).
    bool openOrCreate();
    void close();
    bool isOpen() const;

    // The file, or the server database's URI.
    QString file() const { return m_file; }
    const DatabaseTarget& target() const { return m_target; }
    bool isServer() const { return m_target.server; }
    SqlDialect::Engine engine() const
    {
        return m_target.server ? SqlDialect::Engine::PostgreSQL : SqlDialect::Engine::SQLite;
    }
    // The person's message: what happened, that nothing was saved, and the engine's own text
    // on a second line (see DbErrorText).
    QString lastError() const { return m_error; }
    // The engine's text of the last error, untranslated.
    QString engineError() const { return m_engineError; }
    QSqlDatabase& database() { return m_db; }

    // Why a file cannot be a database to open: missing, not a file, empty, unreadable, or not
    // SQLite at all. Empty when it may be opened. Reads at most the file's first 16 bytes.
    static QString fileProblem(const QString& file);

    // Whether a commit waits until it is safely on the disk (synchronous=FULL, the default).
    // Work that builds a new shop from nothing and throws the file away when it fails may
    // switch this off for the connections it opens meanwhile, and makes the file safe once at
    // the end (a checkpoint on a connection opened with it switched on again).
    static void setCommitsWaitForDisk(bool wait);
    static bool commitsWaitForDisk();

    // The server edition: when this connection closes, its session stays open for the next
    // connection of the process to the same database, with the statements it prepared, instead
    // of being ended (a screen opened for each sale connects and prepares nothing again). For the
    // screens' connections, which leave nothing behind in their session; never for one that holds
    // a lock of its session (ShopLock). The file edition closes as before.
    void setSessionReused(bool reused) { m_sessionReused = reused; }
    // Ends the idle sessions kept for reuse (a restore replaced the tables under them).
    static void endIdleSessions();

    void setStatementObserver(StatementObserver observer) { m_observer = std::move(observer); }
    // How many statements are prepared and kept on this connection.
    int preparedCount() const { return int(m_prepared.size()); }

    // How a transaction on the server keeps out of the way of the other tills' (the file
    // edition's BEGIN IMMEDIATE holds the whole file either way).
    enum class Isolation {
        // The server watches every read: work that reads, decides and writes is safe as it is
        // written, and a conflict with another till runs the whole work again.
        Serializable,
        // READ COMMITTED: the work locks what it changes as it goes, in one fixed order (a voucher's
        // header read "for update", then the member, the cash box and the stock rows by product
        // number), and moves every total by a statement that reads and writes the row at once
        // (see Books). Tills that touch different rows never refuse each other; two that meet on
        // a row wait for each other instead.
        RowLocks,
    };

    // Runs body atomically: BEGIN IMMEDIATE (on the server BEGIN ISOLATION LEVEL SERIALIZABLE, or
    // READ COMMITTED for RowLocks), then COMMIT when body returns true, ROLLBACK when it returns
    // false (its error is then whatever it set) or when COMMIT fails. Nested calls join the outer
    // transaction. Returns whether the work was committed.
    // On the server a transaction that meets another till's at once may be refused by the server
    // (serialization failure or deadlock): it is rolled back and the whole body runs again, up to
    // transactionTries() times, so the body must read inside itself whatever it writes from.
    bool transaction(const std::function<bool()>& body, Isolation isolation = Isolation::Serializable);
    bool inTransaction() const { return m_txDepth > 0; }

    // How often a refused transaction is run in all before its failure is reported.
    static int transactionTries();
    // How many transactions this process has run again after such a refusal (the benchmark's figure).
    static qint64 transactionRetries();

    // Runs one statement without parameters (pragmas, schema); the error goes to lastError().
    bool exec(const QString& sql);

    // Sets the error text; an engine text is turned into the person's message.
    void setError(const QString& error);

    // The server edition: whether the connection to the server was lost (server restarted,
    // cable pulled, the session ended by the administrator). A statement outside a transaction
    // connects again by itself first, and a select that meets a lost connection is run once more
    // on a new one; a write in a transaction is never repeated here (see FormState::write).
    bool connectionLost() const { return m_lost; }
    // Whether the last COMMIT went out and the connection was lost before its answer came back:
    // the server may have committed or not, and only a look at the data after reconnecting says.
    bool commitOutcomeUnknown() const { return m_commitUnknown; }
    // Opens the connection again (a few tries over about `waitMs`); false while the server
    // cannot be reached, with lastError() saying why.
    bool reconnect(int waitMs = 3000);
    // Whether an engine text says the connection is gone.
    static bool isConnectionLoss(const QString& engineText);

private:
    friend class Query;
    struct Prepared;
    struct IdleSession;
    static std::vector<IdleSession>& idleSessions();

    bool openWith(bool create);
    // Notes a server error that a retry of the transaction may overcome.
    void noteServerError(const QSqlError& error);
    bool openServer();
    // Takes an idle session of this database kept by a closed connection; false when none.
    bool takeIdleSession();
    // Keeps the session for the next connection instead of ending it; false when it is not kept.
    bool keepIdleSession();
    // The parts of exec() on the server.
    bool execOnServer(const QString& sql);
    bool runDirect(const QString& text);
    void forgetPlansAfterSchemaChange(const QString& text);
    // The statement prepared for this text, prepared now when it is new; null on failure
    // (lastError() says why).
    Prepared* prepared(const QString& sql);

    DatabaseTarget m_target;
    QString m_file;
    QString m_name;
    QSqlDatabase m_db;
    QString m_error;
    QString m_engineError;
    int m_txDepth = 0;
    bool m_txFailed = false;
    // The server refused a statement of the running transaction because of another one
    // (SQLSTATE 40001 or 40P01): running it again may succeed.
    bool m_txConflict = false;
    bool m_lost = false;
    bool m_commitUnknown = false;
    // Another program changed a table under this connection's prepared statements (SQLSTATE
    // 0A000): they are prepared again, after the transaction that met it has been rolled back.
    bool m_plansStale = false;
    bool m_sessionReused = false;
    QHash<QString, std::shared_ptr<Prepared>> m_prepared;
    StatementObserver m_observer;
};

// The statement pattern every screen uses: close, clear, add the lines, bind each named
// parameter by name (without regard to case), then open (select) or execute.
// A select reads all its rows at once, so it knows its record count and can move
// first / next / last; the statement's read cursor is released straight away.
class Query {
public:
    explicit Query(DbConnection& db);

    void close();
    void clear();
    // Adds one line of the statement text.
    void add(const QString& line);
    // clear() + add(): a statement of one line.
    void setSql(const QString& sql);
    QString sql() const;

    // Binds ":NAME" through "NAME" (or ":name"); case does not matter.
    // Texts from fields are bound as QString, computed amounts as double.
    void bind(const QString& name, const QVariant& value);

    bool open();
    bool execute();
    bool isOpen() const { return m_open; }
    // The person's message for the last failure (see DbConnection::lastError()).
    QString lastError() const { return m_error; }
    QString engineError() const { return m_engineError; }
    int rowsAffected() const { return m_rowsAffected; }
    // The file edition only (the row number SQLite gave an insert).
    QVariant lastInsertId() const { return m_lastInsertId; }

    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    bool first();
    bool next();
    bool prior();
    bool last();
    bool eof() const { return m_pos >= m_rows.size() || m_rows.isEmpty(); }
    int position() const { return m_pos; }
    bool setPosition(int row);

    const QStringList& columns() const { return m_columns; }
    int columnIndex(const QString& column) const;
    bool hasColumn(const QString& column) const { return columnIndex(column) >= 0; }

    // Fields of the current row by column name (case does not matter). With no current row,
    // or an unknown column, the value is empty.
    QVariant value(const QString& column) const;
    // An empty value reads as "", a number as its shortest decimal text.
    QString text(const QString& column) const;
    // An empty value (or text that is not a number) reads as 0.
    double number(const QString& column) const;
    int integer(const QString& column) const;

    // Any row, for grids.
    QVariant value(int row, const QString& column) const;
    QString text(int row, const QString& column) const;
    double number(int row, const QString& column) const;
    const QVector<QVector<QVariant>>& rows() const { return m_rows; }

    // Conversions used by every reader of database values.
    static QString variantText(const QVariant& v);
    static double variantNumber(const QVariant& v);

private:
    bool run(bool select);

    DbConnection& m_conn;
    QStringList m_lines;
    QHash<QString, QVariant> m_params; // upper-case name -> value
    QStringList m_columns;
    QVector<QVector<QVariant>> m_rows;
    int m_pos = 0;
    bool m_open = false;
    QString m_error;
    QString m_engineError;
    int m_rowsAffected = 0;
    QVariant m_lastInsertId;
};

namespace SqlDialect {

struct Translated {
    QString sql;            // positional "?" placeholders, mid() as substr()
    QStringList paramNames; // upper-case, in order of appearance
};

// Turns a statement in the program's dialect into the engine's: named parameters become
// positional ones and mid(text,start,length) becomes substr (also 1-based). String
// literals, quoted names and comments are left alone. For PostgreSQL also what it spells
// differently: like is ilike (SQLite's like ignores the case of Latin letters), ifnull is
// coalesce, a subquery in from gets a name, and the schema's SQLite column types become
// PostgreSQL's (see ddl()). For SQLite a select's closing "for update" (a row lock on the
// server) is left out.
Translated translate(const QString& sql, Engine engine = Engine::SQLite);

// The schema's statements (create table, alter table … add column) as PostgreSQL spells them:
// REAL is double precision, text compares byte by byte as in SQLite (collation "C"), the
// automatic ID is an identity column, and every table gets an identity column rowid that
// keeps the order of insertion, as SQLite's own row number does.
QString ddl(const QString& sqliteStatement);

} // namespace SqlDialect
