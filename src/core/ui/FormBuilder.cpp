/*
 * Builds form entries from field descriptions and keeps them in step with a FormState. build lays
 * out a grid of captioned entries, while addEntry and addButton register widgets a screen made
 * itself; all end up in m_entries and m_buttons, keyed by field or button name. User edits go out
 * through the m_edited callback. refresh writes a state back into the widgets with m_refreshing
 * set, so those writes are not echoed back as edits. The event filter finds an entry's field by
 * its "posField" property, reports focus to m_state and hands Enter to m_enter, and
 * nameEntriesByCaptions gives hand-built screens buddies and accessible names taken from the
 * labels beside their entries.
 */
#include "core/ui/FormBuilder.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

FormBuilder::FormBuilder(QWidget* owner) : QObject(owner), m_owner(owner) {}

QString FormBuilder::accessibleName(const QString& label)
{
    QString name = label;
    // Whitespace goes first so the trailing-colon test below sees the real last character: "名称 ："
    // becomes "名称：", then "名称".
    name.remove(QRegularExpression(QStringLiteral("\\s")));
    // "筛选(&F)：" is told as "筛选".
    name.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&|[：:]$")));
    return name;
}

QGridLayout* FormBuilder::build(const FormFields& fields, const QHash<QString, QStringList>& choices, int columns)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // Fields per form column, rounded up: 7 fields in 2 columns give 4, so fields 0–3 fill column
    // 0 and fields 4–6 fill column 1; a columns value below 1 counts as 1.
    const int perColumn = int((fields.size() + columns - 1) / qMax(1, columns));
    for (int i = 0; i < fields.size(); ++i) {
        const FormField& f = fields.at(i);
        // A count that works out at zero or below puts every field in one column, one row each.
        const int row = perColumn > 0 ? i % perColumn : i;
        // Each form column takes three grid columns: caption, entry, hint.
        const int col = (perColumn > 0 ? i / perColumn : 0) * 3;
        QWidget* entry = nullptr;
        switch (f.kind) {
        case FormField::Kind::Choice: {
            auto* box = new QComboBox(m_owner);
            // Editable so any text can be typed, while NoInsert keeps typed text out of the list
            // of choices.
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            box->addItems(choices.value(f.name));
            // Focus and key presses land on the combo's inner line edit, so it needs the filter
            // and the field property as well.
            box->lineEdit()->installEventFilter(this);
            box->lineEdit()->setProperty("posField", f.name);
            // Without the m_refreshing test, refresh's own setCurrentText would be reported as a
            // user edit.
            connect(box, &QComboBox::currentTextChanged, this, [this, name = f.name](const QString& text) {
                if (!m_refreshing && m_edited)
                    m_edited(name, text);
            });
            entry = box;
            break;
        }
        case FormField::Kind::Check: {
            auto* check = new QCheckBox(f.label, m_owner);
            connect(check, &QCheckBox::toggled, this, [this, name = f.name](bool on) {
                if (!m_refreshing && m_edited)
                    m_edited(name, on ? QStringLiteral("1") : QStringLiteral("0"));
            });
            entry = check;
            break;
        }
        case FormField::Kind::Line:
        case FormField::Kind::Password: {
            auto* edit = new QLineEdit(m_owner);
            edit->setReadOnly(f.readOnly);
            if (f.kind == FormField::Kind::Password)
                edit->setEchoMode(QLineEdit::Password);
            // textEdited, not textChanged, so only typing by the user is reported.
            connect(edit, &QLineEdit::textEdited, this, [this, name = f.name](const QString& text) {
                if (!m_refreshing && m_edited)
                    m_edited(name, text);
            });
            entry = edit;
            break;
        }
        }
        entry->setObjectName(f.name);
        entry->setAccessibleName(accessibleName(f.label));
        entry->setMinimumWidth(220);
        entry->setProperty("posField", f.name);
        entry->installEventFilter(this);
        // A check box shows its own caption, so its caption cell stays empty.
        if (f.kind != FormField::Kind::Check) {
            auto* label = new QLabel(f.label, m_owner);
            // The buddy lets the caption's & mnemonic move focus into the entry.
            label->setBuddy(entry);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(label, row, col);
        }
        grid->addWidget(entry, row, col + 1);
        if (!f.hint.isEmpty()) {
            auto* hint = new QLabel(f.hint, m_owner);
            hint->setStyleSheet(QStringLiteral("color: #6b7685;"));
            grid->addWidget(hint, row, col + 2);
        }
        // A repeated field name replaces the earlier entry in the map; both widgets stay in the
        // grid.
        m_entries.insert(f.name, entry);
    }
    return grid;
}

// Only a QLineEdit gets an edit report here; other widgets are just read and written through
// entryText and refresh.
void FormBuilder::addEntry(const QString& field, QWidget* entry)
{
    entry->setProperty("posField", field);
    entry->installEventFilter(this);
    if (auto* edit = qobject_cast<QLineEdit*>(entry)) {
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            if (!m_refreshing && m_edited)
                m_edited(field, text);
        });
    }
    m_entries.insert(field, entry);
}

void FormBuilder::addButton(const QString& name, QAbstractButton* button)
{
    // A name the caller already set is kept; otherwise the button text, stripped of its mnemonic,
    // is used.
    if (button->accessibleName().isEmpty())
        button->setAccessibleName(accessibleName(button->text()));
    m_buttons.insert(name, button);
}

