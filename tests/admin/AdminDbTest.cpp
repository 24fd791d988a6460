// Settings and user administration against the private server: users and
// their rights, cost centres, footers and the bitmap pair, the letterhead,
// the handling-person look-up, the settings save list and contact passwords.
#include "AdminTestDb.h"

#include "admin/CentreStore.h"
#include "admin/ContactStore.h"
#include "admin/FooterBitmaps.h"
#include "admin/FooterStore.h"
#include "admin/OrganisationData.h"
#include "admin/PcSettings.h"
#include "admin/UserStore.h"
#include "core/TextHelpers.h"
#include "core/commands/CommandTable.h"
#include "core/commands/UserRights.h"
#include "documents/FooterFiles.h"
#include "pdf/BmpReader.h"
#include "platform/PasswordHash.h"
#include "platform/Paths.h"
#include "platform/SecretBox.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QMap>
#include <QImage>
#include <QTemporaryDir>

using namespace tv::admin;

namespace {

// The tests count on the rows the base fixture starts with: three users, admin of type 2, novak of
// type 1 and novak2 of type 0. Expected counts such as 3 come from there.
class AdminDb : public AdminTestDb {};

// Makes the edit a window would send if nothing had been typed. The password, typeChanged and
// shown are left at their defaults, so a test that needs them sets them itself.
UserEdit editOf(const UserRow &u)
{
    UserEdit e;
    e.key = u.key;
    e.prijmeni = u.prijmeni;
    e.jmeno = u.jmeno;
    e.titul = u.titul;
    e.login = u.login;
    e.typ = u.typ;
    e.filtrGrant = u.filtrGrant;
    return e;
}


} // namespace

TEST_F(AdminDb, AdministratorSeesAllByTypeOthersOnlyTheirOwnRow)
{
    // A viewer is a user type with the key of the user's row. As the last argument of loadUsers, 0
    // lists every type, 1 leaves only novak, and 3 matches nobody.
    const Viewer admin{2, key("admin")};
    EXPECT_EQ(loadUsers(conn(), admin, 0).size(), 3);
    const QList<UserRow> pharmacy = loadUsers(conn(), admin, 1);
    ASSERT_EQ(pharmacy.size(), 1);
    EXPECT_EQ(pharmacy[0].login, "novak");
    EXPECT_TRUE(loadUsers(conn(), admin, 3).isEmpty());

    // Two users of the same names: each sees only the own row.
    const QList<UserRow> own = loadUsers(conn(), Viewer{0, key("novak2")}, 0);
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own[0].login, "novak2");
}

TEST_F(AdminDb, TypeZeroStaysZeroAndPasswordsAreHashed)
{
    const Viewer admin{2, key("admin")};
    UserRow zero;
    for (const UserRow &u : loadUsers(conn(), admin, 0))
        if (u.login == "novak2")
            zero = u;
    UserEdit e = editOf(zero);
    // The box has no entry for type 0 and shows 6 instead. Because typeChanged stays false, the 6
    // must not reach the table, or a mere password change would alter the user's type.
    e.typ = 6; // what the box shows for type 0
    // The accent and the quotes show that the password passes through the statement and the
    // hashing unaltered.
    e.password = "Tajné 'heslo'";
    ASSERT_EQ(SaveUser(conn(), e, admin).result, UserSaveResult::Saved);
    EXPECT_EQ(count("SELECT typ FROM sys_users WHERE login = 'novak2'"), 0) << "type not touched";
    // Kept for comparison after the next save, which must leave this very text in place.
    const QString stored = text("SELECT password FROM sys_users WHERE login = 'novak2'");
    EXPECT_TRUE(tv::password::verify(stored, "Tajné 'heslo'"));
    // An empty password box keeps the hash; a changed type is written.
    e.password.clear();
    e.typeChanged = true;
    e.typ = 5;
    ASSERT_EQ(SaveUser(conn(), e, admin).result, UserSaveResult::Saved);
    EXPECT_EQ(text("SELECT password FROM sys_users WHERE login = 'novak2'"), stored);
    EXPECT_EQ(count("SELECT typ FROM sys_users WHERE login = 'novak2'"), 5);
}

