// The error list window "Error info": the entries of an import or a file
// check, one line each, the MD and DAL totals of a check, and a printout of
// the title and the entries. Callers add entries, set NazevSestavy and show
// it modally; closing it discards the entries and the totals. The entries
// stay in their files (ErrorEntries): the list (a LongListView, which keeps
// nothing per row) reads the rows it shows, the printout one entry after
// another.
#pragma once

#include "import/ErrorEntries.h"
#include "platform/ui/LongListView.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;

namespace tv::import {

class frmErrControl : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString NazevSestavy MEMBER NazevSestavy)
public:
    explicit frmErrControl(QWidget *parent = nullptr);

    // The title printed above the entries.
    QString NazevSestavy;

    // Appends entries to the list.
    void addEntries(const ErrorEntries &entries);
    void addEntries(const QStringList &entries);
    // Every entry (tests; short lists).
    QStringList entries() const;
    void setTotals(const QString &md, const QString &dal);

    ui::LongListView *ListBox() const { return list_; }
    QLabel *lblMD() const { return lblMD_; }
    QLabel *lblDal() const { return lblDal_; }
    QPushButton *cmdPrint() const { return cmdPrint_; }
    QPushButton *cmdClose() const { return cmdClose_; }

    // Shows the window modally; exec() unless set (tests).
    static std::function<void(frmErrControl &window)> runModal;

    // Shows title, entries and totals modally in a window of its own.
    static void showList(QWidget *parent, const QString &title, const ErrorEntries &entries,
                         const QString &md = {}, const QString &dal = {});

public slots:
    void cmdPrint_Click();
    void cmdClose_Click();

protected:
    void done(int r) override;

private:
    void clearAll();

    class Model;
    Model *model_ = nullptr;
    ui::LongListView *list_ = nullptr;
    QLabel *lblMD_ = nullptr;
    QLabel *lblDal_ = nullptr;
    QPushButton *cmdPrint_ = nullptr;
    QPushButton *cmdClose_ = nullptr;
};

} // namespace tv::import
