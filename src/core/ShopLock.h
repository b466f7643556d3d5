#pragma once

#include <QList>
#include <QLockFile>
#include <QString>

#include <memory>

class DbConnection;

// One till per shop: the program that writes sales holds this lock file in the shop folder
// ("pos.lock" beside pos.mdb) for as long as it runs, and a second one on the same shop is
// refused. The lock is a file of its own, not a lock on the database, so reading tools and a
// backup copy keep working while the till runs. A lock left by a program that crashed or was
// killed is recognised (its process is gone) and taken over.
// In the server edition several tills share the books, one program per till: the lock is then
// an advisory lock on the server for this till's number, held by a connection of its own for as
// long as the program runs. The server lets it go with the connection, so a PC that crashed or
// lost its cable does not keep its till locked.
class ShopLock {
public:
    // The shop of this program: the server edition's till when a server is configured, else the
    // shop folder (the program folder, or POS_HOME).
    ShopLock();
    // The file edition's lock in a folder.
    explicit ShopLock(const QString& folder);
    ~ShopLock();
    ShopLock(const ShopLock&) = delete;
    ShopLock& operator=(const ShopLock&) = delete;

    // Takes the lock; false with error() when another program holds it or it cannot be made.
    bool acquire();
    bool isLocked() const;
    // The server edition: the lock goes with its connection when the server restarts or the
    // network drops. Called now and then while the program runs: when the connection is gone,
    // connects again and takes the lock again. False with error() when it cannot (the server is
    // still away, or another program took this till meanwhile); the file edition's lock stays.
    bool keep();
    void release();
    QString error() const { return m_error; }
    QString fileName() const { return m_fileName; }

    static QString lockFileName(); // "pos.lock"
    // The first line of the message when the shop's till is running already.
    static QString alreadyRunningText(); // "本店的收银程序已经在运行"
    // The same on a server, for one till: "本收银台（02号）已经在运行".
    static QString tillRunningText(int till);
    // The server edition: the tills whose program is connected to the shop now (each holds its
    // till's lock), in order. False with *error when the server cannot say.
    static bool runningTills(DbConnection& db, QList<int>* tills, QString* error);

private:
    bool acquireOnServer();

    QString m_fileName;
    QLockFile m_lock;
    QString m_error;
    bool m_server = false;
    std::unique_ptr<DbConnection> m_connection; // the server edition's, holding the lock
    bool m_serverLocked = false;
};
