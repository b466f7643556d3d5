// One counter of the several-tills test, as a process of its own (the test starts five at once,
// each with its own POS_TILL and program folder, on one server database):
//
//   till_worker till ROUNDS SEED PRODUCTS MEMBERS   sales and returns, every other one with a member
//   till_worker clerk ROUNDS SEED PRODUCTS SUPPLIER goods vouchers received, each settled in part
//
// PRODUCTS and MEMBERS are comma-separated codes. On standard output the worker says what it
// posted, one fact a line, for the test to add up against the books afterwards:
//   voucher NUMBER · stock PRODUCT CHANGE · box TILL CHANGE · member CARD AMOUNT POINTS ·
//   journal CHANGE
// A failure prints "failed WHAT: MESSAGE" and ends with status 2.

#include "accounts/Settlement.h"
#include "accounts/SettlementKind.h"
#include "core/DatabaseTarget.h"
#include "core/LoginUser.h"
#include "core/SilentUi.h"
#include "core/TextUtil.h"
#include "sales/Checkout.h"
#include "sales/SaleKind.h"
#include "sales/SalesVoucher.h"
#include "stock/GoodsKind.h"
#include "stock/GoodsVoucher.h"

#include <QCoreApplication>
#include <QMap>
#include <QTextStream>

#include <cmath>
#include <random>

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

int failed(const QString& what, const SilentUi& ui)
{
    out() << "failed " << what << ": " << ui.shown.join(QStringLiteral(" | ")) << Qt::endl;
    return 2;
}

QString number(double value)
{
    return TextUtil::shortestNumber(value);
}

int runTill(int rounds, std::mt19937& rng, const QStringList& products, const QStringList& members)
{
    SilentUi ui;
    const QString till = Till::text();
    LoginUser::set(QStringLiteral("002"), QStringLiteral("收银员") + till);
    for (int round = 0; round < rounds; ++round) {
        // Every fourth voucher takes goods back.
        const bool back = round % 4 == 3;
        const SaleKind& kind = back ? SaleKind::salesReturn() : SaleKind::sale();
        SalesVoucher voucher(kind, ui);
        if (!voucher.create())
            return failed(QStringLiteral("voucher"), ui);
        QString card;
        if (round % 2 == 0) {
            card = members.at(int(rng() % members.size()));
            ui.promptAnswers.enqueue(card);
            voucher.findMember();
            if (voucher.memberCard() != card)
                return failed(QStringLiteral("member ") + card, ui);
        }
        QMap<QString, int> scanned;
        const int lines = 1 + int(rng() % 4);
        for (int l = 0; l < lines; ++l) {
            const QString code = products.at(int(rng() % products.size()));
            voucher.setText(SalesVoucher::Spmc, code);
            if (!voucher.enterProductCode())
                return failed(QStringLiteral("scan ") + code, ui);
            ++scanned[code];
        }
        const QString djbh = voucher.text(SalesVoucher::Djbh);
        const QString due = voucher.text(SalesVoucher::Hjje);
        bool posted = false;
        voucher.startCheckout([&](const SaleHandover& h) {
            Checkout c(kind, h, ui);
            if (!c.create())
                return CheckoutAnswer{};
            c.setText(Checkout::Zf, QStringLiteral("现金"));
            c.setText(Checkout::Sk, due);
            c.enterPressed(Checkout::Sk);
            posted = c.postSale();
            return c.answer();
        });
        if (!posted || !ui.errors.isEmpty())
            return failed(QStringLiteral("posting ") + djbh, ui);
        ui.clear();
        const double amount = due.toDouble();
        const int sign = back ? -1 : 1;
        out() << "voucher " << djbh << "\n";
        for (auto it = scanned.cbegin(); it != scanned.cend(); ++it)
            out() << "stock " << it.key() << " " << -sign * it.value() << "\n";
        out() << "box " << till << " " << number(sign * amount) << "\n";
        // The shop's points base is 1: a point for every whole yuan.
        if (!card.isEmpty())
            out() << "member " << card << " " << number(sign * amount) << " " << sign * std::trunc(amount) << "\n";
        out().flush();
    }
    return 0;
}

int runClerk(int rounds, std::mt19937& rng, const QStringList& products, const QString& supplier)
{
    SilentUi ui;
    LoginUser::set(QStringLiteral("003"), QStringLiteral("库管老李"));
    const GoodsKind& kind = GoodsKind::stockIn();
    GoodsVoucher voucher(kind, ui);
    if (!voucher.create())
        return failed(QStringLiteral("goods voucher"), ui);
    Settlement settlement(SettlementKind::payables(), ui);
    if (!settlement.create())
        return failed(QStringLiteral("settlement"), ui);
    for (int round = 0; round < rounds; ++round) {
        voucher.newVoucher();
        const QString djbh = voucher.text(GoodsVoucher::Djbh);
        QMap<QString, int> received;
        const int lines = 1 + int(rng() % 3);
        for (int l = 0; l < lines; ++l) {
            const QString code = products.at(int(rng() % products.size()));
            const int quantity = 1 + int(rng() % 9);
            voucher.setText(GoodsVoucher::Spmc, code);
            voucher.enterPressed(GoodsVoucher::Spmc);
            voucher.setText(GoodsVoucher::Sl, QString::number(quantity));
            voucher.enterPressed(GoodsVoucher::Sl);
            voucher.setText(GoodsVoucher::Jinjia, QStringLiteral("1.25"));
            voucher.enterPressed(GoodsVoucher::Jinjia);
            voucher.enterPressed(GoodsVoucher::Hcbc);
            received[code] += quantity;
        }
        voucher.setText(GoodsVoucher::Gys, supplier);
        if (!voucher.saveVoucher() || !ui.errors.isEmpty())
            return failed(QStringLiteral("goods voucher ") + djbh, ui);
        out() << "voucher " << djbh << "\n";
        for (auto it = received.cbegin(); it != received.cend(); ++it)
            out() << "stock " << it.key() << " " << it.value() << "\n";
        out().flush();
        ui.clear();

        // Half of what the voucher owes is paid at once; the journal pays it out.
        settlement.setText(Settlement::Rkd, djbh);
        settlement.setText(Settlement::Lx, SettlementKind::payables().openStatus);
        if (!settlement.search() || settlement.vouchers().count() != 1)
            return failed(QStringLiteral("settlement search ") + djbh, ui);
        settlement.setCurrentRow(0);
        const double owed = settlement.text(Settlement::Fkje).toDouble();
        const double paid = TextUtil::roundTo(owed / 2, 2);
        settlement.setText(Settlement::Fkje, number(paid));
        if (!settlement.settle() || !ui.errors.isEmpty())
            return failed(QStringLiteral("settlement ") + djbh, ui);
        ui.clear();
        out() << "journal " << number(-paid) << "\n";
        out().flush();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        out() << "usage: till_worker till|clerk ROUNDS SEED PRODUCTS MEMBERS|SUPPLIER\n";
        return 1;
    }
    std::mt19937 rng(args.at(3).toUInt());
    const int rounds = args.at(2).toInt();
    const QStringList products = args.at(4).split(QLatin1Char(','));
    if (args.at(1) == QLatin1String("clerk"))
        return runClerk(rounds, rng, products, args.at(5));
    return runTill(rounds, rng, products, args.at(5).split(QLatin1Char(',')));
}
