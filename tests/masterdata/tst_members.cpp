/*
 * Exercises the member screens through their logic, with no widgets, on a fresh test shop for each
 * test: the add and edit dialogs (MemberForm), the list with its search, filter and delete
 * (MemberList), the points exchange (PointsExchange) and the points base (PointsBase). Each test
 * drives a ScriptedUi that records every message, prompt and confirmation and supplies queued
 * answers. The test then checks both what the person would have seen and what the hyinfo and jfjs
 * tables hold afterwards. init seeds four members before every test and cleanup drops the shop, so
 * no test sees another's writes.
 */
#include "masterdata/Members.h"
#include "masterdata/Points.h"
#include "support/ScriptedUi.h"
#include "support/TestShop.h"

#include <QTest>

#include <memory>
#include <optional>

namespace {

// Expected message texts the tests compare against: an ordinary save, a data save from the points
// dialogs, a search answer that is refused, and a search that finds nothing.
const QString kOk = QStringLiteral("保存成功");
const QString kSaved = QStringLiteral("数据保存成功");
const QString kBadSearch = QStringLiteral("输入的条件不正确，请重新输入");
const QString kNotFound = QStringLiteral("查无此信息");

} // namespace

// The member list, its add and edit dialogs, the search, the points base and the points
// exchange, driven through their logic on a fresh shop.
class MembersTest : public QObject {
    Q_OBJECT
private:
    // Recreated by init before each test and released by cleanup, so every test starts from the
    // same four seeded members.
    std::unique_ptr<TestShop> m_shop;

    // Writes a member straight into hyinfo, bypassing the dialog and its checks. The sex is fixed
    // to 男 and the three totals default to 0. Returns whatever the shop's exec reports, so init
    // can verify each insert.
    bool addMember(const QString& card, const QString& name, const QString& mobile, double ljje = 0, double ljjf = 0,
                   double yyjf = 0)
    {
        return m_shop->exec(QStringLiteral("insert into hyinfo(hykh,hyxm,xb,sjhao,ljje,ljjf,yyjf) "
                                           "values(:HYKH,:HYXM,'男',:SJHAO,:LJJE,:LJJF,:YYJF)"),
                            {{QStringLiteral("HYKH"), card},
                             {QStringLiteral("HYXM"), name},
                             {QStringLiteral("SJHAO"), mobile},
                             {QStringLiteral("LJJE"), ljje},
                             {QStringLiteral("LJJF"), ljjf},
                             {QStringLiteral("YYJF"), yyjf}});
    }
    // Reads one column of the member with this card. The column name is spliced into the SQL text,
    // while the card is bound as a parameter.
    QVariant column(const QString& card, const QString& col)
    {
        return m_shop->scalar(QStringLiteral("select %1 from hyinfo where hykh=:HYKH").arg(col),
                              {{QStringLiteral("HYKH"), card}});
    }
    // Types the seven fields of a dialog as a person would (each change reported).
    static void type(MemberForm& form, const QStringList& values)
    {
        // The field order the dialogs use. The loop below pairs values with names by position, so
        // a caller may pass fewer than seven values, leaving the later fields untouched, but never
        // more than seven.
        const QStringList names{"hykh", "hyxm", "xb", "sfzhao", "sjhao", "dz", "bz"};
        for (int i = 0; i < values.size(); ++i)
            form.edited(names.at(i), values.at(i));
    }

private Q_SLOTS:
    // Every test starts from a valid shop. If the shop fails to open, the test stops here and
    // reports the shop's own error text.
    void init()
    {
        m_shop = std::make_unique<TestShop>();
        QVERIFY2(m_shop->isValid(), qPrintable(m_shop->error()));
        // M002's mobile number 13900000002 is also the card number of another member.
        QVERIFY(addMember(QStringLiteral("M001"), QStringLiteral("张三"), QStringLiteral("13900000001"), 500, 100, 0));
        // M002 gets no totals. The member with card 13900000002 lets the search tests show that an
        // eleven-character answer is matched against mobiles before cards.
        QVERIFY(addMember(QStringLiteral("M002"), QStringLiteral("李四"), QStringLiteral("13900000002")));
        QVERIFY(addMember(QStringLiteral("13900000002"), QStringLiteral("王五"), QStringLiteral("13700000000")));
        // M004 is the last row. The search tests park the list on it so that a failed search can
        // be seen to leave the cursor in place.
        QVERIFY(addMember(QStringLiteral("M004"), QStringLiteral("赵六"), QStringLiteral("13600000000")));
    }
    // Resetting here rather than in init's next call releases the shop even when a test fails
    // part-way.
    void cleanup() { m_shop.reset(); }

