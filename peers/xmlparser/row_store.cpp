/*
 * Holds the items of all rows in one flat list and reads them back with a cursor. rows_ keeps the
 * index of each row's first item, and the texts lie zero-terminated in one pool. After filling,
 * nextRow has to be called before currentItem and advance find anything.
 */
#include "peers/xmlparser/row_store.h"

namespace vx::xml {

void RowStore::clear()
{
    items_.clear();
    rows_.clear();
    pool_.clear();
    inRow_ = 0;
    rowOpen_ = false;
    row_ = SIZE_MAX;
    item_ = 0;
}

void RowStore::addItem(int32_t column, std::u16string_view text)
{
    if (!rowOpen_) {
        rows_.push_back(items_.size());
        rowOpen_ = true;
        inRow_ = 0;
    }
    if (inRow_ >= rowSize_)
        return;
    ++inRow_;
    // An offset and not a pointer is kept, as the pool may move when it grows.
    items_.push_back(Item{column, pool_.size()});
    pool_.append(text);
    pool_.push_back(u'\0');
}

size_t RowStore::rowEnd() const
{
    // A row ends where the next starts: with rows_ {0, 3} and 5 items, row 0 ends at 3 and row 1
    // at 5.
    return row_ + 1 < rows_.size() ? rows_[row_ + 1] : items_.size();
}

HRESULT RowStore::nextRow()
{
    const size_t next = row_ == SIZE_MAX ? 0 : row_ + 1;
    if (next >= rows_.size()) {
        row_ = rows_.size();
        return S_FALSE;
    }
    row_ = next;
    item_ = rows_[row_];
    return S_OK;
}

HRESULT RowStore::currentItem(int32_t* column, const WCHAR** text, int32_t* newRow) const
{
    // Before the first nextRow row_ is SIZE_MAX, which this test also turns away.
    if (row_ >= rows_.size() || item_ >= rowEnd())
        return S_FALSE;
    const Item& item = items_[item_];
    if (column)
        *column = item.column;
    if (text)
        *text = pool_.c_str() + item.offset;
    if (newRow)
        *newRow = item_ == rows_[row_] ? 1 : 0;
    return S_OK;
}

HRESULT RowStore::advance()
{
    if (row_ >= rows_.size() || item_ >= rowEnd())
        return S_FALSE;
    ++item_;
    return S_OK;
}

}  // namespace vx::xml
