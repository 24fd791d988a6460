// Rules of the settings and user administration without the database: user
// type mappings, grant filter editing, rights by user type, the duplicate
// list, the bitmap writer and the mail message model.
#include "admin/FooterBitmaps.h"
#include "admin/GrantFilterText.h"
#include "admin/MailMessage.h"
#include "admin/PcSettings.h"
#include "admin/PersonLists.h"
#include "admin/SettingsRights.h"
#include "admin/UserTypes.h"
#include "pdf/BmpReader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace tv::admin;

// A user type is known by its position in the type box, its stored code and its picture number,
// and the three do not run in step: position 0 is code 2 with picture 3, position 2 is code 6 with
// picture 6. Codes are stored with users, so the tables below may not be reordered on their own.
TEST(UserTypes, PositionsCodesPicturesAndLabelsRoundTrip)
{
    const short codes[] = {2, 1, 6, 3, 4, 5};
    const short pictures[] = {3, 4, 6, 2, 5, 1};
    for (short pos = 0; pos < 6; ++pos) {
        EXPECT_EQ(GetIdUserType(pos), codes[pos]) << pos;
        EXPECT_EQ(GetIdUserPicture(pos), pictures[pos]) << pos;
    }
    // Positions outside 0 to 5 give code 0, which no position has, while the picture falls back to
    // 1.
    EXPECT_EQ(GetIdUserType(-1), 0);
    EXPECT_EQ(GetIdUserType(6), 0);
    EXPECT_EQ(GetIdUserPicture(-1), 1);
    // A stored code shown as its label and read back as a position gives the code again.
    for (int code = 1; code <= 6; ++code)
        EXPECT_EQ(GetIdUserType(userTypePosition(userTypeLabel(code))), code) << code;
    // Code 0 cannot be chosen by position but still has a label, and it shares picture 6 with code
    // 6.
    EXPECT_EQ(userTypeLabel(0), QString("Super uživatel"));
    EXPECT_EQ(userTypePicture(0), 6);
    EXPECT_EQ(userTypeLabel(5), QString("Správce objednávek"));
    // An unknown label falls back to position 1, which the table above turns into code 1.
    EXPECT_EQ(userTypePosition("něco jiného"), 1);
}