TEST_F(AdminDb, ForgedSaveOfANonAdministratorChangesOnlyOwnTitleAndPassword)
{
    const Viewer user{1, key("novak")};
    // Fills in every field a plain user may not change, together with the two he may. The save
    // still succeeds: the forbidden fields are dropped and do not cause a refusal.
    UserEdit e;
    e.key = key("novak");
    e.titul = "Ing.";
    e.password = "nove";
    e.login = "admin2";
    e.jmeno = "X";
    e.prijmeni = "Y";
    e.typ = 2;
    e.typeChanged = true;
    e.filtrGrant = "0";
    ASSERT_EQ(SaveUser(conn(), e, user).result, UserSaveResult::Saved);
    // One string checks all the columns at once. Login, names, type 1 and filter 12 are as before,
    // and only the title at the end is new.
    EXPECT_EQ(text("SELECT CONCAT(login, '|', jmeno, '|', prijmeni, '|', typ, '|', filtr_grant, '|', titul) "
                   "FROM sys_users WHERE `_key` = ?", {e.key}),
              "novak|Petr|Novák|1|12|Ing.");
    EXPECT_TRUE(tv::password::verify(text("SELECT password FROM sys_users WHERE login = 'novak'"), "nove"));
    // The namesake's row cannot be written.
    e.key = key("novak2");
    EXPECT_EQ(SaveUser(conn(), e, user).result, UserSaveResult::Refused);
    EXPECT_EQ(text("SELECT titul FROM sys_users WHERE login = 'novak2'"), "");
    EXPECT_EQ(addUser(conn(), user).result, UserSaveResult::Refused);
    EXPECT_EQ(deleteUser(conn(), key("novak2"), user).result, UserSaveResult::Refused);
    // Still three rows, so neither the refused add nor the refused delete left a trace.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_users"), 3);
}