QString FormBuilder::entryText(const QString& field) const
{
    QWidget* e = m_entries.value(field);
    if (auto* edit = qobject_cast<QLineEdit*>(e))
        return edit->text();
    if (auto* box = qobject_cast<QComboBox*>(e))
        return box->currentText();
    if (auto* check = qobject_cast<QCheckBox*>(e))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // An unknown field or an unhandled widget kind gives an empty string.
    return QString();
}

void FormBuilder::setEntryText(QWidget* e, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(e)) {
        // Text is set only when it differs, because setText moves the cursor and clears the
        // selection.
        if (edit->text() != text)
            edit->setText(text);
    } else if (auto* box = qobject_cast<QComboBox*>(e)) {
        if (box->currentText() != text)
            box->setCurrentText(text);
    } else if (auto* check = qobject_cast<QCheckBox*>(e)) {
        // Only "1", ignoring spaces, checks the box; any other text, empty included, clears it.
        check->setChecked(text.trimmed() == QLatin1String("1"));
    }
}

void FormBuilder::refresh(const FormState& state)
{
    // The flag covers both loops, so the signals raised by setText, setCurrentText, setChecked and
    // setEnabled reach neither m_edited nor m_state.
    m_refreshing = true;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it.value()) {
            setEntryText(it.value(), state.text(it.key()));
            it.value()->setEnabled(state.isEnabled(it.key()));
        }
    }
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        if (it.value())
            it.value()->setEnabled(state.isEnabled(it.key()));
    m_refreshing = false;
    // Focus is placed after the flag is cleared; an empty or unknown focus field finds no widget
    // and leaves focus where it was.
    if (QWidget* e = m_entries.value(state.focusField())) {
        e->setFocus();
        // For a combo the selection is made on its inner line edit; a check box has no text to
        // select.
        QLineEdit* edit = qobject_cast<QLineEdit*>(e);
        if (!edit)
            if (auto* box = qobject_cast<QComboBox*>(e))
                edit = box->lineEdit();
        if (edit) {
            if (state.focusSelectAll())
                edit->selectAll();
            else
                edit->deselect();
        }
    }
}

QString FormBuilder::fieldOf(QObject* object) const
{
    // Objects without the property give an empty string, which the filter treats as not being a
    // form entry.
    return object->property("posField").toString();
}

bool FormBuilder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && m_state && !m_refreshing) {
        const QString field = fieldOf(watched);
        if (!field.isEmpty())
            m_state->setFocusField(field);
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter is taken only when an m_enter handler exists and the widget has a field; otherwise
        // it goes on to normal handling.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_enter) {
            const QString field = fieldOf(watched);
            if (!field.isEmpty()) {
                m_enter(field);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

QHBoxLayout* FormBuilder::confirmAndClose(const QString& confirmName, const std::function<void()>& confirm,
                                          const QString& closeText, const QString& closeName)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确认"), m_owner);
    ok->setObjectName(confirmName);
    ok->setAccessibleName(QStringLiteral("确认"));
    // Neither button is auto-default, so Enter in an entry goes to the filter instead of pressing
    // one.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, confirm);
    auto* close = new QPushButton(closeText, m_owner);
    close->setObjectName(closeName);
    close->setAccessibleName(closeText);
    close->setAutoDefault(false);
    // Close is tied to reject only when the owner is a dialog; otherwise it has no handler here.
    if (auto* dialog = qobject_cast<QDialog*>(m_owner))
        connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(close);
    // Registering both under their names lets refresh enable or disable them from the state.
    addButton(confirmName, ok);
    addButton(closeName, close);
    return row;
}

namespace {

bool isEntry(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

// The entry an item of a layout holds, or the first widget of the layout it holds.
QWidget* entryOf(QLayoutItem* item)
{
    // Follows the first item down through nested layouts; the first widget reached decides, and
    // one that takes no text ends the search with null.
    while (item) {
        if (QWidget* w = item->widget())
            return isEntry(w) ? w : nullptr;
        QLayout* inner = item->layout();
        if (!inner || inner->count() == 0)
            return nullptr;
        item = inner->itemAt(0);
    }
    return nullptr;
}

// The item after `index` in its row: the next cell of a grid, the next non-spacer of a box.
QLayoutItem* besideOf(QLayout* layout, int index)
{
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        // In a grid the neighbour is the cell just past the label's span: a label at column 0
        // spanning 1 gives column 1.
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        return grid->itemAtPosition(row, column + columns);
    }
    // In a box layout, stretches and spacers between the label and its entry are skipped.
    for (int i = index + 1; i < layout->count(); ++i)
        if (!layout->itemAt(i)->spacerItem())
            return layout->itemAt(i);
    return nullptr;
}

} // namespace

void FormBuilder::nameEntriesByCaptions(QWidget* screen)
{
    const QList<QLayout*> layouts = screen->findChildren<QLayout*>();
    for (QLabel* label : screen->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        // A drop-down would otherwise be told by the item it shows, not by its caption.
        if (QWidget* buddy = label->buddy()) {
            if (buddy->accessibleName().isEmpty())
                buddy->setAccessibleName(accessibleName(label->text()));
            continue;
        }
        for (QLayout* layout : layouts) {
            // -1 for every layout that does not hold the label directly.
            const int index = layout->indexOf(label);
            if (index < 0)
                continue;
            if (QWidget* entry = entryOf(besideOf(layout, index))) {
                label->setBuddy(entry);
                if (entry->accessibleName().isEmpty())
                    entry->setAccessibleName(accessibleName(label->text()));
            }
            // The search stops at the first layout holding the label, even when nothing beside it
            // is an entry.
            break;
        }
    }
}