    // ---- add dialog ----------------------------------------------------------------------------

    // The checks in their order: card, duplicate (before the name is looked at), name, widths.
    void addChecks_data()
    {
        // Each row gives the three fields typed, the single message expected on 确认, and the field
        // that should hold the focus afterwards.
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");

        // The card is checked first, so an empty card is reported even though a name is given.
        QTest::newRow("empty card") << ""
                                    << "新会员"
                                    << ""
                                    << "会员卡号不能为空"
                                    << "hykh";
        // M002 already exists. The duplicate is reported on the card field although the name is
        // also empty, which shows the duplicate check comes before the name check.
        QTest::newRow("duplicate before name") << "M002"
                                               << ""
                                               << ""
                                               << "卡号重复，请重新输入"
                                               << "hykh";
        QTest::newRow("duplicate with name") << "M001"
                                             << "另一个"
                                             << ""
                                             << "卡号重复，请重新输入"
                                             << "hykh";
        // A new card with no name reaches the name check, and the focus moves to the name field.
        QTest::newRow("empty name") << "M009"
                                    << ""
                                    << ""
                                    << "会员姓名不能为空，请重新输入"
                                    << "hyxm";
        // Thirteen characters, one over the limit of 12 that the message states.
        QTest::newRow("name too long") << "M009"
                                       << "一二三四五六七八九十一二三"
                                       << ""
                                       << "会员姓名“一二三四五六七八九十一二三”太长，最多12个字，请重新输入"
                                       << "hyxm";
        // Twelve digits against the 11 allowed. The focus goes to the mobile field.
        QTest::newRow("mobile too long") << "M009"
                                         << "新会员"
                                         << "139000000012"
                                         << "手机号“139000000012”太长，最多11个字，请重新输入"
                                         << "sjhao";
        // Every check passes. The focus ends on hykh because the dialog clears itself for the next
        // member.
        QTest::newRow("accepted") << "M009"
                                  << "新会员"
                                  << "13800000009" << kOk << "hykh";
    }
    // Types card, name, sex 女, an empty ID number and the mobile, then presses 确认 once. It checks
    // the message, the focus, the return value, and that exactly one row was added on success or
    // none on refusal.
    void addChecks()
    {
        QFETCH(QString, card);
        QFETCH(QString, name);
        QFETCH(QString, mobile);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ScriptedUi ui;
        MemberForm form(RecordForm::Mode::Add, ui);
        QVERIFY(form.create());
        // 确认 starts disabled and is enabled by typing. Even the empty-card row enables it, because
        // typing counts as a change even when the value typed is empty.
        QVERIFY(!form.isEnabled(RecordForm::Confirm));
        type(form, {card, name, QStringLiteral("女"), QString(), mobile});
        QVERIFY(form.isEnabled(RecordForm::Confirm)); // any change of the card number

        // Counted just before the confirm so that the comparison below isolates this one save.
        const int before = m_shop->count(QStringLiteral("hyinfo"));
        const bool saved = form.confirm();
        QCOMPARE(ui.texts(), QStringList{message});
        QCOMPARE(form.focusField(), focus);
        // Only the accepted row is expected to save. Every refusal must return false.
        QCOMPARE(saved, message == kOk);
        QCOMPARE(m_shop->count(QStringLiteral("hyinfo")), before + (saved ? 1 : 0));
        // A refused entry keeps what was typed and leaves 确认 enabled, so the person can correct
        // the field and press again.
        if (!saved) {
            QCOMPARE(form.text(QStringLiteral("hyxm")), name); // the fields keep what was typed
            QVERIFY(form.isEnabled(RecordForm::Confirm));
        }
    }

