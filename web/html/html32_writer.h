#pragma once
// RFHTML32: the tag writer of plain HTML 3.2 pages (no styles, no ids), and
// the base of the style-sheet and HTML 4.0 writers.  Every element of a
// generated page is written through a tag writer.  The page is collected in
// texts (head, main text, tail, early and late script blocks) that flush
// appends to the caller's output in that order.  Element starts and ends go
// to the main text; text, raw text, comments and line breaks go to the
// current script block while scripts are collected, else to the main text.
// Every value written into an attribute is entity-escaped, and what goes
// into a URL is percent-escaped first; texts marked optional (null) are
// left out.

#include <cstdint>
#include <list>
#include <string>

#include "runtime/strings/str_buf.h"
#include "web/render/render_cell.h"

// Script modes: collected into early blocks, written inline, collected
// into late blocks.
enum RFScriptMode : int32_t {
    RF_SCRIPT_EARLY = 0,
    RF_SCRIPT_INLINE = 1,
    RF_SCRIPT_LATE = 2,
};

// Table rules of tableStart.
enum RFTableRules : int32_t {
    RF_RULES_ALL = 0,
    RF_RULES_COLS = 1,
    RF_RULES_GROUPS = 2,
    RF_RULES_NONE = 3,
    RF_RULES_ROWS = 4,
    RF_RULES_UNSET = 5,
};

inline constexpr int32_t RF_HTML_NOT_GIVEN = -1;

// Colour flags of the report model.
inline constexpr uint32_t RF_COLOUR_WINDOW = 0x40000000;
inline constexpr uint32_t RF_COLOUR_WINDOW_TEXT = 0x2000000;
inline constexpr uint32_t RF_COLOUR_APP_WORKSPACE = 0x10000000;
inline constexpr uint32_t RF_COLOUR_BUTTON_FACE = 0x4000000;
inline constexpr uint32_t RF_COLOUR_SYSTEM = 0x8000000;
inline constexpr uint32_t RF_COLOUR_TRANSPARENT = 0x20000000;

// A report colour as RGB: the flagged system colours resolved.
uint32_t rfResolveColour(uint32_t colour);

class RFHTML32 {
public:
    RFHTML32(bool msie, bool netscape, bool gridLike);
    virtual ~RFHTML32() = default;
    RFHTML32(const RFHTML32&) = delete;
    RFHTML32& operator=(const RFHTML32&) = delete;

    void setBrowserVersion(int32_t version) { version_ = version; }
    int32_t browserVersion() const { return version_; }

