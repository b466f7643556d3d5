/*
 * Keeps each screen's state: field texts in a hash, disabled names in a set, the focus and the
 * Enter order. Prompts, pickers and questions go out through the Ui port. Writes run in a single
 * transaction on the screen's own connection. When a server connection drops during a write, the
 * screen reconnects and reports whether the work was saved.
 */
#include "core/FormState.h"

#include "core/Dialogs.h"
#include "core/Ui.h"

// "~" is the marker that answer slots are filled with before a dialog opens; a slot the Ui leaves
// alone therefore reads as closed without an answer.
const QString FormState::None = QStringLiteral("~");

FormState::FormState(Ui& ui) : m_ui(ui) {}

FormState::~FormState() = default;

bool FormState::openConnection()
{
    if (m_db.isOpen())
        return true;
    if (!m_db.open()) {
        m_ui.showError(m_db.lastError());
        return false;
    }
    return true;
}

QString FormState::text(const QString& field) const
{
    return m_fields.value(field);
}

void FormState::setText(const QString& field, const QString& text)
{
    setField(field, text);
}

void FormState::clearFields(const QStringList& fields)
{
    // operator[] creates an empty entry for a field never set, so the listed fields end as ""
    // either way.
    for (const QString& f : fields)
        m_fields[f].clear();
}

bool FormState::isEnabled(const QString& name) const
{
    return !m_disabled.contains(name);
}

void FormState::setEnabled(const QString& name, bool enabled)
{
    if (enabled)
        m_disabled.remove(name);
    else
        m_disabled.insert(name);
}

// Unlike focus(), this always turns off select-all, since the person moved the focus themselves.
void FormState::setFocusField(const QString& field)
{
    m_focus = field;
    m_selectAll = false;
}

void FormState::focus(const QString& field, bool selectAll)
{
    m_focus = field;
    m_selectAll = selectAll;
}

void FormState::setEnterOrder(const QStringList& fields, std::function<void()> onLast, bool wrap)
{
    m_enterOrder = fields;
    m_enterLast = std::move(onLast);
    m_enterWraps = wrap;
}

// With the order a, b, c: Enter in b focuses c. Enter in c runs onLast if one is set, otherwise it
// focuses a when wrap is on. Enter in a field outside the list does nothing.
void FormState::enterPressed(const QString& field)
{
    const qsizetype at = m_enterOrder.indexOf(field);
    if (at < 0)
        return;
    if (at + 1 < m_enterOrder.size()) {
        focus(m_enterOrder.at(at + 1));
        return;
    }
    if (m_enterLast)
        m_enterLast();
    else if (m_enterWraps && !m_enterOrder.isEmpty())
        focus(m_enterOrder.first());
}

void FormState::dbError(const QString& text) const
{
    m_ui.showError(text);
}

bool FormState::ask(const QString& question, Ui::Icon icon)
{
    return m_ui.confirm(QStringLiteral("系统提示"), question, icon);
}

QStringList FormState::pick(const QString& form)
{
    const PickerSpec spec = Dialogs::picker(form);
    // One slot per answer field, each preset to None. An unknown form yields an empty spec, and so
    // an empty list.
    QStringList answers(spec.answerFields.size(), None);
    m_ui.pick(spec, answers);
    return answers;
}

QStringList FormState::pickInto(const QString& form, const QString& field)
{
    const QStringList answers = pick(form);
    // Goes through the virtual setText so that the screen reacts as if the person had typed the
    // value.
    if (!answers.isEmpty() && answers.constLast() != None)
        setText(field, answers.constLast());
    return answers;
}

QString FormState::prompt(const QString& form)
{
    QString answer = None;
    m_ui.prompt(Dialogs::prompt(form), answer);
    return answer;
}

bool FormState::write(const std::function<bool(QString* error)>& body, QString* error,
                      const std::function<bool(bool* written)>& wasWritten)
{
    // error must not be null. It is cleared so that any text left afterwards comes from this
    // attempt.
    error->clear();
    if (m_db.transaction([&] { return body(error); }))
        return true;
    // An empty text means the body itself succeeded and BEGIN or COMMIT failed, so the
    // connection's error is used.
    if (error->isEmpty())
        *error = m_db.lastError();
    // Any failure other than a lost connection is reported as it stands, with no reconnect.
    if (!m_db.connectionLost())
        return false;
    // Both values are taken before reconnect() runs.
    const bool unknown = m_db.commitOutcomeUnknown();
    const QString host = m_db.target().hostText();
    if (!m_db.reconnect()) {
        *error =
            QStringLiteral("与数据库服务器 %1 的连接断开了，现在还连不上（服务器重新启动或网络中断）。\n").arg(host) +
            (unknown ? QStringLiteral("刚才的操作是否已经保存，要等连上以后才能知道：请稍后查看，不要急于再做一次。")
                     : QStringLiteral("刚才的操作没有保存。连上以后请再做一次。"));
        return false;
    }
    bool written = false;
    // If the COMMIT's outcome is unknown and there is no check, or the check could not look,
    // nobody can say; otherwise, with the outcome known, written stays false and the work counts
    // as not saved.
    if (unknown && !(wasWritten && wasWritten(&written))) {
        *error = QStringLiteral("与数据库服务器 %1 的连接断开过，已经重新连上。\n"
                                "刚才的操作是否已经保存无法确定：请先查看，再决定是否再做一次。")
                     .arg(host);
        return false;
    }
    // The check found the work in place: the person is told, and the write counts as done.
    if (written) {
        m_ui.showMessage(
            QStringLiteral("与数据库服务器 %1 的连接断开过，已经重新连上。\n刚才的操作已经保存（只保存了一次）。")
                .arg(host));
        return true;
    }
    *error =
        QStringLiteral("与数据库服务器 %1 的连接断开过，已经重新连上。\n刚才的操作没有保存，请再做一次。").arg(host);
    return false;
}

// The failing statement's text replaces whatever error held before.
bool FormState::execute(Query& q, QString* error)
{
    if (q.execute())
        return true;
    *error = q.lastError();
    return false;
}