    // A new member gets the seven fields and the default totals; the dialog is ready for the next.
    void addWritesSevenFields()
    {
        // One full add through Enter presses alone, followed by a check of the stored row and the
        // cleared dialog.
        ScriptedUi ui;
        MemberForm form(RecordForm::Mode::Add, ui);
        QVERIFY(form.create());
        // Fills all seven fields in the order of names in type().
        type(form, {"8800", "钱七", "女", "110101199001011234", "13811112222", "湖滨路1号", "老顾客"});
        // Enter walks the fields; in 备注 it presses 确认.
        form.focus(QStringLiteral("hykh"));
        // Each Enter moves the focus one field along the fixed order, from hykh through to bz.
        for (const char* next : {"hyxm", "xb", "sfzhao", "sjhao", "dz", "bz"}) {
            form.enterPressed(form.focusField());
            QCOMPARE(form.focusField(), QString::fromLatin1(next));
        }
        // Enter in bz acts as 确认, so exactly one message should appear: the save message.
        form.enterPressed(QStringLiteral("bz"));
        QCOMPARE(ui.texts(), QStringList{kOk});

        // Reads the stored row directly through a Query so that every column can be compared,
        // including the totals the dialog never writes.
        Query q(m_shop->db());
        q.setSql(QStringLiteral("select * from hyinfo where hykh='8800'"));
        QVERIFY(q.open());
        QCOMPARE(q.recordCount(), 1);
        const QStringList stored{q.text("hyxm"),  q.text("xb"), q.text("sfzhao"),
                                 q.text("sjhao"), q.text("dz"), q.text("bz")};
        QCOMPARE(stored, (QStringList{"钱七", "女", "110101199001011234", "13811112222", "湖滨路1号", "老顾客"}));
        // The dialog leaves ljje, ljjf, yyjf and zhekou unset. Unlike addMember, which writes 0,
        // these are expected to be NULL.
        for (const char* total : {"ljje", "ljjf", "yyjf", "zhekou"})
            QVERIFY2(q.value(QString::fromLatin1(total)).isNull(), total);

        // Cleared, 确认 off until the card changes; Enter in 备注 then goes back to the card.
        for (const char* f : {"hykh", "hyxm", "xb", "sfzhao", "sjhao", "dz", "bz"})
            QVERIFY(form.text(QString::fromLatin1(f)).isEmpty());
        // After a save the form is blank. 确认 stays off until a new change, and the focus returns
        // to the card.
        QVERIFY(!form.isEnabled(RecordForm::Confirm));
        QCOMPARE(form.focusField(), QStringLiteral("hykh"));
        // On a blank form Enter in bz only moves back to the card. The message count stays at one,
        // so no second save was attempted.
        form.enterPressed(QStringLiteral("bz"));
        QCOMPARE(form.focusField(), QStringLiteral("hykh"));
        QCOMPARE(ui.texts().size(), 1);
        // The sex field offers exactly these two choices, in this order.
        QCOMPARE(form.choices(QStringLiteral("xb")), (QStringList{"男", "女"}));
    }

    // ---- edit dialog ---------------------------------------------------------------------------

