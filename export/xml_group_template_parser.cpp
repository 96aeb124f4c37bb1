// The template parser of grouped reports.

#include "export/xml_group_template_parser.h"

#include <climits>

#include "engine/base/report_record.h"
#include "engine/data/table_rows.h"
#include "engine/grouping/group_breaks.h"
#include "export/xml_export_settings.h"
#include "export/xml_name_table.h"
#include "export/xml_node_walk.h"
#include "export/xml_report_templates.h"

namespace {

// Writes a grouped report by a template in which marked elements, the bands, repeat. What stands
// outside the first band is copied to the output once with row 1 and also kept as items in
// groups_; from the band on, the template becomes the item tree root_, in which nested bands are
// detail items with a level. Rows are then written from root_, each nested detail consuming rows
// until a group break ends it. The row number is passed by reference so that outer loops go on
// after the rows used inside. At a break of level 0 the kept frame is written again for the new
// group.
constexpr int32_t kNoBreak = INT32_MAX;

bool hasBand(IXmlDOMNode* element)
{
    for (const RFXMLAttributeText& a : rfXMLAttributes(element))
        if (rfXMLIsBandAttribute(a.name.c_str(), a.value.c_str()))
            return true;
    return false;
}

}  // namespace

// An element of the frame around the first band. groups_ holds only this kind of element, which
// the cast in writeGroupTree relies on.
class RFXMLRFGroupTemplateParser::GroupElementItem : public RFXMLElementItem {
public:
    using RFXMLElementItem::RFXMLElementItem;
    bool detailContainer = false;  // holds the repeated part directly
};

// The rows of one group level: written by the parser, no node of its own.
class RFXMLRFGroupTemplateParser::GroupDetailItem : public RFXMLItem {
public:
    GroupDetailItem(std::unique_ptr<RFXMLElementItem> element, int32_t level)
        : element_(std::move(element)), level_(level)
    {
    }
    int32_t kind() const override { return RF_XML_ITEM_GROUP_DETAIL; }
    // Gives success and no node; writeItems sends these items to writeDetail before it would ask
    // for one.
    HRESULT createNode(RFXML&, IXmlDOMNode*, const int32_t*, RFXMLNode* out) override
    {
        out->reset();
        return S_OK;
    }
    RFXMLElementItem& element() { return *element_; }
    int32_t level() const { return level_; }

private:
    // Only a holder: its children are the band element and the siblings after it, and its own name
    // is not written.
    std::unique_ptr<RFXMLElementItem> element_;
    int32_t level_;
};

// The root of groups_ carries the document's name but is never written itself; the replay starts
// at its children.
RFXMLRFGroupTemplateParser::RFXMLRFGroupTemplateParser(RFXMLExportSettings* settings)
    : RFXMLRFTemplateParser(settings),
      groups_(std::make_unique<GroupElementItem>(settings->documentName))
{
}

// Defaulted here, where the nested item types are complete.
RFXMLRFGroupTemplateParser::~RFXMLRFGroupTemplateParser() = default;

HRESULT RFXMLRFGroupTemplateParser::copyContent(IXmlDOMNode* templateRoot)
{
    // Exceptions end here as E_FAIL, so the caller deals with a status only.
    try {
        groupCopy(groups_.get(), templateRoot, content_.get());
    } catch (...) {
        keep(E_FAIL);
    }
    return failure_;
}