TEST_F(AdminDb, LastAdministratorDuplicateLoginAndNewUsers)
{
    const Viewer admin{2, key("admin")};
    // admin is the only user of type 2 here, so deleting him is refused, and so is the change to
    // type 1 below. Either would leave nobody to manage the users.
    EXPECT_EQ(deleteUser(conn(), key("admin"), admin).message, lastAdministratorMessage());
    UserEdit e;
    e.key = key("admin");
    e.login = "admin";
    e.typ = 1;
    e.typeChanged = true;
    EXPECT_EQ(SaveUser(conn(), e, admin).result, UserSaveResult::Refused);
    EXPECT_EQ(count("SELECT typ FROM sys_users WHERE login = 'admin'"), 2);

    // With the type left alone, the login already held by novak is the only reason left for a
    // refusal.
    e.typeChanged = false;
    e.login = "novak";
    const UserOutcome dup = SaveUser(conn(), e, admin);
    EXPECT_EQ(dup.message, loginInUseMessage("novak"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_users WHERE login = 'novak'"), 1);

    // Key 0 stands for no row and gives NothingSaved; 9999 is a key without a row and gives Gone.
    // The edit still carries the login novak, so both results also show that the missing row is
    // reported ahead of the duplicate login.
    e.key = 0;
    EXPECT_EQ(SaveUser(conn(), e, admin).result, UserSaveResult::NothingSaved);
    e.key = 9999;
    const UserOutcome gone = SaveUser(conn(), e, admin);
    EXPECT_EQ(gone.result, UserSaveResult::Gone);
    EXPECT_EQ(gone.message, "Uživatel již v seznamu není.");

    // Receives the key of the new row, which is the way to find it, as the user starts with an
    // empty first name. The cost centre is already filled in with P001.
    qint64 added = 0;
    ASSERT_EQ(addUser(conn(), admin, &added).result, UserSaveResult::Saved);
    EXPECT_EQ(text("SELECT code_stredisko FROM sys_users WHERE `_key` = ?", {added}), "P001");
    EXPECT_EQ(text("SELECT jmeno FROM sys_users WHERE `_key` = ?", {added}), "");
    // With a second administrator the first may go.
    exec("UPDATE sys_users SET typ = 2 WHERE login = 'novak'");
    EXPECT_EQ(deleteUser(conn(), key("admin"), admin).result, UserSaveResult::Saved);
}

TEST_F(AdminDb, TwoAdministratorsEditOneUser)
{
    const Viewer admin{2, key("admin")};
    UserRow shown;
    for (const UserRow &u : loadUsers(conn(), admin, 0))
        if (u.login == "novak")
            shown = u;
    UserEdit a = editOf(shown), b = editOf(shown);
    // Both edits remember the row as it was read, and a save compares with that. Only fields that
    // differ from it are written, so b, which still holds the old title, does not wipe out the
    // "Ing." saved by a.
    a.shown = b.shown = shown;
    a.titul = "Ing.";
    b.jmeno = "Pavel";
    ASSERT_EQ(SaveUser(conn(), a, admin).result, UserSaveResult::Saved);
    ASSERT_EQ(SaveUser(conn(), b, admin).result, UserSaveResult::Saved);
    EXPECT_EQ(text("SELECT CONCAT(titul, '|', jmeno, '|', prijmeni) FROM sys_users WHERE login = 'novak'"),
              "Ing.|Pavel|Novák");
    // The same box: the second is refused, the first's value stays.
    b.titul = "Mgr.";
    // b.shown still has the title from before a's save, while the table holds "Ing.". That
    // mismatch on a field b wants to write gives Changed.
    const UserOutcome refused = SaveUser(conn(), b, admin);
    EXPECT_EQ(refused.result, UserSaveResult::Changed);
    EXPECT_EQ(refused.message, userChangedMessage());
    EXPECT_EQ(text("SELECT titul FROM sys_users WHERE login = 'novak'"), "Ing.");
}

TEST_F(AdminDb, DemotedOrDeletedAdministratorsOpenWindowWritesNothing)
{
    // The window was opened by an administrator; another PC has demoted him since.
    const Viewer admin{2, key("admin")};
    // Both changes go straight to the table, so the viewer above keeps claiming type 2 while his
    // stored type is 1.
    exec("UPDATE sys_users SET typ = 2 WHERE login = 'novak'");
    exec("UPDATE sys_users SET typ = 1 WHERE login = 'admin'");
    UserRow self;
    // The list is read as novak, who is the stored administrator by now.
    for (const UserRow &u : loadUsers(conn(), Viewer{2, key("novak")}, 0))
        if (u.login == "admin")
            self = u;
    UserEdit promoteSelf = editOf(self);
    promoteSelf.typ = 2;
    promoteSelf.typeChanged = true;
    // The claimed type 2 does not count: the save looks up the stored type, finds 1 and refuses
    // the promotion.
    EXPECT_EQ(SaveUser(conn(), promoteSelf, admin).message, tv::core::commands::rightsRefusedMessage());
    UserEdit promoteOther = promoteSelf;
    promoteOther.key = key("novak2");
    promoteOther.login = "novak2";
    EXPECT_EQ(SaveUser(conn(), promoteOther, admin).result, UserSaveResult::Refused);
    EXPECT_EQ(addUser(conn(), admin).result, UserSaveResult::Refused);
    EXPECT_EQ(deleteUser(conn(), key("novak2"), admin).result, UserSaveResult::Refused);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_users WHERE typ = 2"), 1) << "only novak";
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_users"), 3);
    // Still the own row's title, as any user may.
    UserEdit title = promoteSelf;
    title.typeChanged = false;
    title.titul = "Ing.";
    // typeChanged is off again and the viewer gives his real type, so this is an ordinary save of
    // the own row.
    EXPECT_EQ(SaveUser(conn(), title, Viewer{1, key("admin")}).result, UserSaveResult::Saved);

    // Deleted on another PC: its window adds nobody.
    const Viewer novak{2, key("novak")};
    exec("DELETE FROM sys_users WHERE login = 'novak'");
    const UserOutcome added = addUser(conn(), novak);
    EXPECT_EQ(added.result, UserSaveResult::Refused);
    // A missing user gets a message of his own, different from the one for a user whose rights are
    // too low.
    EXPECT_EQ(added.message, tv::core::userGoneMessage());
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_users"), 2);
}

TEST_F(AdminDb, EveryAdministrationWriteReadsTheTypeStoredNow)
{
    // The centre and the letterhead writes change existing rows, so both tables need one first.
    exec("INSERT INTO sys_db_qel (code_stredisko, name_stredisko, mysql_db) VALUES ('A01', 'Lab', 'qel_a')");
    exec("INSERT INTO sys_nastaveni (id, Firma) VALUES (1, 'QEL')");
    // The two arguments only matter for an empty list, where they fill the default row; here a row
    // exists.
    const Centre shownCentre = LoadCentres(conn(), "x", "y").front();
    Centre centre = shownCentre;
    centre.name = "Jiné";
    // Each write is reduced to whether it happened, although the functions report it differently:
    // by a result code, an empty message or a flag. All four can then run under the same actors.
    const QMap<QString, std::function<bool(const tv::core::Actor &)>> writes{
        {"centre", [&](const tv::core::Actor &a) { return SaveCentre(conn(), shownCentre, centre, a).result == CentreSave::Saved; }},
        {"letterhead", [&](const tv::core::Actor &a) { return WriteLetterheadField(conn(), 0, "QEL", "Jiná", a).isEmpty(); }},
        {"footer", [&](const tv::core::Actor &a) { return StoreFooterFile(conn(), 0, "admin", "a.htm", "x", a).stored; }},
        {"settings", [&](const tv::core::Actor &a) { return SavePcSettings(LoadPcSettings(), a).isEmpty(); }},
    };
    const qint64 novak = key("novak"); // stored type 1
    struct Row {
        const char *what;
        tv::core::Actor actor;
        bool written;
    };
    // The administrator comes first and is the only one whose writes succeed. The others each fail
    // on one point: a stored type 1 behind a claimed 2, a claimed -1 with a real administrator's
    // key, key 0, and a key that has no row.
    for (const Row &r : {Row{"administrator", actor(2), true},
                         Row{"shown as administrator, stored as user", {2, novak}, false},
                         Row{"nobody logged in, an administrator's key", {-1, key("admin")}, false},
                         Row{"no row", {2, 0}, false},
                         Row{"a row deleted meanwhile", {2, 99999}, false}})
        for (auto it = writes.cbegin(); it != writes.cend(); ++it)
            EXPECT_EQ(it.value()(r.actor), r.written) << it.key().toStdString() << ": " << r.what;
    EXPECT_EQ(text("SELECT Firma FROM sys_nastaveni WHERE id = 1"), "Jiná") << "the administrator's write only";
}

TEST_F(AdminDb, GrantFilterOfAUserIsNormalisedOnSave)
{
    const Viewer admin{2, key("admin")};
    // Type 1 matches novak alone, so the first row is his.
    UserEdit e = editOf(loadUsers(conn(), admin, 1)[0]);
    // Empty parts are dropped, so "12,,34" becomes "12,34" and a trailing comma goes. A filter
    // with nothing in it is stored as "0".
    for (const auto &[typed, stored] : QList<QPair<QString, QString>>{{"", "0"}, {"12,,34", "12,34"}, {"12,34,", "12,34"}}) {
        e.filtrGrant = typed;
        ASSERT_EQ(SaveUser(conn(), e, admin).result, UserSaveResult::Saved);
        EXPECT_EQ(text("SELECT filtr_grant FROM sys_users WHERE login = 'novak'"), stored) << typed.toStdString();
    }
}

TEST_F(AdminDb, CostCentresDefaultRowAndSaving)
{
    // The table starts empty, so loading it creates one row from the given database name and
    // address. The row is really stored: the later load with "x" and "y" finds it and adds no
    // other.
    QList<Centre> list = LoadCentres(conn(), "qel_p001", "10.0.0.5");
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].code, "P000");
    EXPECT_EQ(list[0].name, "TARVIDO-PC, testovací pc");
    EXPECT_EQ(list[0].db, "qel_p001");
    EXPECT_EQ(list[0].ipPc, "10.0.0.5");
    EXPECT_EQ(LoadCentres(conn(), "x", "y").size(), 1) << "a list with rows gets no default";

    exec("INSERT INTO sys_db_qel (code_stredisko, name_stredisko, mysql_db) VALUES ('A01', 'Lab  ', 'qel_a')");
    list = LoadCentres(conn(), "x", "y");
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].code, "A01") << "sorted by code";
    EXPECT_EQ(list[0].name, "Lab") << "shown trimmed";

    Centre c = list[0];
    c.code = "A02";
    c.name = "Laboratoř 'B'";
    // The row as shown goes first and the wanted row second. The id in c picks the record, so even
    // the code can be changed.
    EXPECT_EQ(SaveCentre(conn(), list[0], c, actor(2)).result, CentreSave::Saved);
    EXPECT_EQ(text("SELECT CONCAT(code_stredisko, '|', name_stredisko) FROM sys_db_qel WHERE id = ?", {c.id}),
              "A02|Laboratoř 'B'");
    // Taken again after the save, so that the next calls compare with what is stored now and not
    // with A01.
    const Centre shown = c;
    // Type 4 is refused here although the logo further down accepts it; the higher number does not
    // include the rights of type 2.
    EXPECT_EQ(SaveCentre(conn(), shown, c, actor(4)).result, CentreSave::Refused);
    // A semicolon, an equals sign, a blank, a hyphen and an empty name are all turned down. The
    // check after the loop shows that the old name survived each attempt.
    for (const char *bad : {"qel;DSN=x", "", "qel a", "qel-a"}) {
        c.db = bad;
        const CentreOutcome o = SaveCentre(conn(), shown, c, actor(2));
        EXPECT_EQ(o.result, CentreSave::Refused) << bad;
        EXPECT_EQ(o.message, badDatabaseNameMessage(bad));
    }
    EXPECT_EQ(text("SELECT mysql_db FROM sys_db_qel WHERE id = ?", {c.id}), "qel_a");
    c.id = 9999;
    // A valid database name again, so that only the missing row can decide the result.
    c.db = "ok";
    const CentreOutcome gone = SaveCentre(conn(), shown, c, actor(2));
    EXPECT_EQ(gone.result, CentreSave::NoRow);
    EXPECT_EQ(gone.message, "Středisko již v seznamu není.");
}

