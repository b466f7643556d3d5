#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Shown by pos when the PC has no shop yet: make an empty shop, the demonstration shop, or
// connect to the shop's server as one of its tills. Accepted once the shop is there; a refusal
// is shown in the dialog, which stays open.
class FirstStartDialog : public QDialog {
    Q_OBJECT
public:
    explicit FirstStartDialog(QWidget* parent = nullptr);

    // What was made: "新建空白商店" … for the message after it.
    QString done() const { return m_done; }

private:
    void choiceChanged();
    void confirm();

    QRadioButton* m_empty = nullptr;
    QRadioButton* m_demo = nullptr;
    QRadioButton* m_server = nullptr;
    QLineEdit* m_uri = nullptr;
    QLineEdit* m_till = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_ok = nullptr;
    QString m_done;
};
