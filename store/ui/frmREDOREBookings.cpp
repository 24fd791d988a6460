// The store window's receipt boxes and issue panel.
#include "store/ui/frmREDORE.h"

#include "core/commands/ui/TypedAmountBox.h"
#include "platform/db/DataControl.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WindowFit.h"
#include "core/TypedNumber.h"
#include "platform/ui/UiService.h"
#include "store/Bookings.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>

namespace tv::store::ui {

namespace {
const QColor kOpen(0xF0, 0xF0, 0xF0);   // the system's menu colour
const QColor kClosed(0xB4, 0xB4, 0xB4); // the system's inactive border colour
} // namespace

void frmREDORE::cmdPrijem_Click()
{
    receiptKey_ = currentKey();
    if (receiptKey_ == 0)
        return;
    for (QLineEdit *b : {TypBal1, TypBal2}) {
        b->setText(QStringLiteral("0,00"));
        b->setReadOnly(false);
        setBoxBack(b, kOpen);
    }
    cmdOk->setEnabled(true);
    TypBal1->setFocus();
}

void frmREDORE::cmdOk_Click()
{
    completeReceipt();
    cmdOk->setEnabled(false);
}

void frmREDORE::completeReceipt()
{
    // A refused quantity is said and stays typed in its box; nothing is booked.
    for (QLineEdit *b : {TypBal1, TypBal2}) {
        if (!receiptQuantityRead(b)) {
            core::ui::focusRefused(b);
            return;
        }
    }
    // The receipt is booked to the item current now, the one on screen.
    const qint64 key = currentKey();
    if (key != 0) {
        try {
            const Booking booked = bookReceipt(connectionString, table_, key, TypBal1->text(), TypBal2->text());
            if (!booked.outcome.ok) {
                say(booked.outcome.message);
                return;
            }
            reloadItems(key);
        } catch (const db::DbError &e) {
            sayDbError(e);
            return;
        }
    }
    closeReceipt(false);
    grid_->view()->setFocus();
}

bool frmREDORE::receiptQuantityRead(QLineEdit *box)
{
    if (!checked([box] { return core::ui::checkTypedQuantity(box->text()); }))
        return false;
    showReceiptQuantity(box);
    return true;
}

void frmREDORE::showReceiptQuantity(QLineEdit *box)
{
    QString refusal;
    // Grouped with at least two decimals, every decimal typed kept: "1 234,50", "1,234".
    if (const std::optional<core::TypedNumber> q = core::typedQuantity(box->text(), refusal))
        box->setText(q->grouped());
}

void frmREDORE::closeReceipt(bool disableOk)
{
    receiptKey_ = 0;
    for (QLineEdit *b : {TypBal1, TypBal2}) {
        b->setReadOnly(true);
        b->setText(QStringLiteral("0,00"));
        setBoxBack(b, kClosed);
    }
    if (disableOk)
        cmdOk->setEnabled(false);
}

void frmREDORE::cmdVydej_Click()
{
    issueKey_ = currentKey();
    if (issueKey_ == 0)
        return;
    Frame5->show();
    // Laid out now: the window grows for the panel where the screen has the
    // room, and scrolls the panel into view where it has not.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    tv::ui::growForColumn(this, sideScroll_);
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    sideScroll_->ensureWidgetVisible(Frame5, 0, 0);
    // The raised border stands behind the panel.
    Command3->setGeometry(Frame5->geometry().adjusted(-4, -4, 4, 4));
    Command3->lower();
    Command3->show();
    txtNazevVydej->setText(cellText(ColNazev));
    txtKatalVydej->setText(cellText(ColKatal));
    txtMira->setText(cellText(ColMira));
    txtDatVyd->setText(today().toString(QStringLiteral("dd.MM.yyyy")));
    Text10->setText(QStringLiteral("0,00"));
    Text11->setText(QStringLiteral("0,00"));
    txtMnoz->setText(issueQuantityText(Text10->text(), Text11->text()));
    issueShown_ = issueBoxes();
    txtKomuVydej->setFocus();
}

QStringList frmREDORE::issueBoxes() const
{
    return {txtNazevVydej->text(), txtKatalVydej->text(), txtMira->text(), txtKomuVydej->text(), txtDatVyd->text()};
}

void frmREDORE::cmdSaveVydej_Click()
{
    if (issueKey_ == 0)
        return;
    // The quantities follow the one rule and are recorded as typed; a refused
    // one is said and the panel stays to mend it.
    for (QLineEdit *b : {Text10, Text11}) {
        if (!checked([b] { return core::ui::checkTypedQuantity(b->text()); })) {
            b->setFocus();
            return;
        }
    }
    txtMnoz->setText(issueQuantityText(Text10->text(), Text11->text()));
    const IssueInput issue{txtNazevVydej->text(), txtKatalVydej->text(), txtKomuVydej->text(), txtMira->text(),
                           txtDatVyd->text(),     Text10->text(),        Text11->text(),       table_};
    try {
        const Booking booked = bookIssue(connectionString, table_, issueKey_, issue);
        if (!booked.outcome.ok) {
            say(booked.outcome.message);
            return;
        }
        const qint64 key = issueKey_;
        hideIssuePanel();
        closeReceipt(true);
        reloadItems(key);
    } catch (const db::DbError &e) {
        sayDbError(e);
        return;
    }
    grid_->view()->setFocus();
}

void frmREDORE::Command4_Click()
{
    hideIssuePanel();
    grid_->view()->setFocus();
}

void frmREDORE::followIssue()
{
    if (issueKey_ == 0 || Frame5->isHidden())
        return;
    issueKey_ = currentKey();
    if (issueKey_ == 0) {
        hideIssuePanel();
        return;
    }
    txtNazevVydej->setText(cellText(ColNazev));
    txtKatalVydej->setText(cellText(ColKatal));
    txtMira->setText(cellText(ColMira));
    // The item boxes as filled for the row; the recipient and the date stay.
    const QStringList now = issueBoxes();
    for (int i = 0; i < 3 && i < issueShown_.size(); ++i)
        issueShown_[i] = now.value(i);
}

bool frmREDORE::settleBookings()
{
    const auto typed = [](QLineEdit *a, QLineEdit *b) {
        QString refusal;
        for (QLineEdit *box : {a, b}) {
            const std::optional<core::TypedNumber> q = core::typedQuantity(box->text(), refusal);
            if (!q || q->whole != u"0" || q->decimals.count(QLatin1Char('0')) != q->decimals.size())
                return true;
        }
        return false;
    };
    // Asked once per open booking; "Ano" books it, and a booking that is
    // refused or fails keeps it open (said) and the window with it.
    const auto settle = [this](const QString &question, qint64 &openKey, void (frmREDORE::*book)()) {
        const int answer = askYesNoCancel(question);
        if (answer == tv::ui::vb::Cancel)
            return false;
        if (answer == tv::ui::vb::Yes)
            (this->*book)();
        return answer != tv::ui::vb::Yes || openKey == 0;
    };
    if (receiptKey_ != 0 && typed(TypBal1, TypBal2)
        && !settle(QStringLiteral("Příjem není uložen. Uložit ho?"), receiptKey_, &frmREDORE::completeReceipt))
        return false;
    if (issueKey_ != 0 && Frame5->isVisible() && (typed(Text10, Text11) || issueBoxes() != issueShown_)
        && !settle(QStringLiteral("Výdej není uložen. Uložit ho?"), issueKey_, &frmREDORE::cmdSaveVydej_Click))
        return false;
    return true;
}

void frmREDORE::hideIssuePanel()
{
    Frame5->hide();
    Command3->hide();
    issueKey_ = 0;
}

} // namespace tv::store::ui