TEST_F(AdminDb, FooterBytesRoundTripAndReplacement)
{
    // The length is given because the bytes begin with a zero, where a plain C string would
    // already end.
    const QByteArray bytes("\x00\x27\x9a\xff<p>'</p>", 11); // 0, 39, 154, 255
    // The index counts from 0 and the stored typ from 1: index 1 is typ 2, which is also the
    // number GetFooterFileName and GetFooterHtml take.
    ASSERT_TRUE(StoreFooterFile(conn(), 1, "admin", "C:\\paticky\\typ2.htm", bytes, actor(2)).stored);
    ASSERT_TRUE(StoreFooterFile(conn(), 1, "novak", "C:\\jiny.htm", "jiny", actor(2)).stored);
    ASSERT_TRUE(StoreFooterFile(conn(), 2, "admin", "C:\\typ3.htm", "typ3", actor(2)).stored);
    EXPECT_EQ(conn().scalar("SELECT html FROM sys_paticky_html WHERE typ = 2 AND login = 'admin'").toByteArray(),
              bytes);
    const QByteArray second("<b>druhá</b>");
    // Same type and same login as the first call, so the row is replaced, name and bytes together.
    // The counts below tell this from an added row.
    ASSERT_TRUE(StoreFooterFile(conn(), 1, "admin", "D:\\nova.htm", second, actor(2)).stored);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_paticky_html WHERE typ = 2 AND login = 'admin'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_paticky_html"), 3) << "other logins and types untouched";

    // The footer readers take no login but use this global, so it has to be set before they are
    // called.
    tv::core::globals().UserLogin = "admin";
    EXPECT_EQ(tv::documents::GetFooterFileName(2), "D:\\nova.htm");
    EXPECT_EQ(tv::documents::GetFooterHtml(2), QString("<b>druhá</b>")) << "UTF-8";
    // The byte 9a cannot begin a UTF-8 character, so the text falls back to windows-1250, where 9a
    // is š and e8 is č.
    ASSERT_TRUE(StoreFooterFile(conn(), 0, "admin", "a.htm", QByteArray("\x9a\xe8", 2), actor(2)).stored);
    EXPECT_EQ(tv::documents::GetFooterHtml(1), QString("šč")) << "windows-1250 when not UTF-8";
    EXPECT_EQ(tv::documents::GetFooterFileName(4), "");

    // Rights: footers 2 and 4, the picture anyone, the logo only 4.
    EXPECT_FALSE(StoreFooterFile(conn(), 0, "novak", "x", "x", actor(1)).stored);
    EXPECT_TRUE(StoreFooterFile(conn(), 4, "novak", "p.jpg", "x", actor(1)).stored);
    EXPECT_FALSE(StoreFooterFile(conn(), 5, "admin", "l.jpg", "x", actor(2)).stored);
    ASSERT_TRUE(StoreFooterFile(conn(), 5, "creator", "l1.jpg", "1", actor(4)).stored);
    // Another login stores a second logo, and it takes the place of the first. Footers are kept
    // per login, the logo is not.
    ASSERT_TRUE(StoreFooterFile(conn(), 5, "other", "l2.jpg", "2", actor(4)).stored);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_logo_qel"), 1) << "one logo for all";
    EXPECT_EQ(tv::documents::GetFooterFileName(6), "l2.jpg");
}