    virtual void anchorStart(const char16_t* name, const char16_t* href, const char16_t* target,
        const char16_t* attributes, const char16_t* extra);
    virtual void anchorEnd();
    virtual void lineBreak();
    virtual void divStart(const char16_t* attributes, RFRenderCell* cell, const char16_t* id);
    virtual void divEnd();
    virtual void formStart(const char16_t* name, const char16_t* method, const char16_t* action,
        const char16_t* attributes);
    virtual void formEnd();
    virtual void horizontalRule(RFRenderCell* cell);
    virtual void calendarFrame(std::u16string& out, const char16_t* objectName);
    virtual void layerStart(const std::u16string& colour);
    virtual void image(const char16_t* source, const char16_t* alternative, int32_t height,
        int32_t width, const char16_t* attributes, RFRenderCell* cell);
    virtual void buttonInput(const char16_t* name, const char16_t* value, const char16_t* events,
        RFRenderCell* cell, const char16_t* extra);
    virtual void checkBox(const char16_t* name, const char16_t* value, bool checked,
        const char16_t* events, int32_t tabIndex, bool guard, const char16_t* extra,
        const char16_t* attributes, const char16_t* clickText);
    // `html` escapes the value for HTML; else it is a script string.  Both
    // are entity-escaped for the attribute.
    virtual void hiddenInput(const char16_t* name, const char16_t* value,
        const char16_t* attributes, RFRenderCell* cell, bool html, const char16_t* extra);
    virtual void imageButton(const char16_t* name, const char16_t* source,
        const char16_t* alternative, const char16_t* events, RFRenderCell* cell,
        const char16_t* extra);
    virtual void passwordInput(const char16_t* name, int32_t size, int32_t maxLength,
        const char16_t* value, const char16_t* events, RFRenderCell* cell, const char16_t* extra,
        const char16_t* attributes);
    virtual void radioButton(const char16_t* name, const char16_t* value, bool checked,
        const char16_t* events, int32_t tabIndex, bool guard, const char16_t* extra,
        const char16_t* attributes, RFRenderCell* cell, const char16_t* clickText);
    virtual void resetButton(const char16_t* name, const char16_t* value, RFRenderCell* cell,
        const char16_t* attributes);
    virtual void submitButton(const char16_t* name, const char16_t* value, RFRenderCell* cell,
        const char16_t* attributes);
    virtual void textInput(const char16_t* name, int32_t size, int32_t maxLength,
        const char16_t* value, const char16_t* events, RFRenderCell* cell, const char16_t* extra,
        const char16_t* attributes);
    virtual void option(const char16_t* value, bool selected);
    virtual void scriptStart(const char16_t* language, const char16_t* source);
    virtual void scriptEnd();
    virtual void selectStart(const char16_t* name, const char16_t* events, RFRenderCell* cell,
        const char16_t* extra, const char16_t* attributes);
    virtual void selectEnd();
    virtual void spanStart(
        const char16_t* attributes, RFRenderCell* cell, const char16_t* extra, const char16_t* id);
    virtual void spanEnd();
    virtual void tableStart(bool bareBorder, RFRenderCell* cell, int32_t border,
        int32_t cellSpacing, int32_t cellPadding, int32_t width, int32_t rules, const char16_t* id);
    virtual void tableEnd();
    virtual void cellStart(const char16_t* attributes, RFRenderCell* cell, int32_t columnSpan,
        int32_t rowSpan, int32_t width, bool noWrap);
    virtual void cellEnd();
    virtual void textAreaStart(const char16_t* name, int32_t rows, int32_t columns, bool wrap,
        const char16_t* events, RFRenderCell* cell, const char16_t* extra,
        const char16_t* attributes);
    virtual void textAreaEnd();
    virtual void headerCellStart(const char16_t* attributes, RFRenderCell* cell, int32_t columnSpan,
        int32_t rowSpan, int32_t width);
    virtual void headerCellEnd();
    virtual void rowStart(const char16_t* attributes, RFRenderCell* cell, const char16_t* id);
    virtual void rowEnd();
    virtual void buttonElement(const char16_t* name, const char16_t* value, const char16_t* picture,
        const char16_t* events, RFRenderCell* cell, const char16_t* extra);
    virtual void fieldSetStart(const char16_t* attributes, RFRenderCell* cell, const char16_t* id);
    virtual void fieldSetEnd();
    virtual void legendStart(const char16_t* attributes, RFRenderCell* cell, const char16_t* id);
    virtual void legendEnd();
    virtual void enterFineUnits() { }
    virtual void leaveFineUnits() { }
    void comment(std::u16string_view text);
    // Escaped element text.
    void text(std::u16string_view text, bool keepLineEnds = false);
    // Markup the renderer made itself, written as it is.
    void rawText(std::u16string_view text);
    void newLine();
    // Appends everything collected to `out`.
    virtual void flush(ShStrBuf* out);
    // The colour as a style value; empty for plain HTML 3.2.
    virtual std::u16string colourText(uint32_t colour);
    void writeHead(std::u16string_view text, bool prepend);
    void writeTail(std::u16string_view text, bool prepend);
    // The previous mode; a change forgets the current and previous blocks.
    int32_t setScriptMode(int32_t mode);
    // The cell's style (a class, inline styles) into the main text; with
    // `flag` also its tab index and read-only state.
    virtual void writeStyle(RFRenderCell* cell, bool flag);
    virtual void writeId(const char16_t* id);

protected:
    // An attribute `name="value"` with the value escaped.
    void attribute(std::u16string_view name, const char16_t* value);
    void main(std::u16string_view markup) { main_ += markup; }
    std::u16string& target();
    void styleRule(RFRenderCell* cell, bool forButton);
    void enabledRule(RFRenderCell* cell, std::u16string& events);
    void fieldColour(RFRenderCell* cell);
    void eventsText(const char16_t* events);
    void extraText(const char16_t* extra);
    bool netscapeBelow6() const { return netscape_ && version_ < 6; }

    bool msie_;
    bool netscape_;
    bool gridLike_;
    int32_t version_ = 0;

private:
    struct ScriptBlock {
        std::u16string start;
        std::u16string body;
    };
    static void writeBlocks(ShStrBuf* out, const std::list<ScriptBlock>& blocks);

    std::u16string main_;
    std::u16string head_;
    std::u16string tail_;
    std::list<ScriptBlock> early_;
    std::list<ScriptBlock> late_;
    ScriptBlock* current_ = nullptr;
    ScriptBlock* previous_ = nullptr;
    int32_t scriptMode_ = RF_SCRIPT_EARLY;
};
