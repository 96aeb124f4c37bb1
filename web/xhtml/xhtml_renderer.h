#pragma once
// RFXHTMLRenderer: one pass of the text-render driver over a report as an
// XHTML 1.0 page, built through the element writer RFXHTML10 into a
// document of the XML service: the data form, the bands and their controls
// (written by the subclass's band regions), the style rules published as
// the page's CSS files and linked from the page, and the page serialized at
// document end.  The renderer holds the neutral scale for the whole pass
// (lengths of a report not measured in pixels come out in thousandths of an
// inch) and gives the report its own scale back on every way out.
//
// Controls: computed fields and texts are written as text divisions (a
// value marked html.valueishtml of a trusted report as parsed markup), and
// so are columns outside an input form; in an input form a column is an
// edit field, a password field, a text area, a check box, radio buttons or
// a drop-down list by its edit style (the other styles show their text).  Pictures are images,
// buttons (with client script) button inputs; the other kinds write nothing yet.
//
// With generate JavaScript on, the page carries its client object
// (xhtml_client_script.cpp): the page script at document start (the client
// run time, the submit form, the object's creation and its column
// definitions), a row-creation and a row-information statement per row
// collected during the pass, and the row script at document end (the
// state, the context the page posts back and the completion).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/expr/units.h"
#include "web/html/html_template_args.h"
#include "web/render/render_cell.h"
#include "web/render/text_renderer.h"
#include "web/render/unit_resolution_scope.h"
#include "web/xhtml/xhtml_gen_args.h"

struct RFObjectRecord;
struct RFColumnRecord;
struct RFBandRecord;
struct RFColumnDef;
struct RFTableRecord;
struct RFRowRecord;
struct RFValueCell;

// Band kinds of the client script.
enum RFXhtmlBandKind : int32_t {
    RF_XHTML_BAND_DETAIL = 0,
    RF_XHTML_BAND_HEADER = 1,
    RF_XHTML_BAND_FOOTER = 2,
    RF_XHTML_BAND_SUMMARY = 3,
    RF_XHTML_BAND_OTHER = 4,
};

class RFXHTMLRenderer : public RFTextRenderer {
public:
    // Takes the arguments, or makes them at beginReport when none are given.
    explicit RFXHTMLRenderer(std::unique_ptr<RFXHTMLGenArgs> args = nullptr);
    ~RFXHTMLRenderer() override;

    void beginReport(RFReportRecord* report) override;
    void getRowRange(int32_t* first, int32_t* end, int32_t* step) override;
    void beginDocument() override;
    void beginRow(int32_t row, int32_t documentLevel) override;
    void endRow(int32_t, int32_t) override { }
    void endDocument(ShStrBuf* out) override;

    // Element ids.
    std::u16string bandElementId(RFBandRecord* band, int32_t row) const;
    std::u16string controlElementId(RFObjectRecord* control) const;
    std::u16string reportElementId() const;
    RFXhtmlBandKind bandKind(RFBandRecord* band) const;

    // Whether a control of the band is shown for the current row; a band
    // cell with a height hides what lies below it (outside an autosized
    // detail band).
    bool isControlVisible(
        RFObjectRecord* control, const RFRenderCell& cell, const RFRenderCell* bandCell);
    // Writes a shown control by its kind.
    void writeControl(RFObjectRecord* control, RFRenderCell& cell, const std::u16string& text);

    RFXHTMLGenArgs& args() { return *args_; }
    RFXHTML10& writer() { return args_->writer(); }
    RFReportRecord* report() const { return report_; }
    int32_t currentRow() const { return currentRow_; }
    // The page's rows: one past its last row, and rows per detail.
    int32_t pageEndRow() const { return endRow_; }
    int32_t rowStep() const { return rowStep_; }
    const RFUnitScale& ownScale() const { return ownScale_; }
    // Whether the page document was started (a writer without a document
    // writes nothing).
    bool started() const { return started_; }

