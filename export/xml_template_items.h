#pragma once
// The items an export template becomes: each makes its node in the output
// document; the items of report controls and expressions make the text of
// their value for one row at a time.  An element item owns its attribute
// and child items.
//
// A control or expression item keeps its own row number: called without a
// row (the items of the repeated part's first level, once per row in
// order) it uses and advances its own; called with a row it takes that one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export/str_ref.h"
#include "export/xml_facade.h"

struct RFReportRecord;
struct RFObjectRecord;
struct RFValueCell;

// Kind codes.
inline constexpr int32_t RF_XML_ITEM_ELEMENT = 1;
inline constexpr int32_t RF_XML_ITEM_ATTRIBUTE = 2;
inline constexpr int32_t RF_XML_ITEM_CDATA = 4;
inline constexpr int32_t RF_XML_ITEM_PI = 7;
inline constexpr int32_t RF_XML_ITEM_COMMENT = 8;
inline constexpr int32_t RF_XML_ITEM_CONTROL = 100;
inline constexpr int32_t RF_XML_ITEM_CONTROL_ATTRIBUTE = 101;
inline constexpr int32_t RF_XML_ITEM_EXPR_TEXT = 102;
inline constexpr int32_t RF_XML_ITEM_EXPR_ATTRIBUTE = 103;
inline constexpr int32_t RF_XML_ITEM_EXPR_CDATA = 104;
inline constexpr int32_t RF_XML_ITEM_GROUP_DETAIL = 105;

class RFXMLItem {
public:
    virtual ~RFXMLItem() = default;
    virtual int32_t kind() const = 0;
    // The item's node, not yet placed: out receives it.  A row of null lets
    // a control or expression item use its own row number.
    virtual HRESULT createNode(
        RFXML& document, IXmlDOMNode* parent, const int32_t* row, RFXMLNode* out) = 0;
    // Whether the value the last createNode wrote was empty (control and
    // expression items).
    virtual bool wroteEmpty() const { return false; }
};

using RFXMLItemList = std::vector<std::unique_ptr<RFXMLItem>>;

class RFXMLElementItem : public RFXMLItem {
public:
    explicit RFXMLElementItem(RFStrRef name) : name_(std::move(name)) { }
    int32_t kind() const override { return RF_XML_ITEM_ELEMENT; }
    HRESULT createNode(
        RFXML& document, IXmlDOMNode* parent, const int32_t* row, RFXMLNode* out) override;
    const RFStrRef& name() const { return name_; }
    RFXMLItemList& attributes() { return attributes_; }
    RFXMLItemList& children() { return children_; }
    bool nillable = false;

private:
    RFStrRef name_;
    RFXMLItemList attributes_;
    RFXMLItemList children_;
};

class RFXMLAttributeItem : public RFXMLItem {
public:
    RFXMLAttributeItem(RFStrRef name, RFStrRef value)
        : name_(std::move(name)), value_(std::move(value))
    {
    }
    int32_t kind() const override { return RF_XML_ITEM_ATTRIBUTE; }
    HRESULT createNode(
        RFXML& document, IXmlDOMNode* parent, const int32_t* row, RFXMLNode* out) override;

private:
    RFStrRef name_;
    RFStrRef value_;
};

class RFXMLCDATASectionItem : public RFXMLItem {
public:
    explicit RFXMLCDATASectionItem(RFStrRef text) : text_(std::move(text)) { }
    int32_t kind() const override { return RF_XML_ITEM_CDATA; }
    HRESULT createNode(
        RFXML& document, IXmlDOMNode* parent, const int32_t* row, RFXMLNode* out) override;

private:
    RFStrRef text_;
};

class RFXMLProcessingInstructionItem : public RFXMLItem {
public:
    RFXMLProcessingInstructionItem(RFStrRef target, RFStrRef data)
        : target_(std::move(target)), data_(std::move(data))
    {
    }
    int32_t kind() const override { return RF_XML_ITEM_PI; }
    HRESULT createNode(
        RFXML& document, IXmlDOMNode* parent, const int32_t* row, RFXMLNode* out) override;

private:
    RFStrRef target_;
    RFStrRef data_;
};

