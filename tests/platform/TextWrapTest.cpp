// The wrapping rule shared by the PDF documents and the printer, measured
// here as one unit a character (a typewriter face).
#include "platform/TextWrap.h"

#include <gtest/gtest.h>

namespace {

// Counts UTF-16 units, which equals characters for the texts used here, so a width of 12 means
// twelve characters.
float characters(QStringView text)
{
    return float(text.size());
}

} // namespace

TEST(TextWrap, NumbersDatesAndAmountsStayWholeWhereTheyFit)
{
    struct Case {
        const char *what;
        const char *text;
        float width;
        QStringList lines;
        // Set only in the case whose single word exceeds the width: "A-1000-500G" has 11
        // characters against 6, so it is split inside the word.
        bool cut = false;
    };
    // Widths are chosen so that plain wrapping at blanks would give another answer: "Telefon: 777"
    // is exactly 12 characters and would fit, yet the number moves down whole as "777 123 456"
    // (11).
    const Case cases[] = {
        {"fits as it is", "Tel. 777 123 456", 20, {"Tel. 777 123 456"}},
        {"a phone number's groups", "Telefon: 777 123 456", 12, {"Telefon:", "777 123 456"}},
        {"two numbers part at the comma", "+420 541 123 456, 777 123 456", 18, {"+420 541 123 456,", "777 123 456"}},
        {"a date", "dodat do 15. 12. 2026 prosím", 14, {"dodat do", "15. 12. 2026", "prosím"}},
        {"an amount", "cena 1 030,00 Kč", 10, {"cena", "1 030,00", "Kč"}},
        {"an e-mail moves whole", "pište na objednavky@ustav.cas.cz", 25, {"pište na", "objednavky@ustav.cas.cz"}},
        {"groups wider than a line part at blanks", "123 456 789 012", 8, {"123 456", "789 012"}},
        {"a word wider than the line is cut", "A-1000-500G x", 6, {"A-1000", "-500G", "x"}, true},
        {"words wrap at blanks", "pipety 10 ks a špičky", 10, {"pipety 10", "ks a", "špičky"}},
        {"a blank text stays", "   ", 1, {"   "}},
        {"a date and its time may part", "Datum 12.03.2026 10:15:00", 20, {"Datum 12.03.2026", "10:15:00"}},
        {"no figure with a \"+\" inside", "balení 1+1 ks zdarma", 9, {"balení", "1+1 ks", "zdarma"}},
    };
    for (const Case &c : cases) {
        // Fresh for each case, so a cut reported by one cannot pass for the next one's.
        bool cut = false;
        // The line limit of -1 leaves the number of lines unbounded: every case expects its whole
        // text back.
        EXPECT_EQ(tv::wrapText(QString::fromUtf8(c.text), c.width, characters, -1, nullptr, &cut), c.lines) << c.what;
        EXPECT_EQ(cut, c.cut) << c.what;
    }
}

TEST(TextWrap, AtMostTheLinesAsked)
{
    bool more = false;
    // Each line holds two letters and their blank, so two lines end at "d" and "e f" is left over.
    EXPECT_EQ(tv::wrapText(u"a b c d e f", 3, characters, 2, &more), QStringList({"a b", "c d"}));
    EXPECT_TRUE(more);
    // The flag is still true from the call before, so this also proves that a text which fits
    // exactly clears it.
    EXPECT_EQ(tv::wrapText(u"a b c d", 3, characters, 2, &more), QStringList({"a b", "c d"}));
    EXPECT_FALSE(more);
}

// The one rule of a figure's word, for the PDF and the HTML print alike.
TEST(TextWrap, NumberWords)
{
    const struct {
        const char *word;
        bool number;
    } cases[] = {
        {"1", true},         {"+420", true},   {"030,00", true}, {"15.", true},     {"12/2026", true},
        {"1-2", true},       {"-5", true},     {"111,", true},   {"10:15", false},  {"1+1", false},
        {"Kč", false},       {"", false},      {".,-", false},   {"A-1000", false}, {"12 ks", false},
        {"\u0663", false}, // an Arabic-Indic three
    };
    for (const auto &c : cases)
        EXPECT_EQ(tv::numberWord(QString::fromUtf8(c.word)), c.number) << c.word;
    // A closing comma or semicolon ends a run of figures, so two phone numbers in a list are not
    // held together as one.
    EXPECT_TRUE(tv::numberRunGoesOn(u"777"));
    EXPECT_FALSE(tv::numberRunGoesOn(u"777,"));
    EXPECT_FALSE(tv::numberRunGoesOn(u"777;"));
}
