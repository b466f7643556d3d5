/*
 * Checks the shift handover screen against vouchers and cash-box rows written straight into the
 * test shop. Till pairs a test shop with a scripted UI and sets the cash box amount; voucher()
 * posts a sale or refund into the named table, and rows() flattens the screen's per-method takings
 * into text for comparison. Each test writes its data before create() and then reads the screen's
 * fields and rows; the first test also hands over and checks the screen as it stands for the new
 * shift.
 */
#include "accounts/ShiftHandover.h"
#include "stock/StockFixture.h"

#include <QTest>

using namespace StockFixture;

// The handover shows the shift's takings by payment method since the previous handover, the
// refunds, and the cash that belongs in the drawer; the cash box is kept as before.
class HandoverTakingsTest : public QObject {
    Q_OBJECT

    using H = ShiftHandover;

    struct Till {
        TestShop shop{true};
        ScriptedUi ui;

        explicit Till(double box)
        {
            // Sets the cash box amount that the screen shows in Boxje and from which it derives
            // the expected drawer cash in Yyxj.
            shop.exec(QStringLiteral("update boxje set je=:JE"), {{QStringLiteral("JE"), box}});
        }

        // A posted voucher (held ones have no amount tendered: `paid` false).
        bool voucher(const char* table, const QString& number, const QString& time, const QString& method, double due,
                     bool paid = true)
        {
            // The sale amount goes into both hjje and zhje, and the date is the same for every
            // voucher, so only the time decides whether a voucher falls after the previous
            // handover. A held voucher gets a null lkje.
            return shop.exec(QStringLiteral("insert into %1(djbh,hjje,zhje,rq,sj,fkfs,lkje,zhaoje) "
                                            "values(:DJBH,:HJJE,:HJJE,'2024-03-05',:SJ,:FKFS,:LKJE,0)")
                                 .arg(QLatin1String(table)),
                             {{QStringLiteral("DJBH"), number},
                              {QStringLiteral("HJJE"), due},
                              {QStringLiteral("SJ"), time},
                              {QStringLiteral("FKFS"), method},
                              {QStringLiteral("LKJE"), paid ? QVariant(due) : QVariant()}});
        }

        // method: sales/refunds, one row per payment method in the screen's order.
        static QStringList rows(const H& screen)
        {
            QStringList out;
            for (const H::Takings& t : screen.takings())
                out << QStringLiteral("%1 %2/%3").arg(t.method).arg(t.sales).arg(t.refunds);
            return out;
        }
    };

private Q_SLOTS:
    // QTest calls init() and cleanup() around every test function, so each test runs between
    // startDay() and endDay().
    void init() { startDay(); }
    void cleanup() { endDay(); }

    void takingsSincePreviousHandover()
    {
        Till t(800);
        QVERIFY2(t.shop.isValid(), qPrintable(t.shop.error()));
        // The previous handover at 12:00 fixes where this shift's takings start; its row is what
        // Scjb shows.
        QVERIFY(t.shop.exec(QStringLiteral("insert into boxjl(sj,rq,czy,lx,yje,xje,yy) "
                                           "values('2024-03-05 12:00:00','2024-03-05','店长','交班',900,300,'')")));
        // A cash-box adjustment is no handover: the shift goes on.
        QVERIFY(t.shop.exec(QStringLiteral("insert into boxjl(sj,rq,czy,lx,yje,xje,yy) "
                                           "values('2024-03-05 12:30:00','2024-03-05','店长','调整',300,350,'')")));
        // At 11:00 this sale falls before the handover and is left out, so cash shows 100 and not
        // 150.
        QVERIFY(t.voucher("xiaoshoud", QStringLiteral("XS01202403050001"), QStringLiteral("11:00:00"),
                          QStringLiteral("现金"), 50));
        QVERIFY(t.voucher("xiaoshoud", QStringLiteral("XS01202403050002"), QStringLiteral("13:00:00"),
                          QStringLiteral("现金"), 100));
        QVERIFY(t.voucher("xiaoshoud", QStringLiteral("XS01202403050003"), QStringLiteral("13:30:00"),
                          QStringLiteral("银行卡"), 200.5));
        QVERIFY(t.voucher("xiaoshoud", QStringLiteral("XS01202403050004"), QStringLiteral("13:40:00"),
                          QStringLiteral("微信"), 30));
        // This sale is held (no lkje), and its 999 does not appear in the cash takings.
        QVERIFY(t.voucher("xiaoshoud", QStringLiteral("XS01202403050005"), QStringLiteral("13:45:00"),
                          QStringLiteral("现金"), 999, false));
        // Refunds come from the refund table and land in the second figure of their method's row.
        QVERIFY(t.voucher("xiaoshoudth", QStringLiteral("XT01202403050001"), QStringLiteral("13:50:00"),
                          QStringLiteral("现金"), 20));
        QVERIFY(t.voucher("xiaoshoudth", QStringLiteral("XT01202403050002"), QStringLiteral("13:55:00"),
                          QStringLiteral("银行卡"), 10));

        H screen(t.ui);
        QVERIFY(screen.create());
        QCOMPARE(Till::rows(screen), (QStringList{QStringLiteral("现金 100/20"), QStringLiteral("银行卡 200.5/10"),
                                                  QStringLiteral("微信 30/0")}));
        QCOMPARE(screen.text(H::Scjb), QStringLiteral("2024-03-05 12:00:00"));
        // 800 less the card's 190.50 and 微信's 30.
        QCOMPARE(screen.text(H::Yyxj), QStringLiteral("579.50"));
        // The box amount is shown as stored, unlike Yyxj, which takes the non-cash takings off it.
        QCOMPARE(screen.text(H::Boxje), QStringLiteral("800"));

        // After the handover the new shift starts with nothing taken; the box is the balance.
        screen.setText(H::Jbje, QStringLiteral("500"));
        // The handed-over amount is entered in Jbje before handOver(), which then reloads the
        // screen for a shift with no takings yet.
        screen.enterPressed(H::Jbje);
        QVERIFY(screen.handOver());
        // The 微信 row is gone once nothing has been taken with it, while cash and card still show
        // with zeros, as they also do in firstShift.
        QCOMPARE(Till::rows(screen), (QStringList{QStringLiteral("现金 0/0"), QStringLiteral("银行卡 0/0")}));
        // Scjb now reads the moment of this handover instead of the earlier 12:00 one.
        QCOMPARE(screen.text(H::Scjb), QStringLiteral("2024-03-05 14:05:09"));
        // 800 in the box less the 500 handed over leaves 300, and no takings are subtracted.
        QCOMPARE(screen.text(H::Yyxj), QStringLiteral("300.00"));
    }

    // Without any handover yet, every posted voucher counts.
    void firstShift()
    {
        // With an empty box, a card sale of 12.5 makes the expected cash -12.50 (0 minus the
        // non-cash takings).
        Till t(0);
        QVERIFY(t.voucher("xiaoshoud", QStringLiteral("XS01202403050001"), QStringLiteral("09:00:00"),
                          QStringLiteral("银行卡"), 12.5));
        H screen(t.ui);
        QVERIFY(screen.create());
        QCOMPARE(screen.text(H::Scjb), QString());
        QCOMPARE(Till::rows(screen), (QStringList{QStringLiteral("现金 0/0"), QStringLiteral("银行卡 12.5/0")}));
        QCOMPARE(screen.text(H::Yyxj), QStringLiteral("-12.50"));
    }
};

QTEST_GUILESS_MAIN(HandoverTakingsTest)
#include "tst_handovertakings.moc"
