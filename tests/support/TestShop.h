#pragma once

#include "core/DbConnection.h"

#include <QHash>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

// A fresh shop for one test: a temporary program folder (POS_HOME points at it while the
// shop lives) holding a new pos.mdb, with or without the demonstration data.
// When the test runs against a server (POS_DATABASE names one, as the server-edition test run
// does), the shop is a new database of its own on that server instead, POS_DATABASE names it
// while the shop lives, and it is dropped afterwards.
class TestShop {
public:
    explicit TestShop(bool demo = false);
    ~TestShop();

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QString folder() const;
    QString file(const QString& name) const;
    // What DbConnection opens for this shop: the pos.mdb path, or the server database's URI.
    QString database() const { return m_database; }
    bool onServer() const { return !m_serverDatabase.isEmpty(); }

    // Whether this test run is the server edition's (POS_DATABASE is set).
    static bool serverRun();

    // The shop's own connection, for arranging rows and checking results.
    DbConnection& db() { return *m_db; }

    // Runs one statement with named parameters; QFAIL-friendly: returns false with the
    // engine's text in error().
    bool exec(const QString& sql, const QVariantMap& params = {});
    // The first column of the first row of a select, as a variant (invalid when no row).
    QVariant scalar(const QString& sql, const QVariantMap& params = {});
    int count(const QString& table, const QString& where = QString());

    // Makes every write of `event` ("insert" or "update") on `table` fail with `message`, as a
    // full disk or a locked table would, for the rows `condition` picks ("old.spbh='1002'";
    // empty for every row). On either engine; dropFailure(name) takes it away again.
    bool failWrites(const QString& name, const QString& event, const QString& table, const QString& condition,
                    const QString& message);
    bool dropFailure(const QString& name);

    // Copies the report layouts (*.rav) the build put into the program folder into this shop's
    // folder, where the screens look for them.
    bool installReports();

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    bool m_hadHome = false;
    QByteArray m_serverUri; // the server run's POS_DATABASE, restored afterwards
    QString m_serverDatabase;
    QString m_database;
    bool m_valid = false;
    QString m_error;
    std::unique_ptr<DbConnection> m_db;
    QHash<QString, QString> m_failureTables; // failWrites' trigger -> its table
};
