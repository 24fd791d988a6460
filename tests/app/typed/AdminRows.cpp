// The settings window's letterhead and the user administration, on the
// demo's system database. Both are modal over the main window: the main
// window's roads are not open to them.
#include "tests/app/typed/TypedWindow.h"

#include "admin/ui/frmLoginUser.h"
#include "admin/ui/frmSYS.h"
#include "platform/ProfileFile.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/UiService.h"
#include "tests/support/GuiKeys.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tv::test::typed {
namespace {

QWidget *openSettings(World &)
{
    auto *w = new admin::ui::frmSYS;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->folderPicker = [](QWidget *) { return QString(); };
    EXPECT_TRUE(w->load());
    showActive(w);
    return w;
}

// A column of the Czech letterhead row.
std::function<QString(World &)> letterhead(const char *column)
{
    return [column](World &world) {
        return world.value(world.sys, QStringLiteral("SELECT `%1` FROM sys_nastaveni WHERE id = 1")
                                          .arg(QString::fromUtf8(column)));
    };
}

Box field(int index, const char *typed, const char *column)
{
    return {QStringLiteral("txtFields(%1)").arg(index), QString::fromUtf8(typed), letterhead(column),
            QString::fromUtf8(typed)};
}

const Add settings{{
    .name = QStringLiteral("Nastavení programu: hlavička"),
    .sysTables = {QStringLiteral("sys_nastaveni")},
    .open = openSettings,
    .prepare = {},
    // Each letterhead field is written as it is left.
    .boxes =
        {
            field(0, "Ústav lékařské chemie", "Firma"),
            field(1, "Hněvotínská 976/3", "Adresa"),
            field(2, "779 00", "PSC"),
            field(3, "Olomouc", "Mesto"),
            field(4, "61989592", "ICO"),
            field(5, "CZ61989592", "DIC"),
            field(6, "123456789/0800", "Cislo uctu"),
            field(8, "2000145399/2010", "Cislo uctu_2"),
            field(7, "Česká spořitelna", "Nazev banky"),
        },
    .enterMoves = {},
    .commit = {},
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose},
    .roadBox = 0,
    .roadStored = letterhead("Firma"),
    .roadSaved = QStringLiteral("Ústav lékařské chemie"),
    .closeButton = QStringLiteral("cmdOk(1)"),
}};

// A print parameter of the admin, as stored.
std::function<QString(World &)> printParam(int number)
{
    return [number](World &world) {
        return world.value(world.sys,
                           QStringLiteral("SELECT param_%1 FROM sys_users_print WHERE login = 'admin'").arg(number));
    };
}

// The print parameters are written by "Uložit" only: a road out with one
// typed asks first.
const Add printParameters{{
    .name = QStringLiteral("Nastavení programu: parametry tisků"),
    .sysTables = {QStringLiteral("sys_nastaveni"), QStringLiteral("sys_users_print")},
    .open = openSettings,
    .prepare = {},
    .boxes =
        {
            {QStringLiteral("Text(10)"), QStringLiteral("3"), printParam(1), QStringLiteral("3")},
            {QStringLiteral("Text(14)"), QStringLiteral("30"), printParam(2), QStringLiteral("30")},
            {QStringLiteral("Text(7)"), QStringLiteral("2"), printParam(3), QStringLiteral("2")},
            {QStringLiteral("Text(12)"), QStringLiteral("5"), printParam(4), QStringLiteral("5")},
        },
    .enterMoves = {},
    .commit = [](QWidget *w) { userClick(w->findChild<QWidget *>(QStringLiteral("cmdOk(0)"))); },
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose},
    .roadBox = 1,
    .roadStored = printParam(2),
    .roadSaved = QStringLiteral("30"),
    .closeButton = QStringLiteral("cmdOk(1)"),
    .asksOnRoad = true,
}};

