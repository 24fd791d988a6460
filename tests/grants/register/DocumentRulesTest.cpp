// Document key, shown names, pictures, sizes and stamps of grant documents.
#include "grants/register/DocumentRules.h"

#include <gtest/gtest.h>

using namespace tv::grants;

TEST(DocumentKey, IsTheTrimmedGrantNumberAsText)
{
    // Only the outer blanks go: the leading zero and the slash stay part of the key.
    EXPECT_EQ(documentKey(" 0123 "), "0123");
    EXPECT_EQ(documentKey("12345/2011"), "12345/2011");
    // As numbers both would be 123 and the two grants would share their documents; as text they
    // stay apart.
    EXPECT_NE(documentKey("0123"), documentKey("123"));
    EXPECT_NE(documentKey("ABC"), documentKey("XYZ")); // no shared key 0
}

TEST(DocumentList, NamesAndPictures)
{
    struct Case { const char *file; const char *name; int picture; };
    // The pictures run from 1 to 4, with 4 for an unknown type and for a blank name. The third row
    // holds both ".xls" and ".pdf" and yields the picture of ".xls", unlike the first row's plain
    // ".Pdf", which also shows that case does not matter.
    const Case cases[] = {
        {"C:/docs/offer.Pdf", "offer.Pdf", 1},
        {"C:\\docs\\plan.docx", "plan.docx", 2},
        {"/home/x/a.xls.pdf", "a.xls.pdf", 3}, // last match wins
        {"/home/x/notes.txt", "notes.txt", 4},
        {"offer.pdf", "", 1},                  // neither separator: no name
        {" ", "", 4},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(storedFileName(c.file), c.name) << c.file;
        EXPECT_EQ(documentTypePicture(c.file), c.picture) << c.file;
    }
    EXPECT_EQ(storedFileName(QString()), "");
}

TEST(DocumentSize, ThousandsRoundedHalfToEven)
{
    // The cases sit on the ties: 500 is 0.5 and goes to the even 0, 1500 is 1.5 and goes to 2,
    // 2500 is 2.5 and goes back to 2. One byte more, 2501, is no tie and gives 3.
    EXPECT_EQ(sizeInKb(0), "0");
    EXPECT_EQ(sizeInKb(499), "0");
    EXPECT_EQ(sizeInKb(500), "0");
    EXPECT_EQ(sizeInKb(1500), "2");
    EXPECT_EQ(sizeInKb(2500), "2");
    EXPECT_EQ(sizeInKb(2501), "3");
}

TEST(DocumentStamps, Formats)
{
    // Day, month, hour, minute and second all have one digit, so a format that drops the leading
    // zeros fails.
    const QDateTime t(QDate(2010, 3, 5), QTime(8, 7, 6));
    EXPECT_EQ(saveStamp(t), "05.03.2010 08:07:06"); // as shown before the save
    EXPECT_EQ(newRecordStamp(t), "05.03.2010 08:07:06");
}

TEST(DocumentOpening, HtmlAndPdfInTheBrowserWindow)
{
    EXPECT_EQ(openWithFor("a.PDF"), OpenWith::BrowserWindow);
    EXPECT_EQ(openWithFor("a.htm"), OpenWith::BrowserWindow);
    EXPECT_EQ(openWithFor("a.html"), OpenWith::BrowserWindow);
    EXPECT_EQ(openWithFor("a.docx"), OpenWith::DefaultProgram);
    // Without a dot, "pdf" is a bare name and not an extension.
    EXPECT_EQ(openWithFor("pdf"), OpenWith::DefaultProgram);
}
