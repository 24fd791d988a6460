// The one reading of an accounting export, decided by the file's own layout
// in the pass that reads all its bytes.
//
// A file can be read four ways: its line ends as CR LF (the exports' own) or as
// LF, its quotes as the spreadsheet convention or as text
// (ImportLineSplitter.h). The layout rules some out: the convention when a
// quote lies outside a well-formed quoted field, CR LF when the first line
// ends in a LF alone, and any reading that meets a line over the bound.
// Each remaining reading splits the file with the splitter that reads it
// later; readings that give the same lines are one.
//
// The width of the file's rows, W, is the number of fields that most of the
// data lines every remaining reading gives alike have (of equal counts, the
// number more of their lines with a tab have, then the larger); without such
// a data line, the number most of the lines with a tab they give alike
// have, the header among them. The reading that gives the most data lines of
// width W is taken. Of readings with the same count, one that reads every
// line where they part as rows of width W (no wider line, no narrower data
// line) is taken; else, and where the readings give no line with a tab
// alike, the layout's own marks decide: CR LF (the exports' own line end) before
// LF, the convention (every quote in a well-formed quoted field) before
// text.
#pragma once

#include "core/commands/ImportLineSplitter.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <deque>
#include <map>
#include <vector>

namespace tv::core {

struct ImportReadingChoice {
    ImportLineEnd lineEnd = ImportLineEnd::CrLf;
    bool quoted = false;
    // The fields of the rows of the reading taken: the number most of its
    // data lines have (of equal counts, the one more of its lines with a tab
    // have, then the larger); with LF ends and quotes as text, at least the
    // fields of its widest line before the first data line (the header);
    // 0 without a data line.
    int width = 0;
};

class ImportReadings {
public:
    // bom: the file starts with a UTF-8 byte order mark.
    explicit ImportReadings(bool bom);

    // All the bytes of the file, in order, in blocks of any size.
    void feed(QByteArrayView block);
    ImportReadingChoice finish();

private:
    static constexpr int kReadings = 4; // bit 1: LF line ends; bit 0: quotes as text
    using Widths = std::map<int, qint64>;

    struct Line {
        qint64 start, end;
        int fields;
        bool data;
    };
    // Readings that have given the same lines so far share one splitter.
    struct Group {
        unsigned readings; // bit r: reading r
        ImportLineSplitter splitter;
        std::deque<Line> lines; // not yet compared with the other groups'
        bool alive = true;
        qint64 tooLong = 0; // the line over the bound that ended it
    };

    void feedGroup(std::size_t g, QByteArrayView block, qsizetype from);
    void feedSplitter(std::size_t g, QByteArrayView bytes);
    void take(std::size_t g, const ImportLine &line); // a line a group's splitter hands
    void fork(std::size_t g, bool byLineEnd);
    void compare(bool all);
    void drop(std::size_t g);
    // The lines given alike by every reading of `readings` (and maybe others).
    Widths givenBy(const std::array<Widths, 1 << kReadings> &byMask, unsigned readings) const;

    std::vector<Group> groups_;
    qint64 fed_ = 0;
    char last_ = 0; // the byte before the block being fed
    // The lines given alike by exactly the readings of a mask, by fields.
    std::array<Widths, 1 << kReadings> data_, tabbed_;
    std::array<qint64, kReadings> tooLong_{}; // the line over the bound that ended a reading
    // Each reading's widest line with a tab before its first data line.
    std::array<int, kReadings> header_{};
    std::array<bool, kReadings> dataMet_{};
};

} // namespace tv::core
