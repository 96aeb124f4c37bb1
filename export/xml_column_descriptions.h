#pragma once
// The result columns of a report's data source as its database describes
// them, for the XML Schema types and "xsi:nil" of the XML export: a select
// is prepared and described through the report's transaction block (no
// row is fetched).  Without a block, a select or a description there are
// none.  A stored-procedure source is not described: its call would carry
// the retrieval arguments, which are not sent for a description.

#include <cstdint>

#include "platform/base/types.h"

struct RFReportRecord;
struct RFObjectRecord;
struct ShList;
struct DBIColumnDesc;

// The nullable code of a description.
inline constexpr int32_t RF_XML_NULLABLE = 20;

class RFXMLColumnDescriptions {
public:
    explicit RFXMLColumnDescriptions(RFReportRecord* report);
    ~RFXMLColumnDescriptions();
    RFXMLColumnDescriptions(const RFXMLColumnDescriptions&) = delete;
    RFXMLColumnDescriptions& operator=(const RFXMLColumnDescriptions&) = delete;

    // The description at the position of a column control's column, or
    // null.
    const DBIColumnDesc* ofControl(const RFObjectRecord* control) const;
    // The first description of the name (compared exactly), or null.
    const DBIColumnDesc* named(const WCHAR* name) const;
    static bool nullable(const DBIColumnDesc* description);

private:
    const DBIColumnDesc* at(int32_t position) const;

    RFReportRecord* report_;
    ShList* list_ = nullptr;
};