TEST_F(AdminDb, BitmapPairComesFromTheStoredPictures)
{
    // Red above blue: with two different rows a picture turned upside down can be told from one
    // that is not.
    QImage logo(4, 2, QImage::Format_RGB32);
    logo.fill(qRgb(0, 0, 255));
    for (int x = 0; x < 4; ++x)
        logo.setPixel(x, 0, qRgb(255, 0, 0)); // top row red
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    // The stored names point to files that do not exist, so the bitmaps can only come from the
    // bytes in the database.
    ASSERT_TRUE(StoreFooterFile(conn(), 5, "admin", "C:\\neni\\na\\tomto\\pc.png", png, actor(4)).stored);
    ASSERT_TRUE(StoreFooterFile(conn(), 4, "admin", "C:\\neni\\obr.png", png, actor(2)).stored);

    const QDir temp(tv::paths::tempFolder());
    tv::core::globals().UserLogin = "admin";
    ASSERT_FALSE(WriteLogoBitmap().isNull());
    ASSERT_FALSE(WriteFooterPictureBitmap().isNull());
    tv::pdf::BmpData l, f;
    ASSERT_TRUE(tv::pdf::readBmp(temp.filePath(kLogoBitmap), 0, l));
    ASSERT_TRUE(tv::pdf::readBmp(temp.filePath(kFooterPictureBitmap), 0, f));
    // Bottom row first: the logo as stored (blue at the bottom), the footer picture upside down.
    EXPECT_EQ(uchar(l.pixels[2]), 255);
    EXPECT_EQ(uchar(f.pixels[0]), 255);

    // A login without a picture: the file goes.
    tv::core::globals().UserLogin = "novak";
    EXPECT_TRUE(WriteFooterPictureBitmap().isNull());
    EXPECT_FALSE(QFile::exists(temp.filePath(kFooterPictureBitmap)));
}

