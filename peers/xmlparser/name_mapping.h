#pragma once
// An entry of a template's name mapping.  Besides what the importer reads,
// it keeps where its element lies: the element path from the template's
// root, and the path of the template's row element, which the template
// source handler sets once the whole template is read.

#include <string>
#include <vector>

#include "peers/xmlparser/xml_service.h"
#include "runtime/com/com_object.h"

namespace vx::xml {

// The library's own view of an entry, for its handlers.
inline constexpr IID IID_NameMappingEntry = {
    0x6C1F4A10, 0x2B7E, 0x4E55, {0x9A, 0x61, 0x3D, 0x0E, 0x52, 0x7B, 0x11, 0x81}};

using ElementPath = std::vector<std::u16string>;

class NameMapping final : public ComObject<NameMapping, IXmlNameMapping> {
public:
    NameMapping(int32_t kind, ElementPath path, std::u16string attribute, std::u16string column);

    void* interfaceFor(REFIID riid);

    int32_t Kind() override { return kind_; }
    const WCHAR* ElementName() override { return path_.back().c_str(); }
    const WCHAR* AttributeName() override
    {
        return kind_ == XML_MAP_ATTRIBUTE ? attribute_.c_str() : nullptr;
    }
    const WCHAR* ColumnName() override { return column_.c_str(); }
    int32_t ReportColumn() override { return reportColumn_; }
    void SetReportColumn(int32_t column) override { reportColumn_ = column; }

    const ElementPath& path() const { return path_; }
    const std::u16string& attribute() const { return attribute_; }
    void appendColumnText(std::u16string_view text) { column_.append(text); }
    void trimColumnText();

    void setRowPath(const ElementPath& rowPath) { rowPath_ = rowPath; }
    const ElementPath& rowPath() const { return rowPath_; }
    // The key by which the import finds the entry inside a row: the element
    // path below the row element joined by "/", then "@" and the attribute
    // name for an attribute; false when the entry lies outside the row.
    bool keyInRow(std::u16string* key) const;

private:
    int32_t kind_;
    ElementPath path_;
    std::u16string attribute_;
    std::u16string column_;
    ElementPath rowPath_;
    int32_t reportColumn_ = 0;
};

// The entry behind an item of the mapping list, or null for an object that
// is none of this library's entries.
NameMapping* nameMappingOf(IUnknown* item);

}  // namespace vx::xml
