/*
 * Collects a period and a postings file and starts their check in frmProgressBuildTree. Each date
 * box is checked by checkDateBox through validation_, which also writes a good date to the
 * settings file; the calendar buttons fill the same boxes through cmdKalendar_Click.
 * cmdControl_Click tests both dates again, asks for the file and a confirmation, then hands
 * everything to the progress window through its public fields. Nothing of the check itself runs
 * here.
 */
#include "import/ui/frmRevize.h"

#include "core/Settings.h"
#include "import/PostingsStore.h"
#include "import/ui/ImportWindowHelpers.h"
#include "import/ui/frmImportPohyb.h"
#include "import/ui/frmProgressBuildTree.h"
#include "platform/ProfileFile.h"
#include "platform/db/DateText.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/UiService.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace tv::import {

std::function<void(frmProgressBuildTree &)> frmRevize::runProgressWindow;


frmRevize::frmRevize(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRevize"));
    setWindowTitle(QStringLiteral("Revize importného souboru"));
    auto *lay = new QGridLayout(this);
    auto *period = new QGroupBox(QStringLiteral("Kontrolovat položky v termínu :"), this);
    auto *pl = new QGridLayout(period);
    datDatumOd_ = new QLineEdit(period);
    datDatumOd_->setObjectName(QStringLiteral("datDatumOd"));
    datDatumDo_ = new QLineEdit(period);
    datDatumDo_->setObjectName(QStringLiteral("datDatumDo"));
    auto *cal0 = newButton(period, QStringLiteral("cmdKalendar(0)"), QString());
    auto *cal1 = newButton(period, QStringLiteral("cmdKalendar(1)"), QString());
    for (QPushButton *b : {cal0, cal1}) {
        b->setToolTip(QStringLiteral("Kalendář"));
        b->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    }
    pl->addWidget(new QLabel(QStringLiteral("Datum od"), period), 0, 0);
    pl->addWidget(datDatumOd_, 0, 1);
    pl->addWidget(cal0, 0, 2);
    pl->addWidget(new QLabel(QStringLiteral("do"), period), 0, 3);
    pl->addWidget(datDatumDo_, 0, 4);
    pl->addWidget(cal1, 0, 5);
    lay->addWidget(period, 0, 0, 1, 2);
    auto *control = newButton(this, QStringLiteral("cmdControl"), QStringLiteral("Načíst soubor"));
    auto *cancel = newButton(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    lay->addWidget(control, 1, 0);
    lay->addWidget(cancel, 1, 1);

    connect(cal0, &QPushButton::clicked, this, [this] { cmdKalendar_Click(0); });
    connect(cal1, &QPushButton::clicked, this, [this] { cmdKalendar_Click(1); });
    connect(control, &QPushButton::clicked, this, &frmRevize::cmdControl_Click);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    validation_ = new ui::FieldValidation(this);
    validation_->setValidator(datDatumOd_, [this] { return checkDateBox(datDatumOd_); });
    validation_->setValidator(datDatumDo_, [this] { return checkDateBox(datDatumDo_); });
    // The calendar and Cancel buttons must work while a box holds a bad date: with validation on,
    // the message would come up before the user could pick a date or leave.
    for (QPushButton *b : {cal0, cal1, cancel})
        validation_->setCausesValidation(b, false);

    datDatumOd_->setText(core::GetDatumOd());
    datDatumDo_->setText(core::GetDatumDo());
    tv::ui::plainTextLabels(this);
}

QPushButton *frmRevize::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

// A valid date is written as "DD.MM.YYYY" and stored in the settings file.
bool frmRevize::checkDateBox(QLineEdit *box)
{
    const auto d = boxDate(box);
    if (!d) {
        ui::MsgBoxPos(badDateMessage());
        return false;
    }
    // The box is rewritten first, so the file gets the normalised text rather than what was typed.
    // A failed write only shows its message; the date is still good for this window, so the result
    // stays true.
    box->setText(db::dateToText(*d));
    QString error;
    if (!settings::settingsFile().write(QStringLiteral("FORMULAR"),
                                        box == datDatumOd_ ? QStringLiteral("Datum od") : QStringLiteral("Datum do"),
                                        box->text(), &error))
        ui::MsgBoxPos(error, ui::mb::Exclamation);
    return true;
}

// A valid date in the box becomes the preset as DD.MM.YYYY; otherwise the raw text does. The
// answer 00:00:00 counts as no choice, and the same value stands in when no picker is set. The
// preset then goes back into the box: a valid date ends up normalised and bad text stays as it
// was.
void frmRevize::cmdKalendar_Click(int index)
{
    QLineEdit *box = index == 0 ? datDatumOd_ : datDatumDo_;
    const auto d = boxDate(box);
    const QString preset = d ? db::dateToText(*d) : box->text();
    const QString chosen = frmImportPohyb::datePicker ? frmImportPohyb::datePicker(preset)
                                                      : QStringLiteral("00:00:00");
    box->setText(chosen == QLatin1String("00:00:00") ? preset : chosen);
}

void frmRevize::cmdControl_Click()
{
    // Tested again because a box may not have been through its validator, for example with the
    // start values set in the constructor. The focus goes to the first box whichever of the two is
    // wrong.
    if (!boxDate(datDatumOd_) || !boxDate(datDatumDo_)) {
        ui::MsgBoxPos(badDateMessage());
        datDatumOd_->setFocus();
        return;
    }
    const QString start = settings::userStore()
                              .value(QStringLiteral("Ver 2.4.1"), QStringLiteral("LastDir"))
                              .value_or(QString())
                              .trimmed();
    const QString name =
        ui::service().openFileDialog({QString(), QStringLiteral("*.txt|*.txt"), start, QString()}).value_or(QString());
    if (name.isEmpty())
        return;
    // Stored before the question, so the choice is remembered even when the user declines the
    // check.
    storeLastDir(name);
    if (ui::MsgBox(QStringLiteral("Přejéte sí provest kontrolu vstupneho souboru na přítomnost chybneho nebo "
                                  "neexistujícího účtů ?"),
                   ui::mb::OKCancel | ui::mb::Question, QStringLiteral("Info"))
        != ui::vb::OK)
        return;
    frmProgressBuildTree progress(this);
    progress.connectionString = connectionString;
    // TypAkce 3 makes the window run fileCheck directly, without the import rights, the guard or a
    // transaction. TypPicture 3 only picks the icon.
    progress.TypAkce = 3;
    progress.TypPicture = 3;
    progress.setWindowTitle(QStringLiteral("Error counts control"));
    progress.LineData = name + u'~' + datDatumOd_->text() + u'~' + datDatumDo_->text();
    progress.CheckFile = name;
    progress.CheckDateFrom = datDatumOd_->text();
    progress.CheckDateTo = datDatumDo_->text();
    if (runProgressWindow)
        runProgressWindow(progress);
    else
        progress.exec();
}

} // namespace tv::import
