#pragma once
// RFSaveAsRequest: the state of one save, made from the caller's request:
// the path, type, options and encoding (asked of the user when the request
// names no type or no file), and the columns that are saved with the
// current column and value that the data renderers write.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/save_as_args.h"
#include "platform/base/types.h"

struct RFColumnDef;
struct RFReportRecord;

// The failures inside a save, which the data renderers turn into -1.
struct RFSaveAsWriteException { };    // a write fell short
struct RFSaveAsOpenException { };     // the output file could not be made
struct RFSaveAsColumnException { };   // a column or value that cannot be written
struct RFSaveAsContentException { };  // no column can be saved
struct RFSaveAsEditException { };     // the pending edit text was refused
struct RFSaveAsQueryException { };    // query mode could not be left

inline constexpr int32_t RF_SAVE_AS_PATH_ROOM = 260;

class RFSaveAsRequest {
public:
    RFSaveAsRequest(RFReportRecord* report, const RFSaveAsArgs* args);

    // 1 when the save goes on: the request names its type and file (the
    // clipboard needs no file) or the user chose them; 0 when the dialog
    // was cancelled or the report refuses dialogs.
    int32_t prepare();
    // The save dialog: non-zero when the user chose a file.
    int32_t askUser();
    // The row writer's type for the save-as type.
    int32_t writerType() const;

    // Whether a column definition is saved: it is not destroyed and holds
    // no timestamp or blob.
    static bool savedColumn(const RFColumnDef& def);
    // The saved columns, in order; throws RFSaveAsContentException when
    // there is none.
    int32_t collectColumns();
    // Makes saved column i (from 0) current with its kind, width and name;
    // throws RFSaveAsColumnException for an index or a type out of range.
    void selectColumn(int32_t i);
    // Selects column i and the item of a primary row (from 0) as the
    // current value, numbers as doubles; null for a null item.
    void selectValue(int32_t row, int32_t i);
    void releaseValue();
    // Leaves query mode and accepts the pending edit text for the save;
    // throws RFSaveAsQueryException or RFSaveAsEditException (query mode
    // entered again) when either is refused.
    void prepareReport();
    void restoreReport();

    RFReportRecord* report() const { return report_; }
    const WCHAR* path() const { return path_; }
    int32_t type() const { return type_; }
    int32_t options() const { return options_; }
    void addOptions(int32_t options) { options_ |= options; }
    int32_t encoding() const { return encoding_; }
    bool shortList() const { return shortList_; }
    int32_t columnCount() const { return static_cast<int32_t>(columns_.size()); }

    int32_t currentKind() const { return kind_; }
    int32_t currentWidth() const { return width_; }
    const WCHAR* currentName() const { return name_; }
    const void* currentValue() const { return value_; }

    // The encoding the dialog's list holds when the file is chosen.
    void chooseEncoding(int32_t encoding) { encoding_ = encoding; }
    // What the dialog chose.
    void choose(const WCHAR* path, int32_t type, int32_t options, int32_t encoding);

private:
    RFReportRecord* report_;
    bool wasInQueryMode_ = false;
    WCHAR path_[RF_SAVE_AS_PATH_ROOM] = {};
    int32_t type_ = 0;
    int32_t options_ = 0;
    int32_t encoding_ = RF_ENCODING_UTF16LE;
    bool shortList_ = false;
    // A saved column as collectColumns found it.
    struct SavedColumn {
        const RFColumnDef* def;
        bool savable;  // of a type that can be saved
        int32_t kind;
        int32_t width;
        std::u16string name;
    };
    std::vector<SavedColumn> columns_;
    const SavedColumn* current_ = nullptr;
    int32_t width_ = 0;
    int32_t kind_ = 0;
    const WCHAR* name_ = nullptr;
    void* item_ = nullptr;
    double number_ = 0;
    const void* value_ = nullptr;
};

// The name a column is saved under: its database name, else its name,
// after the last "."; else "col_" and its number (in `buffer`).
const WCHAR* rfSaveAsColumnName(const RFColumnDef& def, WCHAR* buffer, size_t room);
// The field kind and width a column type is saved with: false for a type
// that cannot be saved.
bool rfSaveAsColumnKind(const RFColumnDef& def, int32_t* kind, int32_t* width);