// A value of the user's settings file as the file holds it ("" when
// missing): the line "key=value" of its section, one pair of enclosing
// quotes taken off.
std::function<QString(World &)> userSetting(const char *section, const char *key)
{
    return [section, key](World &) {
        QFile file(settings::userStore().path());
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        QString text = QString::fromUtf8(file.readAll());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        bool inSection = false;
        for (const QString &raw : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
            const QString line = raw.trimmed();
            if (line.startsWith(u'[')) {
                inSection = line.compare(QStringLiteral("[%1]").arg(QLatin1String(section)), Qt::CaseInsensitive) == 0;
                continue;
            }
            const qsizetype eq = line.indexOf(u'=');
            if (!inSection || eq < 0 || line.left(eq).trimmed().compare(QLatin1String(key), Qt::CaseInsensitive) != 0)
                continue;
            QString value = line.mid(eq + 1).trimmed();
            if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
                value = value.mid(1, value.size() - 2);
            return value;
        }
        return QString();
    };
}

// A folder typed by hand, not picked; it is there, as the letters written
// after the walks need it.
const char *const kOrdersFolder = "/tmp/Objednávky Tarvido 2026";

// The settings window on signature data and an orders folder of the day
// before: what a walk finds stored came from its typing.
QWidget *openSettingsOnYesterday(World &world)
{
    QDir().mkpath(QString::fromUtf8(kOrdersFolder));
    settings::ProfileFile store = settings::userStore();
    for (const char *key : {"VYRIZUJE", "TELEFON", "TELEFON-ENG", "EMAIL", "LINKA", "SpravObj", "PrikObj"})
        EXPECT_TRUE(store.write(QStringLiteral("FORMULAR"), QLatin1String(key), {}));
    EXPECT_TRUE(store.write(QStringLiteral("NASTAVENI"), QStringLiteral("ZADANKY_SAVE"), QDir::tempPath()));
    return openSettings(world);
}

Box signature(const char *box, const char *typed, const char *key)
{
    return {QString::fromUtf8(box), QString::fromUtf8(typed), userSetting("FORMULAR", key), QString::fromUtf8(typed)};
}

// The signature data go to the user's settings file by "Uložit" only: a
// road out with one typed asks first. The pick lists beside the person
// fields are passed with Tab, as the user passes them.
const Add signatureData{{
    .name = QStringLiteral("Nastavení programu: podpisové údaje"),
    .open = openSettingsOnYesterday,
    .prepare = {},
    .boxes =
        {
            signature("txtPrikaz", "prof. MUDr. Jiří Šťastný", "PrikObj"),
            {QStringLiteral("Combo3"), {}, {}, {}},
            signature("txtSprav", "Ing. Věra Dvořáková", "SpravObj"),
            {QStringLiteral("Combo4"), {}, {}, {}},
            signature("Text(5)", "Mgr. Petra Malá", "VYRIZUJE"),
            {QStringLiteral("Combo1"), {}, {}, {}},
            signature("Text(4)", "+420 585 632 101", "TELEFON"),
            signature("Text(6)", "1234", "LINKA"),
            signature("txtEmail", "petra.mala@upol.cz", "EMAIL"),
        },
    .enterMoves = {},
    .commit = [](QWidget *w) { userClick(w->findChild<QWidget *>(QStringLiteral("cmdOk(0)"))); },
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose},
    .roadBox = 6, // the phone
    .roadStored = userSetting("FORMULAR", "TELEFON"),
    .roadSaved = QStringLiteral("+420 585 632 101"),
    .closeButton = QStringLiteral("cmdOk(1)"),
    .asksOnRoad = true,
}};