    // The edit writes the six fields and never the totals; the dialog stays on the member.
    void editKeepsTotals()
    {
        // yyjf is given a non-zero value first, so that all three totals of M001 (500, 100, 20)
        // can show whether the edit overwrote any of them.
        QVERIFY(m_shop->exec(QStringLiteral("update hyinfo set yyjf=20 where hykh='M001'")));
        ScriptedUi ui;
        MemberForm form(RecordForm::Mode::Edit, ui);
        // Opened with a lowercase key, the form is expected to show the stored M001.
        QVERIFY(form.create(QStringLiteral("m001"))); // the card as the list hands it, any case
        QCOMPARE(form.text(QStringLiteral("hykh")), QStringLiteral("M001"));
        QCOMPARE(form.text(QStringLiteral("hyxm")), QStringLiteral("张三"));
        // The edit dialog uses Save, and it is enabled as soon as the member is loaded.
        QVERIFY(form.isEnabled(RecordForm::Save));

        // The add dialog refuses an empty name, but the edit accepts it. The stored name is then
        // read back as an empty string.
        form.edited(QStringLiteral("hyxm"), QString()); // an empty name is accepted here
        form.edited(QStringLiteral("sjhao"), QStringLiteral("13911110000"));
        form.edited(QStringLiteral("dz"), QStringLiteral("新地址"));
        QVERIFY(form.save());
        QCOMPARE(ui.texts(), QStringList{kOk});
        // After saving, the form stays on the member that was edited.
        QCOMPARE(form.currentKey(), QStringLiteral("M001"));
        QCOMPARE(column("M001", "hyxm").toString(), QString());
        QCOMPARE(column("M001", "sjhao").toString(), QStringLiteral("13911110000"));
        QCOMPARE(column("M001", "dz").toString(), QStringLiteral("新地址"));
        // The totals keep their values from before the edit, showing the edit writes only the
        // descriptive fields.
        QCOMPARE(column("M001", "ljje").toDouble(), 500.0);
        QCOMPARE(column("M001", "ljjf").toDouble(), 100.0);
        QCOMPARE(column("M001", "yyjf").toDouble(), 20.0);
        // The other member is untouched, which shows the update is limited to M001.
        QCOMPARE(column("M002", "hyxm").toString(), QStringLiteral("李四"));

        // Browsing refills the fields; Enter in 备注 goes back to the card without saving.
        form.next();
        // next moves from M001 to M002 and reloads its fields.
        QCOMPARE(form.text(QStringLiteral("hyxm")), QStringLiteral("李四"));
        form.last();
        QCOMPARE(form.text(QStringLiteral("hykh")), QStringLiteral("M004"));
        // In edit mode, Enter in bz only returns the focus to the card. ui.texts() still holds the
        // single message from the earlier save.
        form.enterPressed(QStringLiteral("bz"));
        QCOMPARE(form.focusField(), QStringLiteral("hykh"));
        QCOMPARE(ui.texts().size(), 1);

        // A text longer than its column is refused before the engine sees it.
        form.edited(QStringLiteral("xb"), QStringLiteral("男性的"));
        // 男性的 is three characters against the two allowed for xb. The refusal comes before any
        // write, so M004's stored sex stays 男.
        QVERIFY(!form.save());
        QCOMPARE(ui.lastText(), QStringLiteral("性别“男性的”太长，最多2个字，请重新输入"));
        QCOMPARE(column("M004", "xb").toString(), QStringLiteral("男"));
    }

    // ---- list: search, filter, delete ----------------------------------------------------------