TEST_F(AdminDb, LetterheadFieldsOnlyForAdministrators)
{
    // Two rows, so that a write which forgot to name its row would show up in the second.
    exec("INSERT INTO sys_nastaveni (id, Firma, `Cislo uctu`) VALUES (1, 'QEL', '1/0100'), (2, 'QEL EN', '2/0100')");
    // The arguments are the field's index, the value the window showed and the new value. An empty
    // answer means written, any other text is the message to show.
    EXPECT_EQ(WriteLetterheadField(conn(), 6, "1/0100", "123-456/0800", actor(2)), "");
    EXPECT_EQ(text("SELECT `Cislo uctu` FROM sys_nastaveni WHERE id = 1"), "123-456/0800");
    EXPECT_EQ(text("SELECT `Cislo uctu` FROM sys_nastaveni WHERE id = 2"), "2/0100");
    EXPECT_FALSE(WriteLetterheadField(conn(), 0, "QEL", "Jiná", actor(1)).isEmpty());
    EXPECT_EQ(LoadLetterhead(conn()).value().at(0), "QEL");
}

TEST_F(AdminDb, TwoSettingsWindowsOnTheLetterheadAndACentre)
{
    exec("INSERT INTO sys_nastaveni (id, Firma, Adresa) VALUES (1, 'QEL', 'Praha')");
    // Both windows showed QEL and Praha; each leaves a field of its own.
    EXPECT_EQ(WriteLetterheadField(conn(), 0, "QEL", "ÚOCHB", actor(2)), "");
    EXPECT_EQ(WriteLetterheadField(conn(), 1, "Praha", "Flemingovo 2", actor(2)), "");
    // The same field: the second is refused, the first's value stays.
    EXPECT_EQ(WriteLetterheadField(conn(), 0, "QEL", "Jiná", actor(2)), letterheadChangedMessage());
    EXPECT_EQ(LoadLetterhead(conn()).value().mid(0, 2), (QStringList{"ÚOCHB", "Flemingovo 2"}));

    exec("INSERT INTO sys_db_qel (code_stredisko, name_stredisko, mysql_db, ip_pc) VALUES ('A01', 'Lab', 'qel_a', '')");
    const Centre shown = LoadCentres(conn(), "x", "y").first();
    // Both start from the same row; a changes only the name and b only the code. The stored row
    // ends up with both changes, although b still carries the old name "Lab".
    Centre a = shown, b = shown;
    a.name = "Laboratoř";
    b.code = "B01";
    EXPECT_EQ(SaveCentre(conn(), shown, a, actor(2)).result, CentreSave::Saved);
    EXPECT_EQ(SaveCentre(conn(), shown, b, actor(2)).result, CentreSave::Saved);
    EXPECT_EQ(text("SELECT CONCAT(code_stredisko, '|', name_stredisko) FROM sys_db_qel WHERE id = ?", {shown.id}),
              "B01|Laboratoř");
    // Now b wants to write the name as well. It was shown as "Lab" but is stored as "Laboratoř",
    // so the save is refused.
    b.name = "Sklad";
    EXPECT_EQ(SaveCentre(conn(), shown, b, actor(2)).result, CentreSave::Changed);
    EXPECT_EQ(text("SELECT name_stredisko FROM sys_db_qel WHERE id = ?", {shown.id}), "Laboratoř");
}