void RFXMLRFGroupTemplateParser::groupCopy(
    GroupElementItem* group, IXmlDOMNode* templateParent, IXmlDOMNode* outputParent)
{
    RFXML& out = *settings_->document();
    const std::vector<RFXMLNode> children = rfXMLChildren(templateParent);
    // The frame is first written with the values of row 1.
    const int32_t first = 1;
    for (size_t i = 0; i < children.size(); ++i) {
        IXmlDOMNode* node = children[i].get();
        std::unique_ptr<RFXMLItem> item;
        RFXMLNode copy;
        switch (node->NodeType()) {
        case XML_DOM_ELEMENT: {
            const std::u16string name = rfXMLNodeName(node);
            // The copy is appended before the attributes are read, so it is in the output already
            // if the element turns out to be a band.
            if (!keep(out.createElement(name.c_str(), &copy)) ||
                !keep(outputParent->AppendChild(copy.get())))
                return;
            auto element = std::make_unique<GroupElementItem>(RFStrRef::ofText(name.c_str()));
            bool marked = false;
            for (const RFXMLAttributeText& a : rfXMLAttributes(node)) {
                if (rfXMLIsBandAttribute(a.name.c_str(), a.value.c_str())) {
                    marked = true;
                    continue;
                }
                keep(copyAttribute(copy.get(), a.name, a.value));
                element->attributes().push_back(rfXMLAttributeItemOf(report_, a.name, a.value));
            }
            if (marked) {
                // Without its marker the first band becomes a plain item of root_, repeated by
                // writeGroupRows, rather than a detail.
                node->RemoveAttribute(rfxml::kBandMarker);
                buildGroupItems(&root_, templateParent, i);
                // The rows write this element themselves; the early copy would be one too many.
                keep(outputParent->RemoveChild(copy.get()));
                group->detailContainer = true;
                writeGroupRows(outputParent);
                // buildGroupItems took the band and all its later siblings, so they repeat with
                // the rows and must not be copied here as well.
                return;
            }
            GroupElementItem* kept = element.get();
            // Linked in before going deeper: if a band is found inside, its rows are written
            // during that call, and the replay then needs this element in groups_.
            group->children().push_back(std::move(element));
            groupCopy(kept, node, copy.get());
            continue;
        }
        case XML_DOM_TEXT:
            // A text that names a control takes the control's item; other text is handled as an
            // expression text.
            if (RFObjectRecord* control = rfXMLFindControl(report_, node))
                item = std::make_unique<RFXMLRFControlItem>(
                    report_, control, settings_->metadataType == RF_XML_METADATA_SCHEMA);
            else
                item = std::make_unique<RFXMLRFExprTextItem>(report_, rfXMLNodeValue(node).c_str(),
                    settings_->metadataType == RF_XML_METADATA_SCHEMA);
            break;
        case XML_DOM_CDATA_SECTION:
            item = std::make_unique<RFXMLRFExprCDATASectionItem>(
                report_, rfXMLNodeValue(node).c_str());
            break;
        case XML_DOM_COMMENT:
            item =
                std::make_unique<RFXMLCommentItem>(RFStrRef::ofText(rfXMLNodeValue(node).c_str()));
            break;
        case XML_DOM_PROCESSING_INSTRUCTION:
            item = std::make_unique<RFXMLProcessingInstructionItem>(
                RFStrRef::ofText(rfXMLNodeName(node).c_str()),
                RFStrRef::ofText(rfXMLNodeValue(node).c_str()));
            break;
        default:
            break;
        }
        // Node kinds without an item, such as a document type, are left out of the output.
        if (!item)
            continue;
        if (keep(item->createNode(out, outputParent, &first, &copy)) && copy)
            keep(outputParent->AppendChild(copy.get()));
        // Kept even when row 1 gave no node, since a later group may give one.
        group->children().push_back(std::move(item));
    }
}

// Turns the children of templateParent, starting at from, into items of parent. A band ends the
// loop, as its detail takes over the remaining siblings.
void RFXMLRFGroupTemplateParser::buildGroupItems(
    RFXMLElementItem* parent, IXmlDOMNode* templateParent, size_t from)
{
    const std::vector<RFXMLNode> children = rfXMLChildren(templateParent);
    for (size_t i = from; i < children.size(); ++i) {
        IXmlDOMNode* node = children[i].get();
        if (node->NodeType() == XML_DOM_ELEMENT && hasBand(node)) {
            // The marker must go before the recursion, which starts at this same child and would
            // otherwise find the band again without end.
            node->RemoveAttribute(rfxml::kBandMarker);
            ++level_;
            auto element =
                std::make_unique<RFXMLElementItem>(RFStrRef::ofText(rfXMLNodeName(node).c_str()));
            buildGroupItems(element.get(), templateParent, i);
            parent->children().push_back(
                std::make_unique<GroupDetailItem>(std::move(element), level_));
            return;
        }
        const size_t before = parent->children().size();
        buildItems(templateParent, parent, i);
        // buildItems took this node and every later sibling: only this
        // node's item stays, and its element's children follow the band
        // rules of this step.
        while (parent->children().size() > before + 1)
            parent->children().pop_back();
        if (node->NodeType() == XML_DOM_ELEMENT && parent->children().size() == before + 1) {
            auto* element = static_cast<RFXMLElementItem*>(parent->children().back().get());
            // The children made by buildItems are dropped and built again here, so that bands
            // among them become details.
            element->children().clear();
            buildGroupItems(element, node, 0);
        }
    }
}

