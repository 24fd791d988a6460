// Amounts. The system keeps amounts as text (CastkaText: "1 234,50", a blank
// between thousands, a decimal comma, two decimals, "0,00" when empty) and
// adds them up exactly in the program, in integer hundredths. This is the one
// amount parser and formatter of the system.
#pragma once

#include <QString>

#include <compare>
#include <optional>
#include <stdexcept>

namespace tv::core {

// An amount that does not fit (a text or a sum beyond about 92 million
// billion). text() is the Czech message with the value.
class AmountError : public std::overflow_error {
public:
    explicit AmountError(const QString &text);
    QString text() const { return QString::fromUtf8(what()); }
};

// An exact amount in hundredths.
class Castka {
public:
    constexpr Castka() = default;
    static constexpr Castka fromHundredths(qint64 h) { Castka c; c.h_ = h; return c; }

    // Reads any amount text as FormatCastka does: points before the comma of
    // a number group thousands and go, "," becomes ".", the leading number is
    // read (blanks skipped anywhere), rounded half to even to hundredths.
    // "1 234,56" -> 123456, "1.234,56" -> 123456, "12.5" -> 1250,
    // "12 Kč" -> 1200, "abc" and "" -> 0.
    // An amount beyond the range of qint64 hundredths throws AmountError.
    static Castka parse(const QString &text);

    constexpr qint64 hundredths() const { return h_; }
    constexpr bool isZero() const { return h_ == 0; }
    double toDouble() const { return double(h_) / 100.0; }

    // CastkaText: "-1 234,50", "0,00".
    QString text() const;
    // With a decimal point and no grouping: "-1234.50" (chunk files, PDF).
    QString plainText() const;

    // Checked: a result beyond the range throws AmountError, never wraps.
    Castka operator-() const;
    Castka &operator+=(Castka o);
    Castka &operator-=(Castka o);
    friend Castka operator+(Castka a, Castka b) { return a += b; }
    friend Castka operator-(Castka a, Castka b) { return a -= b; }
    friend constexpr bool operator==(Castka, Castka) = default;
    friend constexpr auto operator<=>(Castka, Castka) = default;

private:
    qint64 h_ = 0;
};

// A total of stored amounts that never throws: a text that holds no amount
// ("abc"; an empty text is zero), an amount that cannot be read within the
// range, or one that would carry the total beyond it, is left out and
// counted, so that a list still opens and says what it left out.
class CastkaTotal {
public:
    void add(const QString &stored);
    void add(Castka amount);
    Castka sum() const { return sum_; }
    int leftOut() const { return leftOut_; }
    // The sum's CastkaText; with amounts left out, followed by their number:
    // "1 234,00 (nesečteno: 1)".
    QString text() const;

private:
    Castka sum_;
    int leftOut_ = 0;
};

// The largest amount a box takes (999 999 999 999,99): any number of them
// that a list holds still adds up within the range.
inline constexpr qint64 kMaxTypedHundredths = 99'999'999'999'999;

// The CastkaText of `amount` (see Castka::parse for what is read), with
// leading blanks by `width`: the sign stands before the blanks; the integer
// part is grouped by three. Written back: width as adjusted (never below the number of
// integer digits), amount as the integer digits, a comma and the two
// decimals, where ",00" is written as "," alone; the sign is not written back.
// "1234.5" -> "1 234,50" (amount "1234,50"); "1.234,56" -> "1 234,56";
// "-0,004" -> "-0,00".
QString FormatCastka(QString &amount, short &width);

// The same without write-back; width 0 gives no blanks.
QString FormatCastka(const QString &amount, int width = 0);

} // namespace tv::core
