#pragma once
// RFXMLRFGroupTemplateParser: the template parser of a grouped report (one
// with groups whose export heads its groups).  The elements above the first
// band-marked element form the group header, written again each time the
// outermost group changes; a band-marked element inside the repeated part
// writes the rows of one group and stops at the next break of its level.

#include <cstdint>
#include <memory>

#include "export/xml_template_parser.h"

class RFXMLRFGroupTemplateParser : public RFXMLRFTemplateParser {
public:
    explicit RFXMLRFGroupTemplateParser(RFXMLExportSettings* settings);
    ~RFXMLRFGroupTemplateParser() override;

protected:
    HRESULT copyContent(IXmlDOMNode* templateRoot) override;

private:
    class GroupElementItem;
    class GroupDetailItem;

    void groupCopy(GroupElementItem* group, IXmlDOMNode* templateParent, IXmlDOMNode* outputParent);
    void buildGroupItems(RFXMLElementItem* parent, IXmlDOMNode* templateParent, size_t from);
    void writeGroupRows(IXmlDOMNode* outputParent);
    // The items of a list for the row into the parent; a detail item moves
    // the row on to the last row it wrote.
    void writeItems(RFXMLItemList& items, IXmlDOMNode* parent, int32_t& row);
    void writeDetail(GroupDetailItem* detail, IXmlDOMNode* parent, int32_t& row);
    // The group header item and its descendants for the row.
    void writeGroupTree(RFXMLItem* item, IXmlDOMNode* parent, int32_t row);
    // The outermost group level that begins at the row (from 1), or a level
    // below every group when none does.
    int32_t breakLevel(int32_t row) const;

    std::unique_ptr<GroupElementItem> groups_;
    RFXMLNode groupTarget_;
    int32_t level_ = 0;
};
