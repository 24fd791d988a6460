// Bitmap reading, image objects and their placement.
#include "PdfTestSupport.h"

#include "pdf/BmpReader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tv::pdf;
using namespace tv::pdf::test;

namespace {

// Follows bitmaps from the file into the PDF: reading rows and palettes, refusing files that do
// not fit, and writing and placing the image objects. The bitmaps are built in memory, with
// greyPalette supplying four-byte entries of three equal colour bytes and a zero, then saved to a
// temporary directory and read by readBmp or through clsPDFCreator. Object counts are checked
// along the way, since an image takes a varying number of objects and a refused one must take
// none. Expected texts are exact down to the mix of \r and \r\n.
QByteArray greyPalette(int entries)
{
    QByteArray p;
    for (int i = 0; i < entries; ++i)
        p += QByteArray(3, char(i)) + '\0';
    return p;
}

} // namespace

TEST(PdfBmp, RowsAndPixelsInTheFilesOrder)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("a.bmp");
    // Stored rows: first row blue, green, red pixels; second row white, black, grey.
    writeFile(f, makeBmp(3, 2, 24,
                         {QByteArray("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 9),
                          QByteArray("\xFF\xFF\xFF\x00\x00\x00\x80\x80\x80", 9)}));
    BmpData bmp;
    ASSERT_TRUE(readBmp(f, 0, bmp));
    EXPECT_EQ(bmp.width, 3);
    EXPECT_EQ(bmp.height, 2);
    EXPECT_EQ(bmp.bitsPerPixel, 24);
    // The file stores blue, green, red; the reader swaps each pixel to red, green, blue. Rows keep
    // their stored order and lose their padding: 3 pixels are 9 bytes, padded to 12 in a bitmap,
    // and 2 rows give 18 here.
    EXPECT_EQ(bmp.pixels, QByteArray("\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00"
                                     "\xFF\xFF\xFF\x00\x00\x00\x80\x80\x80", 18));
    EXPECT_TRUE(bmp.palette.isEmpty());

    // The same BmpData is filled again, so the second read has to replace the old pixels and not
    // append to them. Grey takes one byte per pixel, 6 in all.
    ASSERT_TRUE(readBmp(f, 1, bmp)); // grey: blue 28, green 150, red 84, white 255, 128 grey 132
    EXPECT_EQ(bmp.pixels, QByteArray("\x1C\x96\x54\xFF\x00\x84", 6));
}