    void search_data()
    {
        // answer is optional so that a row can stand for the prompt's close box (no value) as
        // distinct from an empty answer.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("message");

        using A = std::optional<QString>;
        // Eleven bytes are a mobile number, even when a member has that as card number.
        QTest::newRow("mobile") << A(QStringLiteral("13900000002")) << "M002"
                                << "";
        // A second eleven-digit mobile, this one belonging to the first member.
        QTest::newRow("another mobile") << A(QStringLiteral("13900000001")) << "M001"
                                        << "";
        // An answer that is not eleven characters is looked up as a card, and matching is
        // case-insensitive.
        QTest::newRow("card") << A(QStringLiteral("M001")) << "M001"
                              << "";
        QTest::newRow("card in lower case") << A(QStringLiteral("m002")) << "M002"
                                            << "";
        // Only a whole card matches. M00 is a prefix of three cards but finds nothing, and the
        // cursor stays on M004.
        QTest::newRow("part of a card") << A(QStringLiteral("M00")) << "M004" << kNotFound;
        QTest::newRow("unknown mobile") << A(QStringLiteral("13500000000")) << "M004" << kNotFound;
        // 赵六 is M004's own name, yet it is reported as not found. The search looks at card and
        // mobile only.
        QTest::newRow("Chinese is two bytes a character") << A(QStringLiteral("赵六")) << "M004" << kNotFound;
        // Answering with the prompt's default 0 unchanged is treated as invalid input, the same as
        // an empty answer.
        QTest::newRow("the prompt's 0") << A(QStringLiteral("0")) << "M004" << kBadSearch;
        QTest::newRow("empty") << A(QString()) << "M004" << kBadSearch;
        // ~ and the close box both cancel quietly: no message is shown and the cursor does not
        // move.
        QTest::newRow("退出") << A(QStringLiteral("~")) << "M004"
                              << "";
        QTest::newRow("close box") << A() << "M004"
                                   << "";
    }
    // Parks the list on M004, answers the single prompt, then checks the prompt's form, question
    // and default, the row the list lands on, and either no message or the one expected.
    void search()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, current);
        QFETCH(QString, message);
        ScriptedUi ui;
        MemberList list(ui);
        QVERIFY(list.create());
        // The four seeded members are all shown before any filter is set.
        QCOMPARE(list.count(), 4);
        QVERIFY(list.moveToKey(QStringLiteral("M004"))); // where a search that finds nothing stays
        // Queues this row's answer for the one prompt that search() is expected to raise.
        ui.promptAnswers << answer;
        list.search();
        QCOMPARE(ui.prompts.size(), 1);
        QCOMPARE(ui.prompts.first().formName, QStringLiteral("Txtts4_form"));
        QCOMPARE(ui.prompts.first().question, QStringLiteral("请输入会员卡号或手机号"));
        QCOMPARE(ui.prompts.first().defaultText, QStringLiteral("0"));
        QCOMPARE(list.currentKey(), current);
        // Silent outcomes must produce no message at all, not even an empty one.
        QCOMPARE(ui.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // The filter field looks in card, name and mobile; the search works among the rows shown.
    void filterAndSearch()
    {
        // The filter narrows the rows shown, and the search then looks only among those rows.
        ScriptedUi ui;
        MemberList list(ui);
        QVERIFY(list.create());
        // 李 occurs only in M002's name.
        QVERIFY(list.setFilter(QStringLiteral("李")));
        QCOMPARE(list.count(), 1);
        // 1370 is a prefix only of the mobile of the member whose card is 13900000002, so that
        // member becomes the one current row.
        QVERIFY(list.setFilter(QStringLiteral("1370")));
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.currentKey(), QStringLiteral("13900000002"));
        // The filter is case-insensitive. m00 matches M001, M002 and M004, but not the card made
        // of digits.
        QVERIFY(list.setFilter(QStringLiteral("m00")));
        QCOMPARE(list.count(), 3);

        // M004 is among the filtered rows, so the search finds it.
        ui.promptAnswers << QStringLiteral("M004");
        QVERIFY(list.search());
        QCOMPARE(list.currentKey(), QStringLiteral("M004"));
        // A member the filter hides: said so, and the row stays.
        ui.promptAnswers << QStringLiteral("13700000000");
        // 13700000000 belongs to the member the filter hides. The search returns false, keeps
        // M004, and names the filter as the reason.
        QVERIFY(!list.search());
        QCOMPARE(list.currentKey(), QStringLiteral("M004"));
        QCOMPARE(ui.lastText(), QStringLiteral("该会员不在筛选后的列表中，请先清空筛选框"));
    }

    // Declining the confirmation keeps the member. A confirmed delete removes it even with totals
    // on record. A delete the database refuses is reported as an error.
    void deleteMember()
    {
        ScriptedUi ui;
        MemberList list(ui);
        QVERIFY(list.create());
        // Row 1 is chosen so that the declined delete is aimed at a real member.
        list.setCurrent(1);
        // Queues a "no" for the confirmation removeCurrent asks.
        ui.confirms << false;
        QVERIFY(!list.removeCurrent());
        QCOMPARE(m_shop->count(QStringLiteral("hyinfo")), 4);

        // Points and totals do not keep a member.
        QVERIFY(list.moveToKey(QStringLiteral("M001")));
        // M001 is the member carrying ljje 500 and ljjf 100, which shows that totals do not block
        // deletion.
        ui.confirms << true;
        QVERIFY(list.removeCurrent());
        QCOMPARE(ui.confirmTexts.last(), QStringLiteral("确实要删除该记录吗?"));
        QCOMPARE(ui.lastText(), QStringLiteral("删除成功"));
        QCOMPARE(m_shop->count(QStringLiteral("hyinfo"), QStringLiteral("hykh='M001'")), 0);
        // The list drops the row as well as the table, leaving three rows.
        QCOMPARE(list.count(), 3);

        // A delete the engine refuses is shown, and the member stays.
        QVERIFY(m_shop->failWrites(QStringLiteral("keep_members"), QStringLiteral("delete"), QStringLiteral("hyinfo"),
                                   QString(), QStringLiteral("会员被锁定")));
        // Clears the recorded messages so that shown holds only what this last delete produces.
        ui.clear();
        ui.confirms << true;
        // The database refuses the delete through the shop's failWrites rule. The failure appears
        // as one error whose text includes the engine's message, and the list keeps its three
        // rows.
        QVERIFY(!list.removeCurrent());
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown.first().kind, QStringLiteral("error"));
        QVERIFY(ui.shown.first().text.contains(QStringLiteral("会员被锁定")));
        QCOMPARE(list.count(), 3);
    }

    // ---- points exchange -----------------------------------------------------------------------

    void exchange_data()
    {
        // Each row holds the points typed, the one message expected, and M001's ljjf and yyjf
        // afterwards. Refused rows leave them at 100 and 0.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("ljjf");
        QTest::addColumn<double>("yyjf");

        // M001 holds 100 points and has used none.
        QTest::newRow("30") << "30" << kSaved << 70.0 << 30.0;
        QTest::newRow("all of it") << "100" << kSaved << 0.0 << 100.0;
        // Spaces around the number are accepted, and fractions are allowed: 100 − 12.5 = 87.5.
        QTest::newRow("a fraction") << " 12.5 " << kSaved << 87.5 << 12.5;
        // More than the balance is refused, and the message gives both the balance and the amount
        // asked.
        QTest::newRow("150, more than the balance") << "150"
                                                    << "积分不足：该会员现有积分100，不够兑换150分" << 100.0 << 0.0;
        QTest::newRow("letters") << "abc"
                                 << "兑换积分“abc”不是数字，请重新输入" << 100.0 << 0.0;
        QTest::newRow("empty") << ""
                               << "兑换积分“”不是数字，请重新输入" << 100.0 << 0.0;
        // inf parses as a floating-point infinity, and it is refused as not a number, the same as
        // letters or an empty entry.
        QTest::newRow("infinite") << "inf"
                                  << "兑换积分“inf”不是数字，请重新输入" << 100.0 << 0.0;
        // Zero and negative amounts get a separate message from non-numbers.
        QTest::newRow("0") << "0"
                           << "兑换积分“0”必须大于0，请重新输入" << 100.0 << 0.0;
        QTest::newRow("negative") << "-30"
                                  << "兑换积分“-30”必须大于0，请重新输入" << 100.0 << 0.0;
    }
    // Opens the exchange for M001, types the entry, presses Enter, then checks the message, the
    // heading, the stored totals, and that the entry is focused with its text selected for the
    // next try.
    void exchange()
    {
        QFETCH(QString, entry);
        QFETCH(QString, message);
        QFETCH(double, ljjf);
        QFETCH(double, yyjf);
        ScriptedUi ui;
        PointsExchange form(QStringLiteral("M001"), ui);
        QVERIFY(form.create());
        // The member's points stand there before any is asked for, and follow an exchange.
        QCOMPARE(form.heading(), QStringLiteral("当前会员信息:\n卡号:M001\n姓名:张三\n可用积分:100"));
        form.setText(PointsForm::Entry, entry);
        form.enterPressed(PointsForm::Entry); // Enter in the entry presses 确认
        QCOMPARE(ui.texts(), QStringList{message});
        // The heading is rebuilt from the stored ljjf. arg of a double drops a zero fraction, so
        // 70.0 shows as 70 and 87.5 stays 87.5.
        QCOMPARE(form.heading(), QStringLiteral("当前会员信息:\n卡号:M001\n姓名:张三\n可用积分:%1").arg(ljjf));
        QCOMPARE(column("M001", "ljjf").toDouble(), ljjf);
        QCOMPARE(column("M001", "yyjf").toDouble(), yyjf);
        // ljje is never changed by an exchange.
        QCOMPARE(column("M001", "ljje").toDouble(), 500.0);
        QCOMPARE(form.focusField(), PointsForm::Entry);
        QVERIFY(form.focusSelectAll());
    }

    // Each exchange starts from the totals as stored: the first one's, and a sale's in between.
    void exchangesInOneDialog()
    {
        // Each confirm reads the member's points afresh from the table rather than from what the
        // dialog last showed.
        ScriptedUi ui;
        PointsExchange form(QStringLiteral("M001"), ui);
        QVERIFY(form.create());
        form.setText(PointsForm::Entry, QStringLiteral("30"));
        QVERIFY(form.confirm());
        form.setText(PointsForm::Entry, QStringLiteral("50"));
        // 100 − 30 − 50 leaves ljjf at 20. yyjf is 30 + 50 = 80, and the dialog's balance follows
        // at 20.
        QVERIFY(form.confirm());
        QCOMPARE(column("M001", "ljjf").toDouble(), 20.0);
        QCOMPARE(column("M001", "yyjf").toDouble(), 80.0);
        QCOMPARE(form.balance(), 20.0);

        form.setText(PointsForm::Entry, QStringLiteral("30"));
        // The entry is now 30 against a balance of 20, so the exchange is refused and the message
        // quotes both numbers.
        QVERIFY(!form.confirm());
        QCOMPARE(ui.lastText(), QStringLiteral("积分不足：该会员现有积分20，不够兑换30分"));

        // A sale at the till adds 15 points while the dialog is open.
        QVERIFY(m_shop->exec(QStringLiteral("update hyinfo set ljjf=ljjf+15 where hykh='M001'")));
        // The entry still reads 30. After the outside +15 the stored balance is 35, so this time
        // the exchange goes through: ljjf becomes 35 − 30 = 5 and yyjf becomes 80 + 30 = 110.
        QVERIFY(form.confirm());
        QCOMPARE(column("M001", "ljjf").toDouble(), 5.0);
        QCOMPARE(column("M001", "yyjf").toDouble(), 110.0);
        // Four messages in all: two saves, one refusal, and this last save.
        QCOMPARE(ui.texts().size(), 4);
        QCOMPARE(ui.texts().last(), kSaved);
    }

    // A card with no row fails at create with the not-found message. A member deleted while the
    // dialog is open fails at confirm instead.
    void exchangeForAMemberThatIsGone()
    {
        ScriptedUi ui;
        PointsExchange missing(QStringLiteral("X999"), ui);
        // X999 was never seeded, so create returns false and reports it as not found.
        QVERIFY(!missing.create());
        QCOMPARE(ui.texts(), QStringList{kNotFound});

        // Deleted while the dialog was open: the failure is shown, nothing is written.
        ui.clear();
        PointsExchange form(QStringLiteral("M004"), ui);
        QVERIFY(form.create());
        QVERIFY(m_shop->exec(QStringLiteral("delete from hyinfo where hykh='M004'")));
        form.setText(PointsForm::Entry, QStringLiteral("1"));
        // The member's row is gone, so the exchange fails. The failure is shown as an error
        // starting with 数据保存失败, and no row is added back.
        QVERIFY(!form.confirm());
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown.first().kind, QStringLiteral("error"));
        QVERIFY(ui.shown.first().text.startsWith(QStringLiteral("数据保存失败")));
        QCOMPARE(m_shop->count(QStringLiteral("hyinfo")), 3);
    }

    // ---- points base ---------------------------------------------------------------------------

    void pointsBase_data()
    {
        // Each row holds the text typed, the one message expected, and the js value stored
        // afterwards. The seeded base is 1, and every refusal leaves it there.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stored");

        // The shared tail of every refusal: the allowed range is whole numbers from 0 to 1000
        // inclusive.
        const QString range = QStringLiteral("”不正确，请输入0到1000之间的整数");
        QTest::newRow("10") << "10" << kSaved << 10;
        // Both ends of the range are accepted: 0 and 1000.
        QTest::newRow("0 earns nothing") << "0" << kSaved << 0;
        QTest::newRow("1000") << "1000" << kSaved << 1000;
        QTest::newRow("letters") << "abc"
                                 << "积分基数“abc" + range << 1;
        QTest::newRow("empty") << ""
                               << "积分基数“" + range << 1;
        // Fractions, negatives and values over 1000 are all refused with the same range message.
        QTest::newRow("fraction") << "2.5"
                                  << "积分基数“2.5" + range << 1;
        QTest::newRow("negative") << "-1"
                                  << "积分基数“-1" + range << 1;
        QTest::newRow("too big") << "1001"
                                 << "积分基数“1001" + range << 1;
        // 40000 is refused by the range check. The row name refers to its being larger than a
        // small integer column can hold.
        QTest::newRow("beyond a small integer") << "40000"
                                                << "积分基数“40000" + range << 1;
    }
    // Opens the points base, checks it shows the seeded 1, types the entry, presses Enter, then
    // checks the message and that jfjs still holds exactly one row with the expected js.
    void pointsBase()
    {
        QFETCH(QString, entry);
        QFETCH(QString, message);
        QFETCH(int, stored);
        ScriptedUi ui;
        PointsBase form(ui);
        QVERIFY(form.create());
        QCOMPARE(form.text(PointsForm::Entry), QStringLiteral("1")); // the set-up's base
        form.setText(PointsForm::Entry, entry);
        form.enterPressed(PointsForm::Entry);
        QCOMPARE(ui.texts(), QStringList{message});
        // Saving updates the single row in jfjs and never adds a second one.
        QCOMPARE(m_shop->count(QStringLiteral("jfjs")), 1);
        QCOMPARE(m_shop->scalar(QStringLiteral("select js from jfjs")).toInt(), stored);
    }

    // A file that lost the row gets it back instead of a "saved" that keeps nothing.
    void pointsBaseWithoutItsRow()
    {
        // Removes every jfjs row, so the form has nothing to load.
        QVERIFY(m_shop->exec(QStringLiteral("delete from jfjs")));
        ScriptedUi ui;
        PointsBase form(ui);
        QVERIFY(form.create());
        // With no row to read, the entry starts empty rather than showing a default.
        QCOMPARE(form.text(PointsForm::Entry), QString());
        form.setText(PointsForm::Entry, QStringLiteral("5"));
        QVERIFY(form.confirm());
        // Confirming with the row missing stores it again, leaving one row holding 5.
        QCOMPARE(m_shop->count(QStringLiteral("jfjs")), 1);
        QCOMPARE(m_shop->scalar(QStringLiteral("select js from jfjs")).toInt(), 5);
    }
};

// Runs the test class without creating a GUI application, since the dialogs are driven only
// through their logic.
QTEST_GUILESS_MAIN(MembersTest)
#include "tst_members.moc"
