// "Revize importného souboru": the period and the file of a postings file
// check, handed to the progress window, which runs the check on OK and shows
// the error list. The window stays open for further checks.
#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace tv::ui {
class FieldValidation;
}

namespace tv::import {

class frmProgressBuildTree;

class frmRevize : public QWidget {
    Q_OBJECT
public:
    explicit frmRevize(QWidget *parent = nullptr);

    // The grants database of the check; ConnStrGranty() unless set.
    QString connectionString;

    // Shows the progress window of a check modally; exec() unless set (tests).
    static std::function<void(frmProgressBuildTree &window)> runProgressWindow;

    QLineEdit *datDatumOd() const { return datDatumOd_; }
    QLineEdit *datDatumDo() const { return datDatumDo_; }
    QPushButton *button(const QString &name) const;

    void cmdKalendar_Click(int index);
    void cmdControl_Click();

private:
    bool checkDateBox(QLineEdit *box);

    QLineEdit *datDatumOd_ = nullptr;
    QLineEdit *datDatumDo_ = nullptr;
    ui::FieldValidation *validation_ = nullptr;
};

} // namespace tv::import