const Add ordersFolder{{
    .name = QStringLiteral("Nastavení programu: adresář objednávek"),
    .open = openSettingsOnYesterday,
    .prepare = {},
    .boxes = {{QStringLiteral("Text(23)"), QString::fromUtf8(kOrdersFolder), userSetting("NASTAVENI", "ZADANKY_SAVE"),
               QString::fromUtf8(kOrdersFolder)}},
    .enterMoves = {},
    .commit = [](QWidget *w) { userClick(w->findChild<QWidget *>(QStringLiteral("cmdOk(0)"))); },
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose},
    .roadBox = 0,
    .roadStored = userSetting("NASTAVENI", "ZADANKY_SAVE"),
    .roadSaved = QString::fromUtf8(kOrdersFolder),
    .closeButton = QStringLiteral("cmdOk(1)"),
    .asksOnRoad = true,
}};

QWidget *openUsers(World &world)
{
    auto *w = new admin::ui::frmLoginUser;
    w->setAttribute(Qt::WA_DeleteOnClose);
    EXPECT_TRUE(w->load());
    showActive(w);
    world.record = w->findChild<QLineEdit *>(QStringLiteral("txtIDPac"))->text().toLongLong();
    return w;
}

std::function<QString(World &)> user(const char *column)
{
    return [column](World &world) {
        return world.value(world.sys, QStringLiteral("SELECT `%1` FROM sys_users WHERE _key = %2")
                                          .arg(QLatin1String(column))
                                          .arg(world.record));
    };
}

// The other user: the first row of the list (the reader; the admin is last).
std::function<QString(World &)> firstRowTitle()
{
    return [](World &world) {
        return world.value(world.sys, QStringLiteral("SELECT titul FROM sys_users ORDER BY typ, jmeno LIMIT 1"));
    };
}

void chooseFirstRow(QWidget *w)
{
    QTableWidget *table = static_cast<admin::ui::frmLoginUser *>(w)->grid().table();
    QTableWidgetItem *cell = table->item(0, 2); // the grid's row 1, under its header
    ASSERT_NE(cell, nullptr);
    table->scrollToItem(cell);
    const QPoint at = table->viewport()->mapTo(w->window(), table->visualItemRect(cell).center());
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, at);
}

// "Uložit" says it saved; nothing else may be said.
void saveUser(QWidget *w)
{
    auto &ui = static_cast<tv::ui::RecordingUiService &>(tv::ui::service());
    userClick(w->findChild<QWidget *>(QStringLiteral("cmdSave")));
    const QList<tv::ui::UiCall> said = ui.callsOf(tv::ui::UiCallKind::MsgBoxPos);
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].prompt, QStringLiteral("Akce byla úspěšně provedena..."));
    ui.clear();
}

const Add users{{
    .name = QStringLiteral("Uživatelé"),
    .sysTables = {QStringLiteral("sys_users")},
    .open = openUsers,
    .prepare = {},
    .boxes =
        {
            {QStringLiteral("txtPrijmeni"), QStringLiteral("Černá"), user("prijmeni"), QStringLiteral("Černá")},
            {QStringLiteral("txtJmeno"), QStringLiteral("Žofie"), user("jmeno"), QStringLiteral("Žofie")},
            {QStringLiteral("txtTitul"), QStringLiteral("MUDr."), user("titul"), QStringLiteral("MUDr.")},
            {QStringLiteral("txtUser"), QStringLiteral("cerna.z"), user("login"), QStringLiteral("cerna.z")},
            // Stored only as its hash.
            {QStringLiteral("txtHeslo"), QStringLiteral("Jaro-2026"), {}, {}},
        },
    .enterMoves = {},
    .commit = saveUser,
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::OtherRow},
    .roadBox = 2, // the title
    .roadStored = user("titul"),
    .roadSaved = QStringLiteral("MUDr."),
    .closeButton = QStringLiteral("cmdClose"),
    .chooseOtherRow = chooseFirstRow,
    .commitOnOtherRow = {},
    .roadRowAfterOtherRow = QStringLiteral("MUDr."),
    .otherRowStored = firstRowTitle(),
    .otherRowAfter = {}, // the reader has no title
    .asksOnRoad = true,
}};

} // namespace
} // namespace tv::test::typed
