/*
 * Tests WidgetUi::showPrintPreview. ModalDriver::when registers a handler that runs when a
 * matching window opens modally; the handler records what the preview window shows and closes it,
 * which lets showPrintPreview return. The paint callback counts its calls and records the page
 * orientation of the device it is given. The second test opens the page set-up window from inside
 * the preview with a nested handler.
 */
#include "core/ui/WidgetUi.h"
#include "support/ModalDriver.h"

#include <QAction>
#include <QApplication>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>
#include <QTimer>

namespace {

// Used as the ModalDriver predicate, so the handler fires only for the preview dialog.
bool isPreview(QWidget* w)
{
    return qobject_cast<QPrintPreviewDialog*>(w) != nullptr;
}

} // namespace

// The preview window that reports open through the widgets' answer to the Ui port.
class PrintPreviewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void previewWindow_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("maximised");
        // The same title is tried both maximised and not, so that the flag, rather than the title,
        // decides the window state.
        QTest::newRow("maximised") << QStringLiteral("商品盘点") << true;
        QTest::newRow("normal") << QStringLiteral("商品盘点") << false;
        // A report without a title of its own keeps the window's usual title, never a blank one.
        QTest::newRow("no title") << QString() << false;
    }
    void previewWindow()
    {
        QFETCH(QString, given);
        QFETCH(bool, maximised);
        QWidget owner;
        WidgetUi ui(&owner);
        QString title;
        bool wasMaximised = false;
        bool found = false;
        QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
        ModalDriver::when(isPreview, [&](QWidget* dialog) {
            found = true;
            title = dialog->windowTitle();
            if (auto* view = dialog->findChild<QPrintPreviewWidget*>())
                zoom = view->zoomMode();
            // Both the maximised check and the window-state flag are accepted, in case the state
            // is set before the window manager maximises the window.
            wasMaximised = dialog->isMaximized() || (dialog->windowState() & Qt::WindowMaximized);
            dialog->close();
        });
        int painted = 0;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        // An A5 landscape layout; the callback must see Landscape, which shows that the layout
        // reaches the printer.
        const QPageLayout layout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10));
        ui.showPrintPreview(given, QString(), maximised, layout, [&](QPagedPaintDevice* printer) {
            ++painted;
            orientation = printer->pageLayout().orientation();
            QPainter p(printer);
            p.drawText(100, 100, QStringLiteral("商品盘点"));
        });
        QVERIFY(found);
        if (given.isEmpty())
            QVERIFY(!title.isEmpty());
        else
            QCOMPARE(title, given);
        QCOMPARE(wasMaximised, maximised);
        QCOMPARE(zoom, QPrintPreviewWidget::FitToWidth); // the page's width, not the whole page small
        // The preview may paint more than once, so this checks for at least one call.
        QVERIFY(painted >= 1);
        QCOMPARE(orientation, QPageLayout::Landscape);
    }

    // The page set-up window opened from the preview carries the set-up title the screen gave.
    void setupWindowTitle()
    {
        QWidget owner;
        WidgetUi ui(&owner);
        QString setupTitle;
        bool actionFound = false;
        ModalDriver::when(isPreview, [&](QWidget* preview) {
            QAction* pageSetup = nullptr;
            // Takes the last action whose text contains "setup", in any case. Without one the
            // preview is closed, and actionFound then fails the test.
            for (QAction* a : preview->findChildren<QAction*>()) {
                if (a->text().contains(QLatin1String("setup"), Qt::CaseInsensitive))
                    pageSetup = a;
            }
            if (!pageSetup) {
                preview->close();
                return;
            }
            actionFound = true;
            // Any window other than the preview is taken to be the page set-up window opened by
            // trigger below.
            ModalDriver::when([preview](QWidget* w) { return w != preview; },
                              [&, preview](QWidget* setup) {
                                  setupTitle = setup->windowTitle();
                                  setup->close();
                                  // Deferred with a zero timer so that the preview closes after
                                  // the set-up window's own modal loop has returned.
                                  QTimer::singleShot(0, preview, &QWidget::close);
                              });
            pageSetup->trigger();
        });
        const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10));
        // The second string is the title the page set-up window must carry.
        ui.showPrintPreview(QStringLiteral("商品类别打印"), QStringLiteral("商品类别打印设置"), true, layout,
                            [](QPagedPaintDevice* printer) {
                                QPainter p(printer);
                                p.drawText(100, 100, QStringLiteral("商品类别"));
                            });
        QVERIFY(actionFound);
        QCOMPARE(setupTitle, QStringLiteral("商品类别打印设置"));
    }
};

QTEST_MAIN(PrintPreviewTest)
#include "tst_printpreview.moc"