TEST(PdfBmp, IndexedRowsAndPalettes)
{
    QTemporaryDir dir;
    // keptBytes is width * bits / 8 rounded up: 33 pixels of 1 bit need 5 bytes, 3 pixels of 4
    // bits need 2. A palette entry shrinks from four bytes in the file to three in colour and one
    // in grey, so 16 entries give 48 or 16.
    const struct {
        int width, bits;
        int keptBytes;
        int paletteRgb, paletteGrey;
    } cases[] = {{5, 8, 5, 768, 256}, {33, 1, 5, 6, 2}, {8, 1, 1, 6, 2}, {3, 4, 2, 48, 16}};
    for (const auto &c : cases) {
        const QString f = dir.filePath("i.bmp");
        const QByteArray row0("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
        // Differs from row0 in every byte, so kept padding or a wrong row step shows in the
        // comparison.
        const QByteArray row1("\x11\x12\x13\x14\x15\x16\x17\x18", 8);
        writeFile(f, makeBmp(c.width, 2, c.bits, {row0, row1}, greyPalette(1 << c.bits)));
        BmpData bmp;
        ASSERT_TRUE(readBmp(f, 0, bmp)) << c.width << "x" << c.bits;
        EXPECT_EQ(bmp.pixels, row0.left(c.keptBytes) + row1.left(c.keptBytes));
        EXPECT_EQ(bmp.palette.size(), c.paletteRgb);
        ASSERT_TRUE(readBmp(f, 1, bmp));
        EXPECT_EQ(bmp.palette.size(), c.paletteGrey);
    }
    EXPECT_EQ(greyLevel(255, 255, 255), 255); // 263 before the limit
}

TEST(PdfBmp, BadFilesAreRefusedAndWriteNothing)
{
    QTemporaryDir dir;
    const QByteArray good = makeBmp(4, 4, 24, QList<QByteArray>(4, QByteArray(12, '\x40')));
    QByteArray compressed = good;
    // Byte 30 begins the compression field of the bitmap header; 0 means plain pixels.
    compressed[30] = 1;
    QByteArray topDown = good;
    // The height field becomes 0xFFFFFFFC, which is -4 as a signed number: the bitmap form for
    // rows stored from the top.
    topDown[25] = '\xFF', topDown[24] = '\xFF', topDown[23] = '\xFF', topDown[22] = '\xFC';
    QByteArray sixteen = good;
    sixteen[28] = 16;
    // Writes both sizes low byte first into the header and leaves the 48 pixel bytes alone, so the
    // header claims far more than the file holds. 100000 becomes A0 86 01 00.
    const auto withSize = [&](quint32 w, quint32 h) {
        QByteArray b = good;
        for (int i = 0; i < 4; ++i) {
            b[18 + i] = char((w >> (8 * i)) & 0xFF);
            b[22 + i] = char((h >> (8 * i)) & 0xFF);
        }
        return b;
    };
    const struct {
        const char *what;
        QByteArray bytes; // empty name: no file at all
        // Tells "missing" from "empty", which both have no bytes.
        bool exists;
    } cases[] = {
        {"missing", {}, false},
        {"empty", {}, true},
        {"not a bitmap", "GIF89a\x01\x00\x01\x00", true},
        {"truncated pixels", good.left(good.size() - 5), true},
        {"truncated header", good.left(30), true},
        {"compressed", compressed, true},
        {"top-down", topDown, true},
        {"16 bits", sixteen, true},
        {"100000 x 100000", withSize(100000, 100000), true},
        {"size whose byte count wraps", withSize(0x7FFFFFFF, 0x7FFFFFFF), true},
        {"30000 wide, more rows than bytes", withSize(30000, 30000), true},
    };
    for (const auto &c : cases) {
        const QString f = dir.filePath("bad.bmp");
        // All cases share one path; without the removal, a file left by another case could be read
        // in place of a missing one.
        QFile::remove(f);
        if (c.exists)
            writeFile(f, c.bytes);
        QString name = dir.filePath("bad.pdf");
        clsPDFCreator pdf;
        ASSERT_TRUE(pdf.InitPDFFile(name));
        EXPECT_FALSE(pdf.LoadImgFromBMPFile("Img1", f, 0)) << c.what;
        // Still the 4 objects present after InitPDFFile: the bitmap is refused before an object
        // number is used, and the document can be finished as usual.
        EXPECT_EQ(pdf.MaxObjects(), 4) << c.what;
        pdf.CreatePDFZaver(&pdf);
        ASSERT_TRUE(pdf.ClosePDFFile());
        EXPECT_FALSE(readFile(name).contains("/XObject")) << c.what;
    }
}

TEST(PdfImages, ObjectsOfAnIndexedImage)
{
    QTemporaryDir dir;
    const QString bmp = dir.filePath("p.bmp");
    writeFile(bmp, makeBmp(2, 1, 8, {QByteArray("\x00\xFF", 2)}, greyPalette(256)));
    QString name = dir.filePath("img.pdf");
    clsPDFCreator pdf;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    ASSERT_TRUE(pdf.LoadImgFromBMPFile("Img2", bmp, 0));
    // Three objects on top of the first 4: the image is 5, its length 6 and its palette 7.
    EXPECT_EQ(pdf.MaxObjects(), 7);
    EXPECT_TRUE(pdf.LoadImgFromBMPFile("Img3", bmp, 0, "encoded")); // read, not written
    EXPECT_EQ(pdf.MaxObjects(), 7);
    pdf.CreatePDFZaver(&pdf);
    ASSERT_TRUE(pdf.ClosePDFFile());
    const QByteArray file = readFile(name);
    // The length stands in an object of its own, here 2 for two one-byte pixels. 255 is the
    // highest palette index, and 256 entries * 3 bytes make 768.
    EXPECT_TRUE(file.contains(
        "5 0 obj\r\n<<\r/Type /XObject\r/Subtype /Image\r/Name /Img2\r/Width 2\r/Height 1\r\n"
        "/BitsPerComponent 8\r/ColorSpace [/Indexed /DeviceRGB 255 7 0 R]\r/Length 6 0 R\r\n"
        ">>\rstream\r\n" + QByteArray("\x00\xFF", 2) + "\rendstream\r\nendobj\r\n"
        "6 0 obj\r\n2\r\nendobj\r\n7 0 obj\r\n<</Length 768 >>\rstream\r\n"));
    // Img3 wrote no object, so it must not be listed either.
    EXPECT_TRUE(file.contains("/XObject <<\r/Img2 5 0 R \r\r>>"));
    checkedXref(file);
}

TEST(PdfImages, Ascii85AndJpegForms)
{
    QTemporaryDir dir;
    QString name = dir.filePath("a85.pdf");
    clsPDFCreator pdf;
    pdf.EncodeASCII85(true);
    ASSERT_TRUE(pdf.InitPDFFile(name));
    // With grey set, 24 bits still means one byte per pixel, so four bytes fill 2 x 2. The four
    // zeros encode to "z~>", which gives the length 3.
    pdf.LoadImgFromBuffer("G", QByteArray(4, '\0'), {}, 2, 2, 24, 1); // 4 grey pixels
    pdf.LoadImgFromArray("J", {}, {}, 1, 1, 24, 0, "s8W-!~>");
    pdf.CreatePDFZaver(&pdf);
    ASSERT_TRUE(pdf.ClosePDFFile());
    const QByteArray file = readFile(name);
    EXPECT_TRUE(file.contains("/Height 2\r/Filter /ASCII85Decode\r\n/BitsPerComponent 8\r"
                              "/ColorSpace /DeviceGray\r/Length 6 0 R\r\n>>\rstream\r\nz~>\r"
                              "endstream\r\nendobj\r\n6 0 obj\r\n3\r\nendobj\r\n"));
    // Text that arrives encoded is written as it is, with both filters named in the order of
    // decoding. Its length stands directly in the dictionary, so no length object follows and the
    // catalog is object 8.
    EXPECT_TRUE(file.contains("/Name /J\r/Width 1\r/Height 1\r\n/BitsPerComponent 8\r"
                              "/ColorSpace /DeviceRGB\r/Length 8\r/Filter[/ASCII85Decode/DCTDecode]"
                              "\r\n>>\rstream\r\ns8W-!~>\rendstream\r\nendobj\r\n8 0 obj\r\n<<\r"
                              "/Type /Catalog"));
    // A bit depth of 16 throws here, while LoadImgFromBMPFile answers false for a file with that
    // depth.
    EXPECT_THROW(pdf.LoadImgFromBuffer("X", {}, {}, 1, 1, 16, 0), std::invalid_argument);
}

TEST(PdfImages, DrawImgLineAndMeasure)
{
    // Centimetres become points by 72 / 2.54: 17.2 gives 487.559 and 2.5 gives 70.866. The
    // arguments come as x, y, width, height, but the matrix wants width and height first. The
    // double blank belongs to the expected bytes.
    const QByteArray text = "q\r487.559  0 0 76.535 70.866 742.677 cm\r/Img1 Do\rQ";
    EXPECT_EQ(text.size(), 50);
    EXPECT_EQ(drawnStream([](clsPDFCreator &p) {
                  // With true the call only measures: it returns 53 and draws nothing, which is
                  // why the stream below holds the image once. With false it draws and returns 0.
                  EXPECT_EQ(p.DrawImg("Img1", 2.5f, 26.2f, 17.2f, 2.7f, true), 53);
                  EXPECT_EQ(p.DrawImg("Img1", 2.5f, 26.2f, 17.2f, 2.7f, false), 0);
              }),
              text + "\r\n");
}
