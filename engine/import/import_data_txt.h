#pragma once
// RFImportDataTXT: tab-separated text and CSV, from a file, the clipboard or
// a text the caller gives.  Lines end at CR, LF or CR LF.  A field that
// begins with a double quote runs to the next single double quote (two
// stand for one; line ends inside belong to the field) and what follows it
// up to the delimiter is dropped; a quote that never closes is an ordinary
// character.  Other fields run to the delimiter or the line's end,
// unchanged.  A U+FEFF before a field is skipped, and a NUL in the text is
// read as a blank.

#include "engine/import/import_data.h"

class RFImportDataTXT : public RFImportData {
public:
    using RFImportData::RFImportData;
    ~RFImportDataTXT() override;

    int32_t Open() override;
    void Close() override;
    int32_t NextLine() override;
    int32_t NextField(std::u16string* text) override;
    int32_t SkipToStartLine() override;

protected:
    // The line ends ahead of the position, plus one.
    int64_t LinesAhead() const override;

private:
    int32_t ReadFile();
    int32_t ReadClipboard();
    bool AtLineEnd() const
    {
        return position_ < end_ && (*position_ == u'\r' || *position_ == u'\n');
    }
    // The closing quote of a quoted field whose text starts at `from`.
    const WCHAR* ClosingQuote(const WCHAR* from) const;

    WCHAR* buffer_ = nullptr;  // the text read from a file or the clipboard
    const WCHAR* begin_ = nullptr;
    const WCHAR* end_ = nullptr;
    const WCHAR* position_ = nullptr;
    int32_t line_ = 0;  // of the position, from 1
};
