// Every box where a user types an amount or a quantity and leaves it for the
// save it belongs to, on the demo's data: a value the rule refuses ("1.234"
// reads two ways) is said, stays in the box as typed with the focus, and the
// save does not run, however often it is tried; the same box mended saves.
#include "tests/app/DemoWorld.h"
#include "tests/support/GuiKeys.h"

#include "core/Connections.h"
#include "grants/register/ui/frmGrantPlan.h"
#include "orders/entry/ui/frmTvorObj.h"
#include "platform/db/Connection.h"
#include "store/ui/frmREDORE.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using tv::test::userClick;
using tv::ui::UiCallKind;

namespace {

class TypedBoxes : public tv::test::DemoWorld {
protected:
    QString workValue(const QString &sql) const
    {
        return tv::db::Connection(tv::test::testConnectionString(work_)).scalar(sql).toString();
    }
    QString grantValue(const char *column, const QString &grant) const
    {
        return tv::db::Connection(tv::test::testConnectionString(tv::test::testGrantyDatabase()))
            .scalar(QStringLiteral("SELECT `%1` FROM GrantyPlan WHERE `_grant` = ?").arg(QLatin1String(column)), {grant})
            .toString();
    }

    std::unique_ptr<QWidget> openStore() const
    {
        auto w = std::make_unique<tv::store::ui::frmREDORE>();
        w->OpenFile = QStringLiteral("Chemikálie");
        w->OpenTable = QStringLiteral("Skl01122026080000");
        w->connectionString = tv::core::ConnStrDb();
        w->databaseName = work_;
        EXPECT_TRUE(w->load());
        tv::test::showActive(w.get());
        return w;
    }
    std::unique_ptr<QWidget> openGrants() const
    {
        auto w = std::make_unique<tv::grants::frmGrantPlan>();
        w->connectionString = tv::core::ConnStrGranty();
        EXPECT_TRUE(w->load());
        tv::test::showActive(w.get());
        return w;
    }
};

template <typename T>
T *named(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

} // namespace

TEST_F(TypedBoxes, ARefusedValueStaysTypedAndStopsItsSave)
{
    login(QStringLiteral("admin"));
    using Opened = std::unique_ptr<QWidget>;
    const QString aceton = QStringLiteral("SELECT %1 FROM Skl01122026080000 WHERE Nazev = 'Aceton p.a.'");
    qint64 order = 0; // the reserved row of the services order
    const auto openReceipt = [this] {
        Opened w = openStore();
        userClick(named<QPushButton>(w.get(), "cmdPrijem"));
        return w;
    };
    const struct Row {
        const char *name;                          // the window and the box
        std::function<Opened()> open;              // shown, with the box open to typing
        const char *box;                           // the box's objectName
        const char *save;                          // what the user clicks then: the save the box belongs to
        std::function<QString(QWidget *)> stored;  // what the save writes
        const char *mended;                        // stored after "2,5" typed and the same click
    } rows[] = {
        {"Sklad, příjem: kusů", openReceipt, "TypBal2", "cmdOk", [&](QWidget *) { return workValue(aceton.arg("KUS_PR")); }, "14.5"},
        {"Sklad: cena", [&] { return openStore(); }, "Text9", "cmdSave",
         [&](QWidget *) { return workValue(aceton.arg("CENA")); }, "2,50"},
        {"Plány grantů: poskytnuto", [&] { return openGrants(); }, "Text5", "cmdSave",
         [&](QWidget *w) { return grantValue("Poskytnute", named<QLineEdit>(w, "Text4")->text()); }, "2,50"},
        {"Plány grantů: částka", [&] { return openGrants(); }, "Text8", "cmdSave",
         [&](QWidget *w) { return grantValue("Castka1", named<QLineEdit>(w, "Text4")->text()); }, "2,50"},
        {"Objednávka služeb: cena",
         [&] {
             auto w = std::make_unique<tv::orders::ui::frmTvorObj>();
             w->setTypObjedn(5);
             EXPECT_TRUE(w->load());
             tv::test::showActive(w.get());
             order = w->nom();
             return Opened(std::move(w));
         },
         "txtCena", "txtPozn",
         [&](QWidget *) { return workValue(QStringLiteral("SELECT Poc10 FROM ArchObj WHERE nom = %1").arg(order)); },
         "2,50"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Opened w = r.open();
        ASSERT_TRUE(w);
        auto *box = named<QLineEdit>(w.get(), r.box);
        auto *save = named<QWidget>(w.get(), r.save);
        ASSERT_TRUE(box && save);
        const QString before = r.stored(w.get());
        userClick(box);
        box->selectAll();
        tv::test::typeText(box, QStringLiteral("1.234"));
        // Tried twice: each time said, nothing written, the typed text kept.
        for (int attempt = 0; attempt < 2; ++attempt) {
            ui_.clear();
            userClick(save);
            const auto said = ui_.callsOf(UiCallKind::MsgBox);
            ASSERT_EQ(said.size(), 1) << attempt;
            EXPECT_TRUE(said[0].prompt.contains(QStringLiteral("1 234 nebo 1,234"))) << said[0].prompt.toStdString();
            EXPECT_EQ(box->text(), QStringLiteral("1.234"));
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(r.stored(w.get()), before);
        }
        // Mended, the same click saves.
        ui_.clear();
        box->selectAll();
        tv::test::typeText(box, QStringLiteral("2,5"));
        userClick(save);
        for (const tv::ui::UiCall &c : ui_.callsOf(UiCallKind::MsgBox))
            ADD_FAILURE() << c.prompt.toStdString();
        EXPECT_EQ(r.stored(w.get()), QString::fromUtf8(r.mended));
    }
}

// The packages box of a receipt shows a decimal point as the comma as it is
// typed: "1.5" reads 1,5 (1,50 once left); the blanks of the number go as
// they are typed, and leaving the box groups its thousands again.
TEST_F(TypedBoxes, ReceiptPackagesTakeThePointAsTheCommaAsTyped)
{
    login(QStringLiteral("admin"));
    const std::unique_ptr<QWidget> w = openStore();
    userClick(named<QPushButton>(w.get(), "cmdPrijem"));
    auto *packages = named<QLineEdit>(w.get(), "TypBal1");
    ASSERT_EQ(QApplication::focusWidget(), packages);
    const struct {
        const char *typed, *shown, *left;
    } rows[] = {{"1.5", "1,5", "1,50"}, {"1 234", "1234", "1 234,00"}, {"2", "2", "2,00"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.typed);
        userClick(packages);
        packages->selectAll();
        tv::test::typeText(packages, QString::fromUtf8(r.typed));
        EXPECT_EQ(packages->text(), QString::fromUtf8(r.shown));
        tv::test::pressKey(packages, Qt::Key_Tab);
        EXPECT_EQ(packages->text(), QString::fromUtf8(r.left));
        EXPECT_EQ(QApplication::focusWidget(), named<QLineEdit>(w.get(), "TypBal2"));
    }
}
