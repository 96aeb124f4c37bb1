#pragma once
// The property-block pattern shared by the blocks whose settings are a plain
// record of value cells (htmltable, cssgen, jsgen, xmlgen, xsltgen,
// xhtmlgen): one table of attribute rows per block says which keyword holds
// which cell, at which kind, and under which name the clause text writes
// it.  RFRecordBlock answers Describe and Modify and writes the clause from
// that table through the attribute engine; rfParseRecordBlock reads the
// clause.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/base/report_record.h"
#include "engine/model/attribute_rows.h"
#include "engine/model/definition_object.h"

// Answers the generated HTML of the report for a Describe of a text field
// (the htmltable style sheet); 1 when it appended an answer.
using RFBlockTextAnswer = int (*)(RFParseContext* ctx, RFReportRecord* report);

struct RFRecordBlockSpec {
    int16_t clauseId;
    const WCHAR* open;   // "cssgen("
    const WCHAR* close;  // ")\r\n", or ") " to go on on the same line
    const RFKeywordEntry* keywords;
    int32_t keywordCount;
    // Cells, and at most one plain text, in the order the clause text
    // writes them.
    const RFAttrRow* fields;
    int32_t fieldCount;
    uint32_t recordSize;
    void* (*recordOf)(const RFReportRecord* report);
    void (*setRecord)(RFReportRecord* report, void* record);
    bool acceptsPaging;              // "xmlgen(" reads and drops "paging=n"
    RFBlockTextAnswer describeText;  // for the text field; null fails the item
};

// The table of a block whose record hangs from the report record's
// `Member`.
template <auto Member, size_t K, size_t F>
constexpr RFRecordBlockSpec rfBlockSpec(int16_t clauseId, const WCHAR* open, const WCHAR* close,
    const RFKeywordEntry (&keywords)[K], const RFAttrRow (&fields)[F], bool paging = false,
    RFBlockTextAnswer describeText = nullptr)
{
    using Record = std::remove_pointer_t<std::remove_cvref_t<decltype(RFReportRecord{}.*Member)>>;
    return {clauseId, open, close, keywords, static_cast<int32_t>(K), fields,
        static_cast<int32_t>(F), sizeof(Record),
        [](const RFReportRecord* r) -> void* { return r->*Member; },
        [](RFReportRecord* r, void* record) { r->*Member = static_cast<Record*>(record); }, paging,
        describeText};
}

// Reads an item's keyword and the "=" after it: the keyword's id in the
// table, RF_ITEM_ALSO for `also` (a word the clause takes outside its
// table), or -1 for any other word or a missing "=".
inline constexpr int16_t RF_ITEM_ALSO = -2;
int16_t rfReadItemKeyword(
    RFParseContext* ctx, const RFKeywordEntry* table, int32_t count, const WCHAR* also = nullptr);

class RFRecordBlock : public RFObject {
public:
    RFRecordBlock(const RFRecordBlockSpec& spec, RFReportRecord* report)
        : spec_(spec), report_(report)
    {
    }
    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;

private:
    const RFAttrRow* FieldOf(const WCHAR* attribute) const;
    const RFRecordBlockSpec& spec_;
    RFReportRecord* report_;
};

// The clause parser of a record block: 0, 1 for a keyword outside the table
// or a missing "=", or the reader's error code; a failed clause stores
// nothing.
int rfParseRecordBlock(RFParseContext* ctx, const RFRecordBlockSpec& spec);

// A new zero-filled record of `size` bytes in the report's memory context.
void* rfNewBlockRecord(RFReportRecord* report, size_t size);
