/*
 * Lets the user choose a date, which travels in and out as text through one static value shared by
 * all instances. pick presets that value, runs the dialog and reads it back; showEvent loads it
 * into the calendar, month box and date box on each showing. Clicking a day or confirming writes
 * the value, and cancelling overwrites it with a marker text, so it is final only after the dialog
 * has closed.
 */
#include "core/commands/ui/frmKalendar.h"

#include "core/commands/ui/WindowRegistry.h"
#include "platform/ui/WindowHelpers.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace tv::core::commands::ui {
namespace {

QString &selDateStore()
{
    static QString s;
    return s;
}

} // namespace

QString frmKalendar::SelDate() { return selDateStore(); }
void frmKalendar::setSelDate(const QString &value) { selDateStore() = value; }

// Pads with zeros, so 5 March 2024 gives "05.03.2024", the form that loadDate can parse.
QString frmKalendar::dateText(const QDate &d)
{
    return QStringLiteral("%1.%2.%3")
        .arg(d.day(), 2, 10, QChar('0'))
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(d.year(), 4, 10, QChar('0'));
}

frmKalendar::frmKalendar(QWidget *parent)
    : QDialog(parent), calendar_(new QCalendarWidget(this)), combo_(new QComboBox(this)),
      text_(new QLineEdit(this)), close_(new QPushButton(QStringLiteral("&Ok"), this))
{
    setObjectName(QStringLiteral("frmKalendar"));
    setWindowTitle(QStringLiteral("Kalendář"));
    calendar_->setObjectName(QStringLiteral("Calendar1"));
    combo_->setObjectName(QStringLiteral("Combo1"));
    text_->setObjectName(QStringLiteral("Text1"));
    close_->setObjectName(QStringLiteral("cmdClose"));
    close_->setAutoDefault(false);

    QFont f = calendar_->font();
    f.setPointSize(9);
    calendar_->setFont(f);
    for (int m = 1; m <= 12; ++m)
        combo_->addItem(QString::number(m));
    // The month is shown as SelDate writes it ("03"), so the box takes text.
    combo_->setEditable(true);

    auto *row = new QHBoxLayout;
    row->addWidget(combo_);
    row->addWidget(text_);
    row->addWidget(close_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(calendar_);
    layout->addLayout(row);

    connect(calendar_, &QCalendarWidget::clicked, this, &frmKalendar::dayClicked);
    connect(calendar_, &QCalendarWidget::activated, this, &frmKalendar::acceptDate);
    // The month box follows the month shown.
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, [this](int, int month) {
        // Comparing numbers leaves a box showing "03" alone when the page is month 3.
        if (combo_->currentText().toInt() != month)
            combo_->setEditText(QString::number(month));
    });
    // activated reports only a user's choice, so the setEditText calls here do not come back as a
    // picked month.
    connect(combo_, &QComboBox::activated, this, &frmKalendar::monthPicked);
    connect(close_, &QPushButton::clicked, this, &frmKalendar::acceptDate);
}

QString frmKalendar::pick(const QString &preset, QWidget *parent)
{
    setSelDate(preset);
    QWidget *shared = sharedWindow(QStringLiteral("frmKalendar"));
    // Without a shared window a temporary dialog serves; the result outlives it because SelDate is
    // static.
    if (shared) {
        execModal(shared);
    } else {
        frmKalendar w(parent);
        w.exec();
    }
    return SelDate();
}

void frmKalendar::showEvent(QShowEvent *e)
{
    tv::ui::moveTwips(this, 100, 100);
    loadDate();
    QDialog::showEvent(e);
}

void frmKalendar::loadDate()
{
    const QString preset = SelDate();
    const QDate d = QDate::fromString(preset, QStringLiteral("dd.MM.yyyy"));
    // An empty, cancelled or unreadable preset shows today.
    if (preset.isEmpty() || preset == cancelledText() || !d.isValid()) {
        const QDate today = QDate::currentDate();
        calendar_->setSelectedDate(today);
        calendar_->setCurrentPage(today.year(), today.month());
        combo_->setEditText(QString::number(today.month()));
        text_->setText(dateText(today));
        return;
    }
    calendar_->setSelectedDate(d);
    calendar_->setCurrentPage(d.year(), d.month());
    // Section 1 is the middle part: "05.03.2024" gives "03".
    combo_->setEditText(preset.section(QChar('.'), 1, 1));
    text_->setText(preset);
}

void frmKalendar::dayClicked(const QDate &d)
{
    text_->setText(dateText(d));
    setSelDate(text_->text());
}

void frmKalendar::monthPicked(int index)
{
    const int month = index + 1;
    const QDate shown = calendar_->selectedDate();
    const int year = shown.isValid() ? shown.year() : QDate::currentDate().year();
    const int day = shown.isValid() ? shown.day() : 1;
    const QDate first(year, month, 1);
    // The day is cut to the month's length: from 31 January 2023, picking February gives 28
    // February. SelDate does not change yet; acceptDate takes the new selection from the calendar.
    const QDate d(year, month, qMin(day, first.daysInMonth()));
    calendar_->setSelectedDate(d);
    calendar_->setCurrentPage(year, month);
    text_->setText(dateText(d));
}

void frmKalendar::acceptDate()
{
    // The calendar's selection counts here, not what was typed into the text box.
    QDate d = calendar_->selectedDate();
    if (!d.isValid())
        d = QDate::currentDate();
    setSelDate(dateText(d));
    accept();
}

void frmKalendar::reject()
{
    // A clicked day is already in SelDate, so cancelling must replace it before the dialog closes.
    setSelDate(cancelledText());
    QDialog::reject();
}

} // namespace tv::core::commands::ui