class RFXMLCommentItem : public RFXMLItem {
public:
    explicit RFXMLCommentItem(RFStrRef text) : text_(std::move(text)) { }
    int32_t kind() const override { return RF_XML_ITEM_COMMENT; }
    HRESULT createNode(
        RFXML& document, IXmlDOMNode* parent, const int32_t* row, RFXMLNode* out) override;

private:
    RFStrRef text_;
};

// A report control's value as a text node.
class RFXMLRFControlItem : public RFXMLItem {
public:
    RFXMLRFControlItem(RFReportRecord* report, RFObjectRecord* control, bool schemaDates);
    int32_t kind() const override { return RF_XML_ITEM_CONTROL; }
    HRESULT createNode(
        RFXML& document, IXmlDOMNode* parent, const int32_t* row, RFXMLNode* out) override;
    bool wroteEmpty() const override { return wroteEmpty_; }
    RFObjectRecord* control() const { return control_; }

protected:
    // The value for the row the item stands at, which then advances for
    // the controls that show one value per row.
    std::u16string nextValue(const int32_t* row);

    RFReportRecord* report_;
    RFObjectRecord* control_;
    int32_t row_ = 1;
    bool schemaDates_;
    bool wroteEmpty_ = false;
};

// A report control's value as an attribute.
class RFXMLRFAttributeItem : public RFXMLRFControlItem {
public:
    RFXMLRFAttributeItem(RFReportRecord* report, RFObjectRecord* control, RFStrRef name)
        : RFXMLRFControlItem(report, control, false), name_(std::move(name))
    {
    }
    int32_t kind() const override { return RF_XML_ITEM_CONTROL_ATTRIBUTE; }
    HRESULT createNode(
        RFXML& document, IXmlDOMNode* parent, const int32_t* row, RFXMLNode* out) override;

private:
    RFStrRef name_;
};

// A report expression's value as a text node; a text that does not compile
// is written as it is.
class RFXMLRFExprTextItem : public RFXMLItem {
public:
    RFXMLRFExprTextItem(RFReportRecord* report, const WCHAR* text, bool schemaDates);
    ~RFXMLRFExprTextItem() override;
    int32_t kind() const override { return RF_XML_ITEM_EXPR_TEXT; }
    HRESULT createNode(
        RFXML& document, IXmlDOMNode* parent, const int32_t* row, RFXMLNode* out) override;
    bool wroteEmpty() const override { return wroteEmpty_; }
    const RFStrRef& text() const { return text_; }

protected:
    std::u16string nextValue(const int32_t* row);

private:
    RFReportRecord* report_;
    RFValueCell* cell_ = nullptr;
    int32_t column_ = 0;  // the column the expression only names, read as it is
    RFStrRef text_;
    int32_t row_ = 1;
    bool schemaDates_;
    bool wroteEmpty_ = false;
};

class RFXMLRFExprAttributeItem : public RFXMLRFExprTextItem {
public:
    RFXMLRFExprAttributeItem(RFReportRecord* report, RFStrRef name, const WCHAR* text)
        : RFXMLRFExprTextItem(report, text, false), name_(std::move(name))
    {
    }
    int32_t kind() const override { return RF_XML_ITEM_EXPR_ATTRIBUTE; }
    HRESULT createNode(
        RFXML& document, IXmlDOMNode* parent, const int32_t* row, RFXMLNode* out) override;

private:
    RFStrRef name_;
};

class RFXMLRFExprCDATASectionItem : public RFXMLRFExprTextItem {
public:
    RFXMLRFExprCDATASectionItem(RFReportRecord* report, const WCHAR* text)
        : RFXMLRFExprTextItem(report, text, false)
    {
    }
    int32_t kind() const override { return RF_XML_ITEM_EXPR_CDATA; }
    HRESULT createNode(
        RFXML& document, IXmlDOMNode* parent, const int32_t* row, RFXMLNode* out) override;
};