// The level of the group that begins at a row counted from 1, or kNoBreak. As kNoBreak is above
// any int16_t level, comparing with <= fails for a row that begins no group.
int32_t RFXMLRFGroupTemplateParser::breakLevel(int32_t row) const
{
    RFGroupBreakRecord* record = rfGroupBreakOfRow(report_, row - 1);
    if (!record || !record->beginning)
        return kNoBreak;
    const int16_t level = rfGroupLevelOf(report_, record->beginning);
    return level < 0 ? kNoBreak : level;
}

void RFXMLRFGroupTemplateParser::writeGroupRows(IXmlDOMNode* outputParent)
{
    // A composite report gets the frame but no rows.
    const int32_t rows = report_->processing == RF_PROCESSING_COMPOSITE ? 0 : rfRowCount(report_);
    RFXMLNode target(outputParent);
    for (int32_t r = 1; r <= rows && SUCCEEDED(failure_); ++r) {
        // Row 1 is left out because groupCopy has already written its frame.
        if (r > 1 && breakLevel(r) == 0) {
            groupTarget_.reset();
            for (const std::unique_ptr<RFXMLItem>& item : groups_->children())
                writeGroupTree(item.get(), content_.get(), r);
            if (groupTarget_)
                target = groupTarget_;
            else if (!groups_->children().empty())
                target = content_;
        }
        // r comes back as the last row used by nested details, so the loop's increment moves on to
        // the first unused one.
        writeItems(root_.children(), target.get(), r);
    }
}

// Writes one item of the frame again for a new group. The row is passed by value: the frame uses
// up no rows.
void RFXMLRFGroupTemplateParser::writeGroupTree(RFXMLItem* item, IXmlDOMNode* parent, int32_t row)
{
    RFXML& out = *settings_->document();
    RFXMLNode node;
    if (!keep(item->createNode(out, parent, &row, &node)) || !node)
        return;
    if (item->kind() == RF_XML_ITEM_ELEMENT) {
        auto* element = static_cast<GroupElementItem*>(item);
        for (const std::unique_ptr<RFXMLItem>& child : element->children())
            writeGroupTree(child.get(), node.get(), row);
        for (const std::unique_ptr<RFXMLItem>& attribute : element->attributes()) {
            RFXMLNode attributeNode;
            if (keep(attribute->createNode(out, node.get(), &row, &attributeNode)))
                keep(out.setAttributeNode(node.get(), attributeNode.get()));
        }
        if (element->detailContainer)
            groupTarget_ = node;
    }
    keep(parent->AppendChild(node.get()));
}

// After a nested detail, the items that follow are made with the last row of that detail, since
// row has moved on.
void RFXMLRFGroupTemplateParser::writeItems(RFXMLItemList& items, IXmlDOMNode* parent, int32_t& row)
{
    RFXML& out = *settings_->document();
    for (const std::unique_ptr<RFXMLItem>& item : items) {
        if (item->kind() == RF_XML_ITEM_GROUP_DETAIL) {
            writeDetail(static_cast<GroupDetailItem*>(item.get()), parent, row);
            continue;
        }
        RFXMLNode node;
        if (!keep(item->createNode(out, parent, &row, &node)) || !node)
            continue;
        if (item->kind() == RF_XML_ITEM_ELEMENT) {
            auto* element = static_cast<RFXMLElementItem*>(item.get());
            writeItems(element->children(), node.get(), row);
            // Attributes come after the children, so with a detail inside they take the values of
            // its last row, not its first.
            for (const std::unique_ptr<RFXMLItem>& attribute : element->attributes()) {
                RFXMLNode attributeNode;
                if (keep(attribute->createNode(out, node.get(), &row, &attributeNode)))
                    keep(out.setAttributeNode(node.get(), attributeNode.get()));
            }
        }
        keep(parent->AppendChild(node.get()));
    }
}

// Writes rows from row on until one begins a group of this level or an outer one, and leaves row
// at the last row written. With breaks of level 2 at row 3 and level 1 at row 5, a level 1 detail
// holding a level 2 detail has rows 1 and 2, then 3 and 4, written by the inner one; it stops at 5
// and sets row to 4.
void RFXMLRFGroupTemplateParser::writeDetail(
    GroupDetailItem* detail, IXmlDOMNode* parent, int32_t& row)
{
    const int32_t rows = rfRowCount(report_);
    int32_t last = row;
    for (int32_t r = row; r <= rows && SUCCEEDED(failure_); ++r) {
        // The first row is exempt, as it usually begins the very group being written.
        if (r > row && breakLevel(r) <= detail->level())
            break;
        writeItems(detail->element().children(), parent, r);
        last = r;
    }
    row = last;
}