TEST_F(AdminDb, HandlingPersonLookUpByPrefixInStoredOrder)
{
    // The doubled quote is SQL for one apostrophe. Nováková is stored ahead of Novák on purpose,
    // so that the order decides below.
    exec("INSERT INTO sys_nastaveniobj (Vyrizuje, Telefon, Linka, email) VALUES "
         "('O''Brien Tomáš', '111', NULL, 'ob@x.cz'), ('Nováková', '222', '22', 'n@x.cz'), ('Novák', '333', '33', NULL)");
    const auto ob = FindHandlingPerson(conn(), "O'Brien Tomáš");
    ASSERT_TRUE(ob);
    EXPECT_EQ(ob->telefon, "111");
    EXPECT_EQ(ob->linka, "") << "an empty extension";
    // Lower case matches too, and an exact name has no precedence: "novák" also begins Nováková,
    // which is stored first and wins with 222.
    const auto novak = FindHandlingPerson(conn(), "novák");
    ASSERT_TRUE(novak);
    EXPECT_EQ(novak->telefon, "222") << "the row stored first whose name begins so";
    EXPECT_FALSE(FindHandlingPerson(conn(), "Zeman"));
}

TEST_F(AdminDb, SaveListOfTheSettingsWindow)
{
    PcSettings s = LoadPcSettings();
    EXPECT_EQ(s.fontSize, "4");
    EXPECT_EQ(s.grantFilter, "0");
    s.fontSize = "";          // kept
    s.textLines = "30";
    s.browserMenu = false;
    s.orderForm = false;
    s.telefon = "777 123";
    s.linka = "";
    s.uctyNotControl = " 501, 502 ";
    s.footerType = 2;
    EXPECT_FALSE(SavePcSettings(s, actor(1)).isEmpty()) << "type 1 cannot save";
    EXPECT_EQ(store("FORMULAR", "TELEFON"), "<none>");
    ASSERT_EQ(SavePcSettings(s, actor(2)), "");
    // The cleared font size kept its 4, the 30 lines were taken over, and the browser menu
    // switched off is stored as 0.
    EXPECT_EQ(text("SELECT CONCAT(param_1, '|', param_2, '|', param_5) FROM sys_users_print WHERE login = 'admin'"),
              "4|30|0");
    // The phone, one blank and the (empty) extension, kept as written.
    EXPECT_EQ(store("FORMULAR", "TELEFON-ENG"), "777 123 ");
    EXPECT_EQ(store("FORMULAR", "LINKA"), "");
    EXPECT_EQ(store("FORMULAR", "TypFormulara"), "False");
    // The blanks around and inside the typed list are gone.
    EXPECT_EQ(store("NASTAVENI", "UctyNotControl"), "501,502");
    EXPECT_EQ(store("FORMULAR", "SelectTypBottom"), "2");
    // -1 means that no footer box is ticked.
    s.footerType = -1;
    ASSERT_EQ(SavePcSettings(s, actor(4)), "");
    EXPECT_EQ(store("FORMULAR", "SelectTypBottom"), "2") << "no box ticked keeps the key";
    EXPECT_FALSE(LoadPcSettings().orderForm);
}

