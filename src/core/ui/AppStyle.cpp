#include "core/ui/AppStyle.h"

#include "core/ui/FormBuilder.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>

namespace AppStyle {

namespace {

// Names every entry of a window by the caption beside it as the window is shown, so that a
// screen reader tells each field by its caption, whichever window it is in.
class CaptionNamer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                FormBuilder::nameEntriesByCaptions(w);
        }
        return false;
    }
};

} // namespace

void apply(QApplication& app)
{
    // A read-only entry is grey; the focused one is sky blue, read-only or not.
    app.setStyleSheet(
        QStringLiteral("QLineEdit:read-only { background-color: rgb(236, 239, 243); }"
                       "QLineEdit:focus, QComboBox:focus, QPlainTextEdit:focus, QDateEdit:focus,"
                       " QSpinBox:focus, QDoubleSpinBox:focus { background-color: rgb(166, 202, 240); }"));
    const QString namer = QStringLiteral("posCaptionNamer");
    if (!app.findChild<QObject*>(namer, Qt::FindDirectChildrenOnly)) {
        auto* filter = new CaptionNamer(&app);
        filter->setObjectName(namer);
        app.installEventFilter(filter);
    }
}

} // namespace AppStyle
