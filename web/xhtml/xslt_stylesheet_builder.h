#pragma once
// RFXSLTStylesheetBuilder: the XSLT stylesheet and the XML row data of an
// XML web page.  The renderer renders the report into the page document as
// usual; the builder walks that document once and makes two documents of the
// XML service: a stylesheet that rebuilds the page from data (one template
// for the report's outermost element, one per band kind, one per control,
// the rendered elements copied as literal result elements whose values,
// names and row-dependent attributes become XSLT instructions), and the row
// data it transforms (one element per band instance holding one element per
// control with the control's value).  The walk also edits the page
// document: it takes off the markers "valueishtml", "row" and "__vxband"
// and rewrites some class and id attributes.
//
// Literal attribute text of copied elements has every "{" and "}" doubled
// so that it comes out as written; only the attribute value templates the
// builder writes itself are evaluated.  Values in XPath tests are written as
// XPath string literals (xslt_literals.h).
//
// The walk lives in xslt_stylesheet_builder.cpp, the templates of the
// controls in xslt_control_templates.cpp, the completion and the writing of
// the row data in xslt_row_data.cpp.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "web/xhtml/dom_ref.h"

struct IXmlParserLib;
struct RFReportRecord;
class RFXHTMLGenArgs;

class RFXSLTStylesheetBuilder {
public:
    // Makes both documents; a document the XML service cannot make stays
    // absent and build then fails.
    RFXSLTStylesheetBuilder(RFReportRecord* report, RFXHTMLGenArgs& args);
    RFXSLTStylesheetBuilder(const RFXSLTStylesheetBuilder&) = delete;
    RFXSLTStylesheetBuilder& operator=(const RFXSLTStylesheetBuilder&) = delete;

    // Walks the page from the node (the page document); E_FAIL for none.
    HRESULT build(IXmlDOMNode* node);
    // The "detail" with row -1 that the client fills for a new row of a
    // report with several rows per detail.
    HRESULT addNewRowDetail();
    // The documents written to files in UTF-8, or the data as text.
    HRESULT saveStylesheet(std::u16string_view path);
    HRESULT saveData(std::u16string_view path);
    HRESULT dataText(std::u16string& out);

    IXmlDOMDocument* stylesheet() const { return stylesheet_.get(); }
    IXmlDOMDocument* data() const { return data_.get(); }

private:
    enum class Kind {
        Plain,
        PlainRowOffsets,
        Container,
        Text,
        MarkupText,
        Edit,
        CheckBox,
        RadioButtons,
        DropDownList,
        Hyperlink,
    };
    // The naming of one control (see xslt_control_templates.cpp).
    struct Naming {
        std::u16string key;
        std::u16string prefix;
        bool named = false;
        bool first = false;
        std::u16string dataName;
        std::u16string rowPart;
    };

    // The walk.
    HRESULT walk(IXmlDOMNode* node);
    HRESULT walkChildren(IXmlDOMNode* node);
    Kind classify(IXmlDOMNode* element, const std::u16string& tag);
    HRESULT applyStep();
    HRESULT bandStep(IXmlDOMNode* element, bool& dropped, std::u16string& idSuffix,
        std::vector<std::u16string>& rewritten);
    HRESULT copyStep(IXmlDOMNode* element, Kind kind, bool dropped, const std::u16string& idSuffix,
        const std::vector<std::u16string>& rewritten);
    HRESULT outsideStep(IXmlDOMNode* element);
    HRESULT pageRowVariable(IXmlDOMNode* templ);

    // The templates of the controls.
    HRESULT templateForEdit(IXmlDOMNode* input);
    HRESULT templateForText(IXmlDOMNode* element, bool markup);
    HRESULT templateForHyperlink(IXmlDOMNode* container);
    HRESULT templateForCheckBox(IXmlDOMNode* container);
    HRESULT templateForRadioButtons(IXmlDOMNode* container);
    HRESULT templateForDropDownList(IXmlDOMNode* select);
    Naming naming(const std::u16string& key);
    // The name of an input of a named control in its template.
    std::u16string rowName(const Naming& n, const std::u16string& name);
    HRESULT tabOrderBranch(const std::u16string& prefix, const std::u16string& tabindex,
        std::initializer_list<std::u16string_view> path);
    HRESULT addPagerowParam(IXmlDOMNode* templ);
    HRESULT addRowBranch(IXmlDOMNode* parent, const std::u16string& text, bool tabRowForm);
    HRESULT addWithParam(IXmlDOMNode* parent, std::u16string_view name, std::u16string_view select);
    HRESULT addSelectedBranch(IXmlDOMNode* option, RFDomNode& parent, const std::u16string& test);
    HRESULT addNotInListOption(IXmlDOMNode* optionTemplate);
    // An xsl:attribute of the name, appended to the parent.
    HRESULT xslAttribute(IXmlDOMNode* parent, std::u16string_view name, RFDomNode* out);
    HRESULT xslValueOf(IXmlDOMNode* parent, std::u16string_view select);
    HRESULT xslCheckedIf(IXmlDOMNode* parent, const std::u16string& test);

    // The row data.
    HRESULT padPage();
    HRESULT openDataElement(const std::u16string& name, RFDomNode& out);

    // Helpers shared by the walk and the templates.
    int32_t splitClassNumber(const std::u16string& text, std::u16string& prefix, bool& first);
    int32_t splitIdSuffix(
        const std::u16string& text, std::u16string& prefix, std::u16string& suffix) const;
    HRESULT findTemplate(const std::u16string& name, RFDomNode& out);
    HRESULT resolveRowOffsets(IXmlDOMNode* copy);
    // Doubles the braces of every attribute of the copy but those named
    // (the builder's own attribute value templates); `deep`: also of the
    // elements below it.
    HRESULT escapeBraces(
        IXmlDOMNode* copy, const std::vector<std::u16string>& keep = {}, bool deep = false);
    HRESULT element(std::u16string_view name, RFDomNode& out);
    HRESULT element(std::u16string_view name, IXmlDOMNode* parent, RFDomNode& out);
    HRESULT importShallow(IXmlDOMNode* node, RFDomNode& out);
    HRESULT importDeep(IXmlDOMNode* node, RFDomNode& out);
    HRESULT appendText(IXmlDOMDocument* document, IXmlDOMNode* parent, std::u16string_view text);
    HRESULT set(IXmlDOMNode* element, std::u16string_view name, std::u16string_view value);
    HRESULT remove(IXmlDOMNode* element, std::u16string_view name);
    int32_t rowsPerDetail() const { return rowsPerDetail_; }
    int32_t pagingMethod() const;
    int32_t rowCount() const;
    bool summaryHasControls() const;

    RFReportRecord* report_;
    RFXHTMLGenArgs& args_;
    IXmlParserLib* lib_;
    RFDomDocument stylesheet_;
    RFDomDocument data_;
    RFDomNode stylesheetRoot_;
    RFDomNode dataRoot_;
    RFDomNode output_;
    RFDomNode dataPoint_;
    int32_t rowsPerDetail_ = 1;
    bool rootTemplateMade_ = false;
    bool dataBandOpen_ = false;
    bool bandTemplateOpen_ = false;
    bool rootSelectionsPending_ = false;
    bool detailParameterPending_ = false;
    bool inDetail_ = false;
    std::u16string currentRow_;
    int32_t firstRowSeen_ = -1;
    int32_t lastRowSeen_ = -1;
    std::u16string detailNumberText_;
    int32_t detailNumber_ = 0;
    std::u16string classNumberText_ = u"0";
    int32_t classNumber_ = 0;
};
