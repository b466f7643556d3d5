/*
 * Asks for a manager's number and password in a modal dialog and hands them back through run. The
 * constructor lays out the explanation, the two entries and the confirm and cancel buttons, and
 * installs the dialog as an event filter on both entries. Return or Enter in the number moves to
 * the password, and in the password accepts. run builds the dialog on the stack, runs it, and
 * fills its out parameters only when it was accepted.
 */
#include "core/ui/CredentialsDialog.h"

#include "core/ui/FormBuilder.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CredentialsDialog::CredentialsDialog(const QString& title, const QString& text, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tglyqr_form"));
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* explanation = new QLabel(text, this);
    explanation->setWordWrap(true);
    explanation->setMinimumWidth(300);

    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("yhbh"));
    // The number takes at most three characters.
    m_number->setMaxLength(3);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("yhma"));
    m_password->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    auto* numberLabel = new QLabel(QStringLiteral("管理员编号"), this);
    auto* passwordLabel = new QLabel(QStringLiteral("密    码"), this);
    form->addRow(numberLabel, m_number);
    form->addRow(passwordLabel, m_password);
    // Each label becomes its entry's buddy and gives the entry its accessible name, and the filter
    // lets eventFilter see the entry's key presses before the entry does.
    for (auto [label, entry] : {std::pair{numberLabel, m_number}, std::pair{passwordLabel, m_password}}) {
        label->setBuddy(entry);
        entry->setAccessibleName(FormBuilder::accessibleName(label->text()));
        entry->installEventFilter(this);
    }

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确认"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Button1"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Button2"));
    // With autoDefault off, neither button becomes the default when it has focus, so eventFilter
    // alone decides what Return does in the entries.
    for (QPushButton* b : {ok, cancel})
        b->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);
    layout->addWidget(explanation);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The dialog keeps its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_number->setFocus();
}

QString CredentialsDialog::number() const
{
    // Spaces around the number are dropped; the password is returned exactly as typed.
    return m_number->text().trimmed();
}

QString CredentialsDialog::password() const
{
    return m_password->text();
}

bool CredentialsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_number)
                m_password->setFocus();
            else
                accept();
            // The key is consumed so the entry does not handle it as well.
            return true;
        }
    }
    // Every other event gets the base handling.
    return QDialog::eventFilter(watched, event);
}

bool CredentialsDialog::run(const QString& title, const QString& text, QString* number, QString* password,
                            QWidget* parent)
{
    CredentialsDialog dialog(title, text, parent);
    // On cancel or close this returns false and leaves both strings untouched; otherwise both
    // pointers must point to strings.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *number = dialog.number();
    *password = dialog.password();
    return true;
}
