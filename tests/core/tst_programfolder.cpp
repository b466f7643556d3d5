#include "core/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Where the shop's data lives and where the shipped files are read from, for a program run from
// its build tree and for one installed by the package.
class ProgramFolderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void places_data()
    {
        QTest::addColumn<QString>("executableDir");
        QTest::addColumn<QString>("posHome");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("shipped");
        QTest::addColumn<bool>("installed");

        QTest::newRow("build tree") << "/home/shop/till/build/bin"
                                    << ""
                                    << "/home/shop/till/build/bin"
                                    << "/home/shop/till/build/bin" << false;
        QTest::newRow("package") << "/usr/bin"
                                 << ""
                                 << "/var/lib/pos"
                                 << "/usr/share/pos" << true;
        QTest::newRow("local install") << "/usr/local/bin"
                                       << ""
                                       << "/var/lib/pos"
                                       << "/usr/local/share/pos" << true;
        QTest::newRow("unclean path") << "/usr/bin/../bin/"
                                      << ""
                                      << "/var/lib/pos"
                                      << "/usr/share/pos" << true;
        // A folder whose name only begins like /usr is no installation.
        QTest::newRow("usr-like name") << "/usrdata/till"
                                       << ""
                                       << "/usrdata/till"
                                       << "/usrdata/till" << false;
        QTest::newRow("POS_HOME over the package") << "/usr/bin"
                                                   << "/srv/shop2"
                                                   << "/srv/shop2"
                                                   << "/usr/share/pos" << true;
        QTest::newRow("POS_HOME over the build tree") << "/opt/till/bin"
                                                      << "/srv/shop2/"
                                                      << "/srv/shop2"
                                                      << "/opt/till/bin" << false;
    }

    void places()
    {
        QFETCH(QString, executableDir);
        QFETCH(QString, posHome);
        QFETCH(QString, data);
        QFETCH(QString, shipped);
        QFETCH(bool, installed);
        const ProgramFolder::Places p = ProgramFolder::placesFor(executableDir, posHome);
        QCOMPARE(p.data, data);
        QCOMPARE(p.shipped, shipped);
        QCOMPARE(p.installed, installed);
    }

    // A shop's own copy of a layout or of the sound folder wins over the shipped one; without it
    // the shipped one is read; with neither, the shop's path (which the caller reports missing).
    void shopCopyFirst()
    {
        QTemporaryDir dir;
        ProgramFolder::Places p;
        p.data = dir.filePath(QStringLiteral("shop"));
        p.shipped = dir.filePath(QStringLiteral("share"));
        for (const QString& folder : {p.data + QStringLiteral("/sound"), p.shipped + QStringLiteral("/sound")})
            QVERIFY(QDir().mkpath(folder));
        QFile shippedLayout(p.shipped + QStringLiteral("/spxx.rav"));
        QVERIFY(shippedLayout.open(QIODevice::WriteOnly));
        shippedLayout.close();

        QCOMPARE(ProgramFolder::shippedIn(p, QStringLiteral("spxx.rav")), p.shipped + QStringLiteral("/spxx.rav"));
        QCOMPARE(ProgramFolder::shippedIn(p, QStringLiteral("sound")), p.data + QStringLiteral("/sound"));
        QCOMPARE(ProgramFolder::shippedIn(p, QStringLiteral("bq1.rav")), p.data + QStringLiteral("/bq1.rav"));

        QFile ownLayout(p.data + QStringLiteral("/spxx.rav"));
        QVERIFY(ownLayout.open(QIODevice::WriteOnly));
        ownLayout.close();
        QCOMPARE(ProgramFolder::shippedIn(p, QStringLiteral("spxx.rav")), p.data + QStringLiteral("/spxx.rav"));
    }

    // In a folder shared with a group (setgid) a new database becomes writable for the group;
    // elsewhere its mode stays as it was made.
    void sharedFolderSharesFiles()
    {
        QTemporaryDir dir;
        const QString shared = dir.filePath(QStringLiteral("shared"));
        const QString own = dir.filePath(QStringLiteral("own"));
        QVERIFY(QDir().mkpath(shared) && QDir().mkpath(own));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 02770), 0);
        for (const QString& folder : {shared, own}) {
            const QString file = folder + QStringLiteral("/pos.mdb");
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0644), 0);
            ProgramFolder::shareFile(file);
            struct stat st = {};
            QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
            QCOMPARE(int(st.st_mode & 0777), folder == shared ? 0664 : 0644);
        }
    }

    // A folder that cannot be made is named in the message; one that can be is made.
    void cannotCreateShop()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("POS_HOME", dir.filePath(QStringLiteral("file/shop")).toUtf8());
        QVERIFY(ProgramFolder::cannotCreateShop().contains(QStringLiteral("无法建立程序文件夹")));
        qputenv("POS_HOME", dir.filePath(QStringLiteral("new/shop")).toUtf8());
        QCOMPARE(ProgramFolder::cannotCreateShop(), QString());
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("new/shop"))).isDir());
        qunsetenv("POS_HOME");
    }
};

QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "tst_programfolder.moc"