TEST_F(AdminDb, ContactPasswordsOpenWithTheInstallationKeyAndOldFormsAreResealedOnce)
{
    QTemporaryDir dir;
    // box has the key of the installation and legacy the older one of the user. other stands for a
    // key from elsewhere and is never handed to the functions under test.
    const tv::secret::SecretBox box(writeKeyFile(dir.filePath("instalace.key")));
    const tv::secret::SecretBox legacy(writeKeyFile(dir.filePath("uzivatel.key")));
    const tv::secret::SecretBox other(writeKeyFile(dir.filePath("jina.key")));
    const QString foreign = other.seal("cizí").text;
    // One row for each form a password can have: scrambled (a, h), plain text (b, i), NULL (c), a
    // blank (d), sealed with the old key (e), with an unknown key (f) and with the current key
    // (g). The five parameters fill a, e, f, g and h in that order.
    exec("INSERT INTO sys_kontakty (Email, `User`, Heslo) VALUES ('a@x.cz', 'A', ?), ('b@x.cz', 'B', 'x'), "
         "('c@x.cz', 'C', NULL), ('d@x.cz', 'D', ' '), ('e@x.cz', 'E', ?), ('f@x.cz', 'F', ?), ('g@x.cz', 'G', ?), "
         "('h@x.cz', 'H', ?), ('i@x.cz', 'I', '1234')",
         {tv::core::EncodeText("tajne heslo"), legacy.seal("staré").text, foreign, box.seal("nové").text,
          tv::core::EncodeText("ř")});
    // Returns the raw value, so that NULL can still be told from an empty text.
    const auto stored = [&](const char *email) {
        return conn().scalar("SELECT Heslo FROM sys_kontakty WHERE Email = ?", {QString::fromLatin1(email)});
    };
    // What the window shows before anything is resealed.
    EXPECT_EQ(openContactPassword(stored("a@x.cz"), box, legacy), QString("tajneheslo"))
        << "the old scrambling dropped the blank";
    EXPECT_EQ(openContactPassword(stored("e@x.cz"), box, legacy), QString("staré"));
    EXPECT_EQ(openContactPassword(stored("c@x.cz"), box, legacy), QString());
    // No value at all, unlike the empty text for the NULL password above. The window can thus tell
    // a password it cannot open from one that was never set.
    EXPECT_FALSE(openContactPassword(stored("f@x.cz"), box, legacy)) << "sealed with a key this PC lacks";
    EXPECT_EQ(openContactPassword(stored("h@x.cz"), box, legacy), QString("ř")) << "one character: one number";
    EXPECT_EQ(openContactPassword(stored("i@x.cz"), box, legacy), QString("1234")) << "no character of the old code page";

    // Six of the nine: c has nothing to seal, f cannot be opened and g already has the current
    // key. The blank d counts because it is changed to NULL.
    EXPECT_EQ(ResealContacts(conn(), box, legacy), 6) << "a, b, d, e, h and i";
    EXPECT_EQ(ResealContacts(conn(), box, legacy), 0) << "sealed values are left alone";
    // Every value now opens with the installation's key alone, on any PC that has it.
    const tv::secret::SecretBox nobody(dir.filePath("zadny.key"));
    struct Row {
        const char *email;
        const char *plain;
    };
    for (const Row &r : {Row{"a@x.cz", "tajneheslo"}, Row{"b@x.cz", "x"}, Row{"e@x.cz", "staré"}, Row{"g@x.cz", "nové"},
                        Row{"h@x.cz", "ř"}, Row{"i@x.cz", "1234"}}) {
        EXPECT_TRUE(tv::secret::SecretBox::isSealed(stored(r.email).toString())) << r.email;
        EXPECT_EQ(openContactPassword(stored(r.email), box, nobody), QString::fromUtf8(r.plain)) << r.email;
    }
    EXPECT_TRUE(stored("c@x.cz").isNull());
    // A blank password ends up as NULL and is not sealed.
    EXPECT_TRUE(stored("d@x.cz").isNull());
    EXPECT_EQ(stored("f@x.cz").toString(), foreign) << "never resealed: its key is not here";
}
