// The program's one tray icon. Where the platform has no system tray,
// every call does nothing and isShown() stays false.
#pragma once

#include <QIcon>
#include <QObject>

class QSystemTrayIcon;

namespace tv::ui {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject *owner = nullptr);
    ~TrayIcon() override;

    // Adds (or updates) the icon; false when there is no tray.
    bool add(const QIcon &icon, const QString &toolTip);
    void remove();
    bool isShown() const;
    static bool available();

signals:
    // The left button pressed on the icon (the program restores its window).
    void leftClicked();
    void doubleClicked();

private:
    QSystemTrayIcon *icon_ = nullptr;
};

} // namespace tv::ui
