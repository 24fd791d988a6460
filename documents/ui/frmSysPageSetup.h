// The page-setup dialog: page header, page footer and the four margins in
// whole millimetres, with a preview of the printed area. It works on
// PageSetupValues and, on "Ok", has PageSetupObj write them back.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tv::documents::ui {

class frmSysPageSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmSysPageSetup(QWidget *parent = nullptr);

    // What the page-setup buttons do: SetPagesSetup on PageSetupObj, then
    // the dialog modally.
    static void showPageSetup(QWidget *parent);

    QLineEdit *box(const char *name) const;
    QLabel *pagePicture() const { return imgSmall_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadValues();
    void updatePreview();
    void validate(QLineEdit *box);
    void okClicked();

    QLineEdit *header_;
    QLineEdit *footer_;
    QLineEdit *left_;
    QLineEdit *right_;
    QLineEdit *top_;
    QLineEdit *bottom_;
    QLabel *imgSmall_;
};

} // namespace tv::documents::ui
