// The program's tray icon.
#include "platform/ui/TrayIcon.h"

#include <QSystemTrayIcon>

namespace tv::ui {

TrayIcon::TrayIcon(QObject *owner) : QObject(owner) {}

TrayIcon::~TrayIcon() { remove(); }

bool TrayIcon::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool TrayIcon::add(const QIcon &icon, const QString &toolTip)
{
    if (!available())
        return false;
    // The icon object is made once and reused, so a repeated call only replaces the picture and
    // the tip and does not connect the signal a second time.
    if (!icon_) {
        icon_ = new QSystemTrayIcon(this);
        connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                emit leftClicked();
            else if (reason == QSystemTrayIcon::DoubleClick)
                emit doubleClicked();
        });
    }
    icon_->setIcon(icon);
    icon_->setToolTip(toolTip);
    icon_->show();
    return true;
}

void TrayIcon::remove()
{
    if (icon_) {
        icon_->hide();
        delete icon_;
        // Cleared so that a second call, such as the destructor's after an explicit remove(),
        // finds nothing to delete, and a later add() builds a new icon.
        icon_ = nullptr;
    }
}

bool TrayIcon::isShown() const { return icon_ && icon_->isVisible(); }

} // namespace tv::ui