    // Client script: the context the page posts back and its pieces.
    static void writeEscapedText(std::u16string& out, std::u16string_view text);
    void writeContextValue(std::u16string& out, const RFColumnDef& column, const void* value);
    void writeRowKey(std::u16string& out, RFRowRecord* row);
    void writeContextBody(std::u16string& out);
    void writeContext(std::u16string& out);
    // A value as a script literal; strings in apostrophes with `apostrophe`.
    void writeScriptValue(
        std::u16string& out, const RFColumnDef& column, const void* value, bool apostrophe);
    void writeRowCreation(std::u16string& out, int32_t row);
    void writeRowInformation(std::u16string& out, int32_t row, bool keyWritten);
    // A section of the client template written once per page: a support
    // section whose script file is named is linked instead.
    void includeSection(std::u16string& out, const char16_t* name);
    // A client function translated from a report expression: its name
    // ("object_control_role"), or "null" when there is no expression or it
    // does not translate (a comment then tells why).
    std::u16string writeExpressionFunction(std::u16string& out, const char16_t* controlName,
        const char16_t* role, RFValueCell* cell, int32_t target);
    void writeColumnDefinition(std::u16string& out, int32_t column, RFObjectRecord* control);
    void writeComputeDefinition(std::u16string& out, int32_t column, RFObjectRecord* control);
    void writeColumnCreation(std::u16string& out, int32_t column);
    void writePageScript();
    void writeRowScript();
    const char16_t* pagingMode() const;
    const std::unordered_set<std::u16string>& includedSections() const { return included_; }
    RFHTMLTemplateArgs& templateArgs() { return templateArgs_; }

protected:
    // The page's messages so far and the page text.
    void finishPage(ShStrBuf* out);
    // An XML web page: the stylesheet and the row data built from the page
    // document and published; the row data is the answer.
    void finishXmlWeb(ShStrBuf* out);

private:
    void writeControlByKind(
        RFObjectRecord* control, RFRenderCell& cell, const std::u16string& text);
    void writeStaticText(
        RFObjectRecord* control, RFRenderCell& cell, const std::u16string& text, bool ampersands);
    // A column by its edit style: in an input form an edit field, a
    // password field, a text area or a check box; else its text.
    void writeColumn(RFObjectRecord* control, RFRenderCell& cell, const std::u16string& text);
    void writeEdit(
        RFObjectRecord* control, RFRenderCell& cell, const std::u16string& text, bool password);
    void writeCheckbox(RFObjectRecord* control, RFRenderCell& cell);
    // Radio buttons of the column's code table, so many across; a drop-down
    // list of it with the row's value selected.
    void writeRadioButtons(RFObjectRecord* control, RFRenderCell& cell);
    void writeDropDownList(RFObjectRecord* control, RFRenderCell& cell, const std::u16string& text);
    // The row's data text of the column.
    std::u16string itemData(RFColumnRecord* column) const;
    // A picture: an image of its file, in a link when it has one.
    void writePicture(RFObjectRecord* control, RFRenderCell& cell, const std::u16string& file);
    // Whether a button of the action is shown.
    bool buttonShown(int32_t action) const;

    RFReportRecord* report_ = nullptr;
    std::unique_ptr<RFXHTMLGenArgs> args_;
    std::unique_ptr<RFUnitResolutionScope> scale_;
    RFUnitScale ownScale_;
    int32_t currentRow_ = -1;
    int32_t firstRow_ = -1;
    int32_t endRow_ = -1;
    int32_t rowStep_ = 1;
    bool started_ = false;
    std::u16string formName_;
    // The client script of the page.
    void expandSection(std::u16string& out, const char16_t* name);
    void linkScript(const std::u16string& url);
    bool scripted() const;
    RFHTMLTemplateArgs templateArgs_{nullptr};
    std::unordered_set<std::u16string> included_;
    std::unordered_set<RFObjectRecord*> defined_;
    std::u16string scriptText_;
    // Columns shown through a password field: their values never reach the
    // script or the context.
    bool secret(int32_t column) const
    {
        return column >= 0 && column < static_cast<int32_t>(secret_.size()) && secret_[column];
    }
    std::vector<bool> secret_;
};
