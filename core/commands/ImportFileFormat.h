// How an accounting export is read, decided once for the whole file
// (ImportFileText.h): its encoding, its reading (line end and quote rule,
// ImportReadings.h) and the width of its rows.
#pragma once

#include "core/commands/ImportLineSplitter.h"
#include "platform/TextFileEncoding.h"

namespace tv::core {

using ImportEncoding = text::Encoding;

struct ImportFileFormat {
    ImportEncoding encoding = ImportEncoding::Cp1250;
    ImportLineEnd lineEnd = ImportLineEnd::CrLf;
    bool bom = false; // the file starts with a UTF-8 BOM, which no line holds
    int columns = 0;  // the columns a data line must hold (the last one read); 0: not checked
    bool quoted = false; // the file follows the quote convention
    int width = 0;    // the fields of the file's rows (ImportReadingChoice); 0: not checked

    friend bool operator==(const ImportFileFormat &, const ImportFileFormat &) = default;
};

// The splitter of a file in its format.
inline ImportLineSplitter importLineSplitter(const ImportFileFormat &format)
{
    return ImportLineSplitter(format.lineEnd, format.quoted, format.bom);
}

} // namespace tv::core
