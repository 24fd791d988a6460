// The date picker. Callers set SelDate ("DD.MM.YYYY" or "" for today),
// show the window modally and read SelDate afterwards: the chosen date, or
// "00:00:00" when the user cancelled (Escape, the close box). SelDate
// belongs to the one shared window and survives its closing.
#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tv::core::commands::ui {

class frmKalendar : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString SelDate READ SelDate WRITE setSelDate)
public:
    explicit frmKalendar(QWidget *parent = nullptr);

    static QString SelDate();
    static void setSelDate(const QString &value);

    // The text "cancelled".
    static QString cancelledText() { return QStringLiteral("00:00:00"); }
    // "DD.MM.YYYY".
    static QString dateText(const QDate &d);

    // Shows the shared window modally (the caller's protocol in one call):
    // presets SelDate, shows, returns SelDate.
    static QString pick(const QString &preset, QWidget *parent = nullptr);

    QCalendarWidget *calendar() const { return calendar_; }
    QComboBox *monthBox() const { return combo_; }
    QLineEdit *dateBox() const { return text_; }
    QPushButton *okButton() const { return close_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void loadDate();
    void dayClicked(const QDate &d);
    void monthPicked(int index);
    void acceptDate();

    QCalendarWidget *calendar_;
    QComboBox *combo_;
    QLineEdit *text_;
    QPushButton *close_;
};

} // namespace tv::core::commands::ui
