// The about window: product, version, rights notice; "Zavřít" or Escape
// closes it.
#pragma once

#include <QDialog>

namespace tv::core::commands::ui {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);
};

} // namespace tv::core::commands::ui
