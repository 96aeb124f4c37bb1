#pragma once
// The rows a content handler found in a document: items with their report
// column and text, grouped in rows, read back one row and one item at a
// time.  Texts are kept in one pool, each followed by a NUL.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/base/types.h"

namespace vx::xml {

class RowStore {
public:
    void clear();
    void setRowSize(int32_t size) { rowSize_ = size; }

    // Items are added to the open row; the first one opens it.
    void addItem(int32_t column, std::u16string_view text);
    // Closes the open row; the next item opens a new one.
    void endRow() { rowOpen_ = false; }

    HRESULT nextRow();
    HRESULT currentItem(int32_t* column, const WCHAR** text, int32_t* newRow) const;
    HRESULT advance();

private:
    struct Item {
        int32_t column;
        size_t offset;  // into pool_
    };
    size_t rowEnd() const;

    std::vector<Item> items_;
    std::vector<size_t> rows_;  // the index of each row's first item
    std::u16string pool_;
    int32_t rowSize_ = INT32_MAX;
    int32_t inRow_ = 0;  // items of the open row
    bool rowOpen_ = false;
    size_t row_ = SIZE_MAX;  // the current row; SIZE_MAX before the first
    size_t item_ = 0;        // the current item
};

}  // namespace vx::xml
