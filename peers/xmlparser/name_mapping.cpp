/*
 * Turns a template entry's place in the element tree into the key that finds it inside a row. The
 * column text is gathered piecewise and trimmed, and the row path has to be set before keyInRow
 * can succeed. An entry is reached from a plain interface pointer through a private interface id.
 */
#include "peers/xmlparser/name_mapping.h"

namespace vx::xml {

namespace {

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

NameMapping::NameMapping(
    int32_t kind, ElementPath path, std::u16string attribute, std::u16string column)
    : kind_(kind), path_(std::move(path)), attribute_(std::move(attribute)),
      column_(std::move(column))
{
}

void* NameMapping::interfaceFor(REFIID riid)
{
    if (riid == IID_IUnknown || riid == IID_IXmlNameMapping)
        return static_cast<IXmlNameMapping*>(this);
    if (riid == IID_NameMappingEntry)
        return this;
    return nullptr;
}

void NameMapping::trimColumnText()
{
    size_t first = 0;
    while (first < column_.size() && isSpace(column_[first]))
        ++first;
    size_t last = column_.size();
    while (last > first && isSpace(column_[last - 1]))
        --last;
    column_ = column_.substr(first, last - first);
}

// The row path must be a leading part of the entry's path; the rest forms the key. With row path
// t, r, the path t, r, a, b gives "a/b", or "a/b@id" for its attribute id; an attribute id of the
// row element itself gives "@id".
bool NameMapping::keyInRow(std::u16string* key) const
{
    if (rowPath_.empty() || path_.size() < rowPath_.size())
        return false;
    for (size_t i = 0; i < rowPath_.size(); ++i) {
        if (path_[i] != rowPath_[i])
            return false;
    }
    key->clear();
    for (size_t i = rowPath_.size(); i < path_.size(); ++i) {
        if (!key->empty())
            key->push_back(u'/');
        key->append(path_[i]);
    }
    if (kind_ == XML_MAP_ATTRIBUTE) {
        key->push_back(u'@');
        key->append(attribute_);
    } else if (key->empty()) {
        return false;  // the row element's own text is no item
    }
    return true;
}

NameMapping* nameMappingOf(IUnknown* item)
{
    void* entry = nullptr;
    if (!item || item->QueryInterface(IID_NameMappingEntry, &entry) != S_OK)
        return nullptr;
    auto* mapping = static_cast<NameMapping*>(entry);
    // The reference from QueryInterface is given back at once, so the result is borrowed and lasts
    // only while the item is held elsewhere.
    mapping->Release();
    return mapping;
}

}  // namespace vx::xml