// Empty parts between, before or after commas drop out, blanks round the text are cut, and a
// filter left with nothing becomes "0". So "1201,,1305," keeps its two numbers and ends without a
// comma.
TEST(GrantFilterText, LeavingTheFieldNormalises)
{
    const QList<QPair<QString, QString>> cases{
        {"", "0"},           {"   ", "0"},          {"1201,,1305,", "1201,1305"},
        {"1201,", "1201"},   {"12,,34", "12,34"},   {"12,34,", "12,34"},
        {"1,,,2", "1,2"},    {" 7 ", "7"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(normaliseGrantFilter(in), out) << in.toStdString();
}

// Only digits and commas may be typed, so the stored filter stays a plain list of numbers. The
// picker takes the number at the start of the chosen line and drops the name after it.
TEST(GrantFilterText, TypingAndThePicker)
{
    for (QChar c : QString("0123456789,"))
        EXPECT_TRUE(grantFilterAccepts(c));
    for (QChar c : QString("a .-"))
        EXPECT_FALSE(grantFilterAccepts(c));
    // "0" stands for an empty filter, so the first grant picked replaces it: "0" gives "15", and
    // only the next pick appends to give "15,16".
    QString f = addGrantToFilter("0", "15 Projekt X");
    EXPECT_EQ(f, "15");
    f = addGrantToFilter(f, "16 Jiný");
    EXPECT_EQ(f, "15,16");
    // A typed comma after the "0" makes no difference: the result is "20", not "0,20".
    EXPECT_EQ(addGrantToFilter("0,", "20"), "20");
    EXPECT_EQ(addGrantToFilter("", "21"), "21");
}

// Types 2 and 4 each have their own set of rights; the other types from 0 to 6 share one that
// saves nothing.
TEST(SettingsRights, ByUserType)
{
    const SettingsRights admin = settingsRights(2);
    EXPECT_TRUE(admin.letterhead && admin.signature && admin.centres && admin.grantFilter && admin.save);
    EXPECT_TRUE(admin.footerButtons && admin.pictureButton && admin.authoriserLists);
    EXPECT_FALSE(admin.logoButton) << "administrators cannot store the logo";
    EXPECT_EQ(admin.windowHeightTwips, 11445);

    const SettingsRights creator = settingsRights(4);
    EXPECT_TRUE(creator.signature && creator.folderButton && creator.handlingPersons && creator.save);
    EXPECT_TRUE(creator.footerButtons && creator.pictureButton && creator.logoButton);
    EXPECT_FALSE(creator.grantFilter || creator.authoriserLists || creator.centres || creator.letterhead);
    EXPECT_FALSE(creator.excludedAccounts);
    EXPECT_EQ(creator.windowHeightTwips, 9900);

    // For these types the picture button is the one file button left, which is why only index 4
    // passes in the inner loop.
    for (int type : {0, 1, 3, 5, 6}) {
        const SettingsRights r = settingsRights(type);
        EXPECT_FALSE(r.save || r.signature || r.centres || r.letterhead || r.footerButtons || r.logoButton) << type;
        EXPECT_TRUE(r.pictureButton && r.excludedAccounts) << type;
        EXPECT_EQ(r.windowHeightTwips, 9900) << type;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(fileButtonAllowed(i, type), i == 4) << type << " button " << i;
    }
    EXPECT_FALSE(fileButtonAllowed(4, -1)) << "nobody logged in";
}

// Blanks go from inside the list as well as from its ends, while the asterisk in "6*" stays.
TEST(PcSettings, ExcludedAccountsLoseEveryBlank)
{
    EXPECT_EQ(storedUctyNotControl("  501 , 502,  6* "), "501,502,6*");
}

// The table name picks the list without regard to letter case, and a table that is no person list
// gives an empty optional. Type 4 may write the handling persons but not the authorisers, and type
// 1 may not write the handling persons.
TEST(PersonLists, KindsRightsAndDuplicates)
{
    EXPECT_EQ(personListOfTable("sys_prikazce"), PersonList::Authorisers);
    EXPECT_EQ(personListOfTable("SYS_SPRAVCEROZP"), PersonList::BudgetAdministrators);
    EXPECT_EQ(personListOfTable("sys_prava"), PersonList::GrantSolvers);
    EXPECT_FALSE(personListOfTable("sys_users").has_value());
    EXPECT_TRUE(personListWritable(PersonList::HandlingPersons, 4));
    EXPECT_FALSE(personListWritable(PersonList::Authorisers, 4));
    EXPECT_TRUE(personListWritable(PersonList::Authorisers, 2));
    EXPECT_FALSE(personListWritable(PersonList::HandlingPersons, 1));

    DuplicateList d;
    d.add("Novák");
    EXPECT_TRUE(d.contains("  Novák "));
    EXPECT_FALSE(d.contains("NOVÁK")) << "letter case counts";
    d.rename("Novák", "Dvořák");
    EXPECT_FALSE(d.contains("Novák")) << "a renamed value is free again";
    EXPECT_TRUE(d.contains("Dvořák"));
    // Adding a value already held, here with a leading blank, makes no second entry: the single
    // remove below frees it.
    d.add(" Dvořák");
    d.remove("Dvořák");
    EXPECT_FALSE(d.contains("Dvořák"));
}

TEST(FooterBitmaps, WrittenBottomUpAndReadByThePdfWriter)
{
    QTemporaryDir dir;
    // The two rows differ in colour, so the test can tell which one was stored first. Three pixels
    // of 3 bytes make 9, which a BMP row pads to 12.
    QImage image(3, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0)); // top left red
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(2, 0, qRgb(0, 0, 255));
    for (int x = 0; x < 3; ++x)
        image.setPixel(x, 1, qRgb(10, 20, 30));
    QByteArray png;
    {
        // The inner block ends the buffer before the bytes are used below.
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        image.save(&buf, "PNG");
    }
    struct Case {
        bool upsideDown;
        QRgb firstStoredRowFirstPixel; // the bottom row of what is shown
    };
    // A picture written as it stands starts with its bottom row (10, 20, 30); written upside down
    // it starts with the red row that was on top.
    for (const Case &c : {Case{false, qRgb(10, 20, 30)}, Case{true, qRgb(255, 0, 0)}}) {
        const QImage written = writePictureBitmap(png, dir.path(), "x.bmp", c.upsideDown);
        ASSERT_FALSE(written.isNull());
        tv::pdf::BmpData bmp;
        ASSERT_TRUE(tv::pdf::readBmp(dir.filePath("x.bmp"), 0, bmp));
        EXPECT_EQ(bmp.bitsPerPixel, 24);
        EXPECT_EQ(bmp.width, 3);
        EXPECT_EQ(bmp.height, 2);
        // Rows in the file's order: bottom row first, pixels as red, green, blue.
        EXPECT_EQ(uchar(bmp.pixels[0]), qRed(c.firstStoredRowFirstPixel));
        EXPECT_EQ(uchar(bmp.pixels[1]), qGreen(c.firstStoredRowFirstPixel));
        EXPECT_EQ(uchar(bmp.pixels[2]), qBlue(c.firstStoredRowFirstPixel));
    }
    // Nothing stored, or bytes that are no picture: no file.
    EXPECT_TRUE(writePictureBitmap({}, dir.path(), "x.bmp", false).isNull());
    // The loop above left an x.bmp behind, so a call with nothing to write must also remove the
    // older file.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.bmp")));
    // An empty y.bmp is made first, so that its absence below proves a removal and not merely that
    // nothing was written.
    QFile junk(dir.filePath("y.bmp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.close();
    EXPECT_TRUE(writePictureBitmap("no picture", dir.path(), "y.bmp", true).isNull());
    EXPECT_FALSE(QFile::exists(dir.filePath("y.bmp")));
}

TEST(MailMessage, HeadersBodyAndSize)
{
    CMessage m;
    // The first blank line ends the headers, and the second belongs to the body. Header names
    // match in any letter case, values lose their outer blanks, and the line without a colon is
    // passed over.
    const QString text = "Received: from a; Mon, 1 Jan 2001\r\nSUBJECT:   Ahoj  \r\nX-Other: x\r\nno colon\r\n"
                         "Date: Tue, 2 Jan 2001\r\n\r\nbody\r\n\r\nmore";
    m.CreateFromText(text);
    EXPECT_EQ(m.Subject, "Ahoj");
    EXPECT_EQ(m.Received, "from a; Mon, 1 Jan 2001");
    EXPECT_EQ(m.SendDate, "Tue, 2 Jan 2001") << "the later date line wins";
    EXPECT_EQ(m.MessageBody, "body\r\n\r\nmore");
    EXPECT_EQ(m.Size(), text.size());
    EXPECT_TRUE(m.Comments.isEmpty());

    // The part of a Received line after its semicolon also sets the send date. Here it comes after
    // the Date line, so "Wed, 3 Jan" replaces "d".
    CMessage r;
    r.CreateFromText("Date: d\r\nReceived: by b; Wed, 3 Jan\r\n\r\n");
    EXPECT_EQ(r.SendDate, "Wed, 3 Jan");

    // A text that opens with the blank line is valid and simply has no headers.
    CMessage e;
    e.CreateFromText("\r\n\r\nonly body");
    EXPECT_TRUE(e.Headers.isEmpty());
    EXPECT_EQ(e.MessageBody, "only body");
    EXPECT_TRUE(e.Subject.isEmpty());

    // A text without a blank line throws before any field is set, so the message keeps its earlier
    // subject and not "x".
    CMessage bad;
    bad.Subject = "kept";
    EXPECT_THROW(bad.CreateFromText("Subject: x\r\nno blank line"), MessageFormatError);
    EXPECT_EQ(bad.Subject, "kept");
    EXPECT_EQ(MessageFormatError::number, 0x80040265);
    EXPECT_EQ(MessageFormatError::description(), "Invalid message format");
}

// Keys match in any letter case, so "K" finds "k" taken; a message without a key is added
// regardless. Item takes a key or a position counted from 1, and after CloseClass even Count
// throws.
TEST(MailMessage, CollectionAndBase64KnownAnswers)
{
    CMessages list;
    CMessage a, b;
    a.Subject = "a";
    b.Subject = "b";
    list.Add(a, "k");
    list.Add(b, "K");
    EXPECT_EQ(list.Count(), 1) << "a key already present adds nothing";
    list.Add(b);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item("k").Subject, "a");
    EXPECT_EQ(list.Item(2).Subject, "b");
    EXPECT_THROW(list.Item(3), std::out_of_range);
    list.Remove("k");
    EXPECT_EQ(list.Count(), 1);
    list.CloseClass();
    EXPECT_THROW(list.Count(), std::logic_error);

    // Base64 gives the digit for one 6-bit value and an empty string outside 0 to 63.
    EXPECT_EQ(CMessages::Base64(0), "A");
    EXPECT_EQ(CMessages::Base64(63), "/");
    EXPECT_EQ(CMessages::Base64(64), "");
    EXPECT_EQ(CMessages::Base64(-1), "");
    // "Man" is bytes 77, 97, 110, whose 24 bits split into 19, 22, 5 and 46, giving "TWFu". The
    // text is taken as windows-1250, so "ž" is one byte and ends in two padding signs; its two
    // UTF-8 bytes would give "xb4=".
    const QList<QPair<QString, QString>> known{
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
        {"Man", "TWFu"}, {"ž", "ng=="} /* windows-1250 byte 0x9E */};
    for (const auto &[in, out] : known)
        EXPECT_EQ(CMessages::StrToMIME(in), out) << in.toStdString();
}
