/*
 * Shows the splash picture in a frameless 600 by 440 box, with the version line and the database
 * text centred over it, and closes on any mouse press or on Return, Enter, Space or Escape. Both
 * labels let mouse events pass through, so a press anywhere reaches mousePressEvent. Other keys
 * get QDialog's usual handling.
 */
#include "core/ui/AboutDialog.h"

#include "core/MainMenu.h"
#include "core/ui/SplashScreen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Tabout_form"));
    setWindowTitle(QStringLiteral("超市收银系统"));
    setFixedSize(600, 440);

    auto* version = new QLabel(QStringLiteral("版本：翠湖超市收银软件1.0"), this);
    version->setObjectName(QStringLiteral("Label1"));
    QFont f = version->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    version->setFont(f);
    version->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    version->adjustSize();
    // Centred across the width at height 250; a label 200 wide sits at x = (600 - 200) / 2 = 200.
    version->move((width() - version->width()) / 2, 250);
    // Clicks on the label close the box as well.
    version->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* database = new QLabel(MainMenu::databasePanelText(), this);
    database->setObjectName(QStringLiteral("database"));
    database->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    database->setAttribute(Qt::WA_TransparentForMouseEvents);
    database->adjustSize();
    // Placed 12 pixels under the version label, so that label must already have its size from
    // adjustSize.
    database->move((width() - database->width()) / 2, 250 + version->height() + 12);
}

void AboutDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The picture fills the whole dialog behind the labels.
    SplashScreen::paintPicture(p, rect());
}

void AboutDialog::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Any button closes the box with Accepted.
    accept();
}

void AboutDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape:
        accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
