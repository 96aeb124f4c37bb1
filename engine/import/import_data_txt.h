#pragma once
// RFImportDataTXT: tab-separated text and CSV, from a file, the clipboard or
// a text the caller gives.  Lines end at CR, LF or CR LF.  A field that
// begins with a double quote runs to the next single double quote (two
// stand for one; line ends inside belong to the field) and what follows it
// up to the delimiter is dropped; a quote that never closes is an ordinary
// character.  Other fields run to the delimiter or the line's end,
// unchanged.  A U+FEFF before a field is skipped, and a NUL in the text is
// read as a blank.
//
// A file is parsed from a window of its text: the text is decoded a chunk
// at a time and the window keeps only what lies from the position on, so
// that a large file is never held whole.  A field that runs past the
// window's end reads more into it; the window grows for a field longer
// than a chunk.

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

    // The characters decoded from a file at a time (before Open); small
    // chunks put the window's end inside fields and line ends.
    void SetChunkCharacters(int32_t characters) { chunkCharacters_ = characters; }

protected:
    // The line ends ahead of the position, plus one.
    int64_t LinesAhead() const override;

private:
    int32_t OpenFile();
    int32_t SurveyFile();
    int32_t ReadClipboard();
    // Reads the next chunk of the file into the window, after dropping the
    // text before the position; false at the end of the file or on a
    // failure.  The window's text may move: offsets from the position stay.
    bool More();
    // Whether the window holds `count` characters from the position on,
    // reading more when it holds fewer.
    bool Holds(size_t count) { return length_ - position_ >= count || HoldsAfterReading(count); }
    bool HoldsAfterReading(size_t count);
    const WCHAR* At() const { return text_ + position_; }
    bool AtLineEnd() { return Holds(1) && (At()[0] == u'\r' || At()[0] == u'\n'); }
    // The offset from the position of the first delimiter or line end at or
    // after `from`, or of the end of the text.
    size_t FieldEnd(size_t from);
    // The offset of the closing quote of a quoted field whose text starts at
    // offset `from`; false when it never closes.
    bool ClosingQuote(size_t from, size_t* close);
    // Moves the position past a field that ends at `end`, and past the
    // delimiter there.
    void PassField(size_t end);

    HANDLE file_ = nullptr;
    uint32_t encoding_ = 0;   // the reader's flags for the file
    WCHAR* chunk_ = nullptr;  // the reader's chunk
    int32_t chunkCharacters_ = 1 << 14;
    bool fileEnded_ = true;        // nothing more to read into the window
    bool failed_ = false;          // the file could not be read on
    int64_t fileLineEnds_ = 0;     // in the whole file
    WCHAR* buffer_ = nullptr;      // the window, or the clipboard's text
    size_t capacity_ = 0;          // of the window, in characters
    const WCHAR* text_ = nullptr;  // the text the offsets count in
    size_t length_ = 0;            // of the text
    size_t position_ = 0;
    int32_t line_ = 0;  // of the position, from 1
};
