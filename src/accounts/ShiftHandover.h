#pragma once

#include "core/FormState.h"
#include "core/GridColumn.h"
#include "core/PagedQuery.h"

// The shift handover screen without its widgets: the cash box amount, the takings handed over
// (with their cash-journal row) and the adjustment of the cash box. Every change of the cash
// box made here is recorded with who made it, the old and the new amount and the reason; the
// screen shows the last ten such records.
class ShiftHandover : public FormState {
public:
    static const QString Boxje, Jbje, Boxye, Jbjl, Tzje, Tzyy;
    static const QString HandOver, Adjust, Confirm, Close;
    // Texts of the check box field.
    static const QString Ticked, Unticked;

    static const GridColumns& auditColumns();
    // How many cash-box records the screen shows.
    static constexpr int kAuditRows = 10;

    explicit ShiftHandover(Ui& ui);
    ~ShiftHandover() override;

    bool create();

    void enterPressed(const QString& field) override;

    // Enter in "交班金额": the balance after the handover.
    bool computeBalance();
    // "交班".
    bool handOver();
    // "调整" shows or hides the adjustment panel. Showing it needs a manager: the logged-in user
    // when they have the 系统维护 right, otherwise the number and password of a user who has it.
    // False when the panel stays hidden.
    bool toggleAdjustment();
    bool adjustmentVisible() const { return m_panelVisible; }
    // The name of the manager who allowed the adjustment; empty while the panel is hidden.
    QString approver() const { return m_approver; }
    // "确认".
    bool adjust();

    // The latest cash-box records, newest first.
    PagedQuery& audit() { return m_audit; }

    // The takings of the shift: every payment method's sales and refunds posted since the
    // previous handover. The cash box counts them all; the drawer holds only the cash.
    struct Takings {
        QString method; // fkfs: "现金", "银行卡" or whatever else was stored
        double sales = 0;
        double refunds = 0;
    };
    // Fields of the takings: the time of the previous handover ("" for none) and the cash
    // that should be in the drawer (the box less the other methods' takings less their refunds).
    static const QString Scjb, Yyxj;
    static const QString Cash; // "现金"
    const QList<Takings>& takings() const { return m_takings; }

private:
    bool readTakings(double box, QString* error);

    bool readBox(double* amount, QString* error);
    bool showBox();
    bool setBox(double amount, const QString& kind, const QString& reason, double journalAmount, bool journal,
                const QString& approver = QString());
    // Finds the manager who allows the adjustment; false when none does.
    bool approve();

    PagedQuery m_audit;
    bool m_panelVisible = false;
    QString m_approver;
    QList<Takings> m_takings;
};
