/*
 * Checks the text helpers with Qt's data-driven tests: each _data slot fills a table of named
 * rows, and its paired slot fetches one row at a time and compares the helper's answer. The rows
 * fix how a grid column shows a value for its format, how many GBK bytes a string takes and that
 * it comes back unchanged through GBK, and how doubles print in shortest or fixed form with halves
 * rounded away from zero. They also fix which strings toNumber accepts as numbers.
 */
#include "core/GridColumn.h"
#include "core/TextUtil.h"

#include <QTest>

class TextUtilTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What a grid cell shows for a value, by the column's format: money always with two
    // decimals, figures in their shortest form, flags as 是 / 否.
    void cellText_data()
    {
        // The format is stored as a plain int in its typed column, and cellText casts it back to
        // GridColumn::Format.
        QTest::addColumn<int>("format");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        using F = GridColumn::Format;
        QTest::newRow("money, one decimal") << int(F::Money) << QVariant(626.1) << QStringLiteral("626.10");
        QTest::newRow("money, whole") << int(F::Money) << QVariant(3) << QStringLiteral("3.00");
        // An empty QVariant shows as an empty string under the money and flag formats, not as 0.00
        // or 否.
        QTest::newRow("money, empty") << int(F::Money) << QVariant() << QString();
        QTest::newRow("number") << int(F::Number) << QVariant(2.50) << QStringLiteral("2.5");
        QTest::newRow("flag 1") << int(F::YesNo) << QVariant(1) << QStringLiteral("是");
        QTest::newRow("flag 0") << int(F::YesNo) << QVariant(0) << QStringLiteral("否");
        // The flag format accepts the text "1" as well as the number 1.
        QTest::newRow("flag as text") << int(F::YesNo) << QVariant(QStringLiteral("1")) << QStringLiteral("是");
        QTest::newRow("flag empty") << int(F::YesNo) << QVariant() << QString();
        // Text columns keep leading zeros, so "0012" is not read as the number 12.
        QTest::newRow("text") << int(F::Text) << QVariant(QStringLiteral("0012")) << QStringLiteral("0012");
    }
    void cellText()
    {
        QFETCH(int, format);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        GridColumn column{QStringLiteral("f"), QStringLiteral("f"), 90, GridColumn::Format(format)};
        QCOMPARE(column.display(value), shown);
    }

    void gbkLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("ascii") << QStringLiteral("abc123") << 6;
        // Each Chinese character counts two GBK bytes and each ASCII character one: 可口可乐 is 4 × 2
        // = 8, and 可乐330ml is 2 × 2 + 5 = 9.
        QTest::newRow("chinese") << QStringLiteral("可口可乐") << 8;
        QTest::newRow("mixed") << QStringLiteral("可乐330ml") << 9;
        // The full-width colon counts two bytes, like the characters before it: 3 × 2 = 6.
        QTest::newRow("full-width colon") << QStringLiteral("付款：") << 6;
        QTest::newRow("empty") << QString() << 0;
    }
    void gbkLength()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QCOMPARE(TextUtil::gbkLength(text), bytes);
        // Each row must also come back unchanged after encoding to GBK and decoding again,
        // including the empty string.
        QCOMPARE(TextUtil::fromGbk(TextUtil::toGbk(text)), text);
    }

    void shortestNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << 3.0 << QStringLiteral("3");
        QTest::newRow("half") << 2.5 << QStringLiteral("2.5");
        QTest::newRow("87.5") << 87.5 << QStringLiteral("87.5");
        QTest::newRow("negative") << -2.5 << QStringLiteral("-2.5");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0");
        // Negative zero prints as 0, with no sign.
        QTest::newRow("negative zero") << -0.0 << QStringLiteral("0");
        // 0.1 + 0.2 is stored just above 0.3 and 2.3 * 3 just below 6.9, yet the expected texts
        // are 0.3 and 6.9, so binary noise must not reach the shown digits.
        QTest::newRow("binary noise") << 0.1 + 0.2 << QStringLiteral("0.3");
        QTest::newRow("money sum") << 2.3 * 3 << QStringLiteral("6.9");
        // Large and small values are expected in plain notation, with no exponent.
        QTest::newRow("large") << 123456789012.0 << QStringLiteral("123456789012");
        QTest::newRow("small") << 0.0001 << QStringLiteral("0.0001");
    }
    void shortestNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(TextUtil::shortestNumber(value), text);
    }

    void formatFixed_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.25 one place") << 2.25 << 1 << QStringLiteral("2.3");
        // 1.005 is stored in binary a little below 1.005, yet the expected text is 1.01, so the
        // rounding must not follow the binary value down to 1.00.
        QTest::newRow("1.005 two places") << 1.005 << 2 << QStringLiteral("1.01");
        QTest::newRow("integer") << 7.0 << 2 << QStringLiteral("7.00");
        // Rounding carries into the integer part: 9.995 to two places gives 10.00.
        QTest::newRow("carry") << 9.995 << 2 << QStringLiteral("10.00");
        // Halves go away from zero on both sides: -2.25 gives -2.3, and 2.5 with no decimals gives
        // 3.
        QTest::newRow("negative half away") << -2.25 << 1 << QStringLiteral("-2.3");
        // A negative value that rounds to zero loses its sign: -0.001 shows as 0.00, not -0.00.
        QTest::newRow("tiny negative") << -0.001 << 2 << QStringLiteral("0.00");
        QTest::newRow("no decimals") << 2.5 << 0 << QStringLiteral("3");
        QTest::newRow("one place") << 3.0 << 1 << QStringLiteral("3.0");
        QTest::newRow("sum noise") << 0.1 + 0.2 << 2 << QStringLiteral("0.30");
    }
    void formatFixed()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(TextUtil::formatFixed(value, decimals), text);
    }

    void toNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << QStringLiteral("12.5") << true << 12.5;
        // Surrounding blanks are ignored, but a text of blanks only is refused like an empty one.
        QTest::newRow("blanks") << QStringLiteral(" 3 ") << true << 3.0;
        QTest::newRow("negative") << QStringLiteral("-1") << true << -1.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("blank") << QStringLiteral("  ") << false << 0.0;
        QTest::newRow("letters") << QStringLiteral("abc") << false << 0.0;
        // Only a dot separates decimals, so 1,5 is refused.
        QTest::newRow("comma") << QStringLiteral("1,5") << false << 0.0;
        // inf is refused, so only finite numbers are accepted.
        QTest::newRow("inf") << QStringLiteral("inf") << false << 0.0;
    }
    void toNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        // The value is compared only for accepted rows; what toNumber leaves in v after a refusal
        // is not checked.
        double v = 0;
        QCOMPARE(TextUtil::toNumber(text, &v), ok);
        if (ok)
            QCOMPARE(v, value);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TextUtilTest)
#include "tst_textutil.moc"
