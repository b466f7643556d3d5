#pragma once

#include <QDialog>

class QLineEdit;

// "管理员确认": a manager's number and password allowing a cashier's action. Enter moves from the
// number to the password and, there, confirms.
class CredentialsDialog : public QDialog {
    Q_OBJECT
public:
    CredentialsDialog(const QString& title, const QString& text, QWidget* parent = nullptr);

    QString number() const;
    QString password() const;

    // Shows the dialog modally; false when the person cancels.
    static bool run(const QString& title, const QString& text, QString* number, QString* password, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_number = nullptr;
    QLineEdit* m_password = nullptr;
};
