#pragma once

#include <QString>

// Where this program keeps the shop's books, and which till it is.
// The file edition (the default) keeps them in pos.mdb in the program folder. The server
// edition names a PostgreSQL database by a connection URI, from the environment variable
// POS_DATABASE or the key database/url of pos.ini in the program folder:
//     postgresql://user:password@host:port/dbname
// A Unix socket folder may stand for the host: postgresql://user@/dbname?host=/run/postgresql
// The till number (01–99, default 01) comes from POS_TILL or the key till/number of pos.ini.
struct DatabaseTarget {
    bool server = false;
    QString file; // the file edition's database file

    // The server edition's connection.
    QString uri;
    QString user;
    QString password;
    QString host; // a name, an address, or a socket folder (starts with "/")
    int port = 5432;
    QString databaseName;

    // The target this program uses: POS_DATABASE, else pos.ini's database/url, else pos.mdb.
    // A URI that cannot be read makes a server target with an error().
    static DatabaseTarget current();
    // A file path, or a URI when it starts with postgresql:// or postgres://.
    static DatabaseTarget fromText(const QString& fileOrUri);
    static bool isUri(const QString& text);

    // Why the URI cannot be used; empty when it can.
    QString error;

    // The database in a person's words, never the password: "服务器 host:5432 数据库 shop" or
    // the file's path.
    QString description() const;
    // The host as a person knows it ("本机" for a socket folder).
    QString hostText() const;
    // The edition's name as the splash and the logo show it: "单机版" for the file, "网络版" for a
    // server.
    QString editionName() const;
    // The same server and user with another database (tests make one database per shop).
    QString uriWithDatabase(const QString& name) const;
};

// This PC's till number.
namespace Till {

// POS_TILL, else pos.ini's till/number, else 1. A value outside 1 … 99 gives 0 and a message
// in *error.
int number(QString* error = nullptr);
// Two digits: "01" … "99".
QString text();
// The text of a number: 2 -> "02".
QString text(int till);

} // namespace Till
