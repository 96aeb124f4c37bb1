/*
 * Turns report source text into a filled report record, reading tokens from the lexer in the parse
 * context. Export lines and the release statement have readers of their own; rfParseSyntax takes
 * clauses until the input ends and hands each to a parser chosen by its keyword. The reportflow
 * clause is parsed here: its values gather in a local ReportSettings and reach the record only
 * through store. At the end of the input rfFinishDefinition runs the compile steps, which needs a
 * table section to have been read.
 */
#include "engine/model/source_parser.h"

#include <cstring>

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_attribute_table.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"

// The answer points into the caller's text, so it lives as long as that text. A source "$VXExport
// a" followed by a line with "release 11;" answers the start of "release 11;"; a source without
// the prefix comes back unchanged.
const WCHAR* rfSkipExportHeaders(const WCHAR* source)
{
    // The 9 in the comparison is the length of this prefix without its terminator, so the two must
    // change together. The comparison is case-sensitive.
    static const WCHAR kHeader[] = u"$VXExport";
    while (crt::wcsncmp(source, kHeader, 9) == 0) {
        const WCHAR* end = crt::wcschr(source, u'\n');
        if (!end)
            return nullptr;
        source = end + 1;
    }
    return source;
}

// Tokens are released as they are read and not pushed back on failure, so after a 0 the caller
// cannot read the same statement again from its start. A written "release 0;" gives the same
// answer as a broken statement.
double rfParseRelease(RFParseContext* ctx)
{
    RFLexer* lx = ctx->lexer;
    RFToken* name = rfLexGetToken(lx, TK_NAME);
    if (!name)
        return 0;
    bool isRelease = crt::_wcsicmp(name->text(), u"release") == 0;
    rfTokenRelease(lx->context, name);
    if (!isRelease)
        return 0;
    // Whole releases arrive as integer tokens and 10.5 as a real one, so both kinds are tried.
    RFToken* number = rfLexGetToken(lx, TK_INTEGER);
    if (!number)
        number = rfLexGetToken(lx, TK_REAL);
    if (!number)
        return 0;
    // The conversion comes before the release of the token because the text belongs to the token.
    double release = crt::wcstod(number->text(), nullptr);
    rfTokenRelease(lx->context, number);
    if (!rfReadOperator(ctx, u";"))
        return 0;
    return release;
}

// Exact comparison is enough because whole numbers and 10.5 have exact double values: 10.5 and 11
// are accepted, 10.4 and 12 are not.
bool rfReleaseAccepted(double release)
{
    if (release == 10.5)
        return true;
    for (int r = 2; r <= 11; ++r) {
        if (release == r)
            return true;
    }
    return false;
}

namespace {

// The settings of the "reportflow(" clause: read into a copy made of the
// defaults and stored into the record only when the clause ends without error.
struct ReportSettings {
    // The initial values in this struct are what the record receives for attributes the clause
    // leaves out, replacing what it held before. The mouse selection and the message-box switch
    // are the exceptions; store settles both.
    int32_t color = RF_COLOR_UNSET;
    WCHAR* messageTitle = nullptr;
    int16_t processing = 0;
    int16_t units = 0;
    WCHAR* oleClientClass = nullptr;
    WCHAR* oleClientName = nullptr;
    WCHAR* printDocumentName = nullptr;
    WCHAR* printerName = nullptr;
    WCHAR* printFileName = nullptr;
    WCHAR* printPageRange = nullptr;
    int32_t margins[4] = {};  // left, right, top, bottom
    int16_t orientation = 0;
    int16_t paperSize = 0;
    int16_t paperSource = 0;
    int16_t color2 = 0;  // print.color
    // Stays 0 when the clause does not mention copies; a written 0 becomes 1 in applyInteger, so
    // the two cases stay distinct.
    int16_t copies = 0;
    int16_t duplex = 0;
    int16_t quality = 0;
    int16_t scale = 0;
    int16_t pageRangeInclude = 0;
    int32_t rowsPerDetail = 1;
    WCHAR* pointer = nullptr;
    int selectedMouse = -1;  // -1: the default of the processing style
    int32_t timerInterval = 0;
    int16_t fontBias = 0;
    WCHAR* labelName = nullptr;
    int16_t label[8] = {};  // width, height, columns, columns spacing, rows, rows spacing,
                            // ellipse height, ellipse width
    int16_t labelTopDown = 0;
    int16_t labelSheet = 0;
    // Uses the same codes as the shape names in rfParseReportflowAttrs, where 6 is
    // "roundrectangle".
    int16_t labelShape = 6;
    int32_t gridColor = -1;
    int16_t gridLines = 0;
    int16_t rowResize = 0;
    int16_t printColumns = 1;
    int32_t printColumnsWidth = 0;
    int32_t customWidth = 0;
    int32_t customLength = 0;
    // This word and the three state words hold only bits that the clause can set. A bit added here
    // or in applyTruth also needs a place in the masks of store, or the old bit in the record
    // could never be switched off.
    uint32_t printFlags = 0;
    uint32_t stateA = 0;
    uint32_t stateB = RF_B_PRINT_COLLATE | RF_B_GRID_COLUMNMOVE;
    uint32_t stateC = RF_C_PREVIEW_OUTLINE;
    int crosstabDynamic = 0;
};

// Selects how the value after the equals sign is read. OptionalString differs from String only in
// accepting a null result from rfParseString, and Shape takes a bare shape name.
enum class Form { Integer, Truth, String, OptionalString, Shape };

// The bounds are inclusive and are looked at for Form::Integer only.
struct Setter {
    Form form;
    int32_t low;
    int32_t high;
};

bool inRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

void setBit(uint32_t* word, uint32_t bit, bool on) { *word = on ? (*word | bit) : (*word & ~bit); }

// As a low bound this turns the range check off altogether, including the high bound.
constexpr int32_t kAny = INT32_MIN;
constexpr int32_t kMax = INT32_MAX;

// The clause's form of each accepted attribute; other attributes are errors.
bool formOf(int16_t id, Setter* s)
{
    // A new attribute needs a case here and one in the matching apply function. With only the case
    // here, its value would be read and then silently dropped by the default branch there.
    switch (id) {
    case RF_ATTR_COLOR:
    case RF_ATTR_PRINT_MARGIN_LEFT:
    case RF_ATTR_PRINT_MARGIN_RIGHT:
    case RF_ATTR_PRINT_MARGIN_TOP:
    case RF_ATTR_PRINT_MARGIN_BOTTOM:
    case RF_ATTR_PRINT_PAGE_RANGEINCLUDE:
    case RF_ATTR_TIMER_INTERVAL:
    case RF_ATTR_FONT_BIAS:
    case RF_ATTR_LABEL_WIDTH:
    case RF_ATTR_LABEL_HEIGHT:
    case RF_ATTR_LABEL_COLUMNS:
    case RF_ATTR_LABEL_COLUMNS_SPACING:
    case RF_ATTR_LABEL_ROWS:
    case RF_ATTR_LABEL_ROWS_SPACING:
    case RF_ATTR_LABEL_ELLIPSE_HEIGHT:
    case RF_ATTR_LABEL_ELLIPSE_WIDTH:
    case RF_ATTR_GRID_COLOR:
    case RF_ATTR_GRID_LINES:
        *s = {Form::Integer, kAny, kMax};
        return true;
    // Values outside the bounds are syntax errors and are not clamped: 9 is accepted, 10 ends the
    // parse.
    case RF_ATTR_PROCESSING:
        *s = {Form::Integer, 0, 9};
        return true;
    case RF_ATTR_UNITS:
    case RF_ATTR_PRINT_ORIENTATION:
    case RF_ATTR_PRINT_DUPLEX:
        *s = {Form::Integer, 0, 3};
        return true;
    case RF_ATTR_PRINT_PAPER_SIZE:
    case RF_ATTR_PRINT_PAPER_SOURCE:
        *s = {Form::Integer, 0, 32000};
        return true;
    case RF_ATTR_PRINT_COLOR:
        *s = {Form::Integer, 0, 2};
        return true;
    case RF_ATTR_PRINT_QUALITY:
        *s = {Form::Integer, 0, 4};
        return true;
    // Only negative numbers are refused here; applyInteger caps the upper end at 32767.
    case RF_ATTR_PRINT_COPIES:
    case RF_ATTR_PRINT_SCALE:
        *s = {Form::Integer, 0, kMax};
        return true;
    // A written 0 is refused for these, although some of them, such as rowResize and customWidth,
    // hold 0 when the clause leaves them out.
    case RF_ATTR_ROWS_PER_DETAIL:
    case RF_ATTR_ROW_RESIZE:
    case RF_ATTR_PRINT_COLUMNS:
    case RF_ATTR_PRINT_COLUMNS_WIDTH:
    case RF_ATTR_PRINT_CUSTOMPAGE_WIDTH:
    case RF_ATTR_PRINT_CUSTOMPAGE_LENGTH:
        *s = {Form::Integer, 1, kMax};
        return true;
    case RF_ATTR_MESSAGE_TITLE:
    case RF_ATTR_OLE_CLIENT_CLASS:
    case RF_ATTR_OLE_CLIENT_NAME:
    case RF_ATTR_PRINT_DOCUMENTNAME:
    case RF_ATTR_PRINT_FILENAME:
    case RF_ATTR_PRINT_PAGE_RANGE:
    case RF_ATTR_POINTER:
    case RF_ATTR_LABEL_NAME:
        *s = {Form::String, 0, 0};
        return true;
    case RF_ATTR_PRINT_PRINTERNAME:
    case RF_ATTR_PRINTER:
        *s = {Form::OptionalString, 0, 0};
        return true;
    case RF_ATTR_LABEL_SHAPE:
        *s = {Form::Shape, 0, 0};
        return true;
    case RF_ATTR_PRINT_BUTTONS:
    case RF_ATTR_PRINT_CANUSEDEFAULTPRINTER:
    case RF_ATTR_PRINT_CLIPTEXT:
    case RF_ATTR_PRINT_OVERRIDEPRINTJOB:
    case RF_ATTR_PRINT_PREVIEW:
    case RF_ATTR_PRINT_PROMPT:
    case RF_ATTR_PRINT_COLLATE:
    case RF_ATTR_SELECTED_MOUSE:
    case RF_ATTR_LABEL_TOPDOWN:
    case RF_ATTR_LABEL_SHEET:
    case RF_ATTR_GRID_COLUMNMOVE:
    case RF_ATTR_CROSSTAB_DYNAMIC:
    case RF_ATTR_CROSSTAB_IGNORENEW:
    case RF_ATTR_PRINT_PREVIEW_BUTTONS:
    case RF_ATTR_PRINT_PREVIEW_OUTLINE:
    case RF_ATTR_HTMLRF:
    case RF_ATTR_NOUSERPROMPT:
    case RF_ATTR_HIDEGRAYLINE:
        *s = {Form::Truth, 0, 0};
        return true;
    default:
        return false;
    }
}

// Runs after the range check, so processing (at most 9) and the paper fields (at most 32000) fit
// into 16 bits without a cap. The attributes whose high bound is kMax and whose field is 16 bits
// wide are capped here instead.
void applyInteger(ReportSettings& st, int16_t id, int32_t v)
{
    auto s16 = [](int32_t x) { return static_cast<int16_t>(x); };
    switch (id) {
    case RF_ATTR_COLOR:
        st.color = v;
        break;
    case RF_ATTR_PROCESSING:
        st.processing = s16(v);
        break;
    case RF_ATTR_UNITS:
        st.units = s16(v);
        break;
    case RF_ATTR_PRINT_MARGIN_LEFT:
        st.margins[0] = v;
        break;
    case RF_ATTR_PRINT_MARGIN_RIGHT:
        st.margins[1] = v;
        break;
    case RF_ATTR_PRINT_MARGIN_TOP:
        st.margins[2] = v;
        break;
    case RF_ATTR_PRINT_MARGIN_BOTTOM:
        st.margins[3] = v;
        break;
    case RF_ATTR_PRINT_ORIENTATION:
        st.orientation = s16(v);
        break;
    case RF_ATTR_PRINT_PAPER_SIZE:
        st.paperSize = s16(v);
        break;
    case RF_ATTR_PRINT_PAPER_SOURCE:
        st.paperSource = s16(v);
        break;
    case RF_ATTR_PRINT_COLOR:
        st.color2 = s16(v);
        break;
    case RF_ATTR_PRINT_COPIES:
        // The cap comes before the narrowing: 0 gives 1, 5 stays 5 and 40000 gives 32767.
        st.copies = s16(v == 0 ? 1 : (v > 32767 ? 32767 : v));
        break;
    case RF_ATTR_PRINT_DUPLEX:
        st.duplex = s16(v);
        break;
    case RF_ATTR_PRINT_QUALITY:
        st.quality = s16(v);
        break;
    case RF_ATTR_PRINT_SCALE:
        // Without the cap a scale of 40000 would narrow to -25536.
        st.scale = s16(v > 32767 ? 32767 : v);
        break;
    case RF_ATTR_PRINT_PAGE_RANGEINCLUDE:
        st.pageRangeInclude = s16(v);
        break;
    case RF_ATTR_ROWS_PER_DETAIL:
        st.rowsPerDetail = v;
        break;
    case RF_ATTR_TIMER_INTERVAL:
        st.timerInterval = v;
        break;
    case RF_ATTR_FONT_BIAS:
        st.fontBias = s16(v);
        break;
    case RF_ATTR_LABEL_WIDTH:
        st.label[0] = s16(v);
        break;
    case RF_ATTR_LABEL_HEIGHT:
        st.label[1] = s16(v);
        break;
    case RF_ATTR_LABEL_COLUMNS:
        st.label[2] = s16(v);
        break;
    case RF_ATTR_LABEL_COLUMNS_SPACING:
        st.label[3] = s16(v);
        break;
    case RF_ATTR_LABEL_ROWS:
        st.label[4] = s16(v);
        break;
    case RF_ATTR_LABEL_ROWS_SPACING:
        st.label[5] = s16(v);
        break;
    case RF_ATTR_LABEL_ELLIPSE_HEIGHT:
        st.label[6] = s16(v);
        break;
    case RF_ATTR_LABEL_ELLIPSE_WIDTH:
        st.label[7] = s16(v);
        break;
    case RF_ATTR_GRID_COLOR:
        st.gridColor = v;
        break;
    case RF_ATTR_GRID_LINES:
        st.gridLines = s16(v);
        break;
    case RF_ATTR_ROW_RESIZE:
        st.rowResize = s16(v > 32767 ? 32767 : v);
        break;
    case RF_ATTR_PRINT_COLUMNS:
        st.printColumns = s16(v > 32767 ? 32767 : v);
        break;
    case RF_ATTR_PRINT_COLUMNS_WIDTH:
        st.printColumnsWidth = v;
        break;
    case RF_ATTR_PRINT_CUSTOMPAGE_WIDTH:
        st.customWidth = v;
        break;
    case RF_ATTR_PRINT_CUSTOMPAGE_LENGTH:
        st.customLength = v;
        break;
    default:
        break;
    }
}

void applyTruth(ReportSettings& st, int16_t id, bool on)
{
    switch (id) {
    case RF_ATTR_PRINT_BUTTONS:
        setBit(&st.stateC, RF_C_PRINT_BUTTONS, on);
        break;
    case RF_ATTR_PRINT_CANUSEDEFAULTPRINTER:
        setBit(&st.printFlags, RF_PRINT_CANUSEDEFAULT, on);
        break;
    case RF_ATTR_PRINT_CLIPTEXT:
        setBit(&st.printFlags, RF_PRINT_CLIPTEXT, on);
        break;
    case RF_ATTR_PRINT_OVERRIDEPRINTJOB:
        setBit(&st.printFlags, RF_PRINT_OVERRIDEJOB, on);
        break;
    case RF_ATTR_PRINT_PREVIEW:
        setBit(&st.stateA, RF_A_PRINT_PREVIEW, on);
        break;
    case RF_ATTR_PRINT_PROMPT:
        setBit(&st.stateB, RF_B_PRINT_PROMPT, on);
        break;
    case RF_ATTR_PRINT_COLLATE:
        setBit(&st.stateB, RF_B_PRINT_COLLATE, on);
        break;
    case RF_ATTR_SELECTED_MOUSE:
        // Replaces the -1 that stands for "not written", so even an explicit false overrides the
        // default of the processing style.
        st.selectedMouse = on;
        break;
    case RF_ATTR_LABEL_TOPDOWN:
        st.labelTopDown = on;
        break;
    case RF_ATTR_LABEL_SHEET:
        st.labelSheet = on;
        break;
    case RF_ATTR_GRID_COLUMNMOVE:
        setBit(&st.stateB, RF_B_GRID_COLUMNMOVE, on);
        break;
    case RF_ATTR_CROSSTAB_DYNAMIC:
        st.crosstabDynamic = on;
        break;
    case RF_ATTR_CROSSTAB_IGNORENEW:
        // The opposite sense of the dynamic attribute, kept in the same field: true here stores 0.
        // When a clause has both, the later one wins.
        st.crosstabDynamic = !on;
        break;
    case RF_ATTR_PRINT_PREVIEW_BUTTONS:
        setBit(&st.stateC, RF_C_PREVIEW_BUTTONS, on);
        break;
    case RF_ATTR_PRINT_PREVIEW_OUTLINE:
        setBit(&st.stateC, RF_C_PREVIEW_OUTLINE, on);
        break;
    case RF_ATTR_HTMLRF:
        setBit(&st.stateC, RF_C_HTMLRF, on);
        break;
    // One attribute drives a bit in each of two words. A false value clears both here, yet store
    // still keeps a message-box bit that the record already had.
    case RF_ATTR_NOUSERPROMPT:
        setBit(&st.stateB, RF_B_NO_MESSAGE_BOXES, on);
        setBit(&st.stateC, RF_C_NOUSERPROMPT, on);
        break;
    case RF_ATTR_HIDEGRAYLINE:
        setBit(&st.stateC, RF_C_HIDEGRAYLINE, on);
        break;
    default:
        break;
    }
}

// Keeps the pointer without copying the text; store later passes the same pointer on to the record
// or the context. A repeated attribute replaces the earlier text.
void applyString(ReportSettings& st, int16_t id, WCHAR* text)
{
    switch (id) {
    case RF_ATTR_MESSAGE_TITLE:
        st.messageTitle = text;
        break;
    case RF_ATTR_OLE_CLIENT_CLASS:
        st.oleClientClass = text;
        break;
    case RF_ATTR_OLE_CLIENT_NAME:
        st.oleClientName = text;
        break;
    case RF_ATTR_PRINT_DOCUMENTNAME:
        st.printDocumentName = text;
        break;
    case RF_ATTR_PRINT_FILENAME:
        st.printFileName = text;
        break;
    case RF_ATTR_PRINT_PAGE_RANGE:
        st.printPageRange = text;
        break;
    case RF_ATTR_POINTER:
        st.pointer = text;
        break;
    case RF_ATTR_LABEL_NAME:
        st.labelName = text;
        break;
    // Both attribute names fill the one printer name, so the later of the two in the clause
    // counts.
    case RF_ATTR_PRINT_PRINTERNAME:
    case RF_ATTR_PRINTER:
        st.printerName = text;
        break;
    default:
        break;
    }
}

// Called once, after the whole clause has been read without error. Most values go to the record;
// the OLE client names, the pointer text and the crosstab mark go to the parse context for later
// stages of the parse.
void store(RFParseContext* ctx, const ReportSettings& st)
{
    RFReportRecord* r = ctx->record;
    r->color = st.color;
    r->messageTitle = st.messageTitle;
    r->processing = st.processing;
    r->units = st.units;
    ctx->oleClientClass = st.oleClientClass;
    ctx->oleClientName = st.oleClientName;
    r->printDocumentName = st.printDocumentName;
    r->printerName = st.printerName;
    r->printFileName = st.printFileName;
    r->printPageRange = st.printPageRange;
    r->printMarginLeft = st.margins[0];
    r->printMarginRight = st.margins[1];
    r->printMarginTop = st.margins[2];
    r->printMarginBottom = st.margins[3];
    r->printOrientation = st.orientation;
    r->printPaperSize = st.paperSize;
    r->printPaperSource = st.paperSource;
    r->printColor = st.color2;
    r->printCopies = st.copies;
    r->printDuplex = st.duplex;
    r->printQuality = st.quality;
    r->printScale = st.scale;
    r->printPageRangeInclude = st.pageRangeInclude;
    r->rowsPerDetail = st.rowsPerDetail;
    // Only the text is kept at this point; rfFinishDefinition compiles it into a value cell.
    ctx->pointerText = st.pointer;
    r->timerInterval = st.timerInterval;
    r->fontBias = st.fontBias;
    r->labelName = st.labelName;
    r->labelWidth = st.label[0];
    r->labelHeight = st.label[1];
    r->labelColumns = st.label[2];
    r->labelColumnsSpacing = st.label[3];
    r->labelRows = st.label[4];
    r->labelRowsSpacing = st.label[5];
    r->labelEllipseHeight = st.label[6];
    r->labelEllipseWidth = st.label[7];
    r->labelTopDown = st.labelTopDown;
    r->labelSheet = st.labelSheet;
    r->labelShape = st.labelShape;
    r->gridColor = st.gridColor;
    r->gridLines = st.gridLines;
    r->rowResize = st.rowResize;
    r->printColumns = st.printColumns;
    r->printColumnsWidth = st.printColumnsWidth;
    r->customPageWidth = st.customWidth;
    r->customPageLength = st.customLength;
    // The masks in this function name the bits that the clause controls. Clearing them before the
    // OR lets an omitted attribute fall back to its default, while the other bits of each word
    // survive.
    constexpr uint32_t printBits =
        RF_PRINT_CANUSEDEFAULT | RF_PRINT_CLIPTEXT | RF_PRINT_OVERRIDEJOB;
    r->printFlags = (r->printFlags & ~printBits) | st.printFlags;
    constexpr uint32_t bitsA = RF_A_PRINT_PREVIEW | RF_A_SELECTED_MOUSE;
    bool grid = rfIsGridStyle(st.processing);
    // The default is settled here and not while reading, because the processing attribute may come
    // after others in the clause. Left out, the switch is on for grid styles and off for the rest;
    // a written value wins in both cases.
    bool mouse = st.selectedMouse < 0 ? grid : st.selectedMouse != 0;
    r->stateA = (r->stateA & ~bitsA) | st.stateA | (mouse ? RF_A_SELECTED_MOUSE : 0);
    constexpr uint32_t bitsB =
        RF_B_PRINT_PROMPT | RF_B_PRINT_COLLATE | RF_B_GRID_COLUMNMOVE | RF_B_NO_MESSAGE_BOXES;
    // Message boxes switched off by the host stay off.
    uint32_t keepB = r->stateB & RF_B_NO_MESSAGE_BOXES;
    // The mask clears the message-box bit too, so keepB has to be taken from the old word before
    // this assignment. A record with the bit set keeps it whatever the clause says.
    r->stateB = (r->stateB & ~bitsB) | st.stateB | keepB;
    constexpr uint32_t bitsC = RF_C_PRINT_BUTTONS | RF_C_PREVIEW_BUTTONS | RF_C_PREVIEW_OUTLINE |
        RF_C_HTMLRF | RF_C_HIDEGRAYLINE | RF_C_NOUSERPROMPT;
    r->stateC = (r->stateC & ~bitsC) | st.stateC;
    // The crosstab clause that follows keeps the switch as its dynamic flag.
    ctx->crosstabMark = st.crosstabDynamic ? 1 : 0;
}

}  // namespace

// Reads name and value pairs until the next token is not a name, and leaves the closing
// parenthesis to rfParseSyntax. Every error returns before store, so the settings in the record
// stay as they were. The level is unused but belongs to the signature that clause parsers share.
int rfParseReportflowAttrs(RFParseContext* ctx, int32_t)
{
    ReportSettings st;
    RFLexer* lx = ctx->lexer;
    for (;;) {
        RFToken* name = rfLexGetToken(lx, TK_NAME);
        if (!name)
            break;
        int16_t id = rfKeywordSearch(name->text(), kRFReportAttributes, kRFReportAttributeCount);
        rfTokenRelease(lx->context, name);
        Setter form{};
        // The order of the tests matters: formOf needs a known id, and the equals sign is taken
        // only once the attribute has been accepted.
        if (id < 0 || !formOf(id, &form) || !rfParseEquals(ctx)) {
            rfSyntaxError(ctx);
            return 1;
        }
        int error = 0;
        switch (form.form) {
        case Form::Integer: {
            int32_t v = 0;
            // The value is compared with the bounds only after it was read successfully.
            if (rfParseLong(ctx, &v) != 0 ||
                (form.low != kAny && !inRange(v, form.low, form.high))) {
                rfSyntaxError(ctx);
                return 1;
            }
            applyInteger(st, id, v);
            break;
        }
        case Form::Truth: {
            // Success is told by the error flag, because a result of 0 is also the valid value
            // false.
            int16_t v = rfParseBoolean(ctx, &error);
            if (error) {
                rfSyntaxError(ctx);
                return 1;
            }
            applyTruth(st, id, v != 0);
            break;
        }
        case Form::String:
        case Form::OptionalString: {
            WCHAR* text = rfParseString(ctx);
            if (!text && form.form == Form::String) {
                rfSyntaxError(ctx);
                return 1;
            }
            applyString(st, id, text);
            break;
        }
        case Form::Shape: {
            RFToken* shape = rfLexGetToken(lx, TK_NAME);
            // Stays -1 for a missing name as well as an unknown one, so a single test below covers
            // both. Case is ignored, and "oval" and "ellipse" both give 3.
            int16_t value = -1;
            if (shape) {
                const WCHAR* t = shape->text();
                if (crt::_wcsicmp(t, u"rectangle") == 0)
                    value = 5;
                else if (crt::_wcsicmp(t, u"roundrectangle") == 0)
                    value = 6;
                else if (crt::_wcsicmp(t, u"oval") == 0 || crt::_wcsicmp(t, u"ellipse") == 0)
                    value = 3;
                rfTokenRelease(lx->context, shape);
            }
            if (value < 0) {
                rfSyntaxError(ctx);
                return 1;
            }
            st.labelShape = value;
            break;
        }
        }
    }
    // Reached only when the loop ends at a token that is not a name; an empty clause therefore
    // stores the defaults.
    store(ctx, st);
    return 0;
}

int rfCompilePendingColumnExprs(RFParseContext* ctx)
{
    if (!ctx->deferredPending)
        return 0;
    // Cleared before the step runs, so a call made during the step, or after it failed, answers 0
    // at once and does not compile a second time.
    ctx->deferredPending = 0;
    return rfRunCompileStep(RF_STEP_DEFERRED, ctx);
}

int rfFinishDefinition(RFParseContext* ctx)
{
    // The steps run in the order of the enum's values, so moving a value in RFCompileStep changes
    // the order of compilation.
    for (int step = RF_STEP_CROSSTAB; step < RF_STEP_COUNT; ++step) {
        // The pointer text saved by the reportflow clause is compiled just before the deferred
        // step. Text that does not compile is no error: an empty cell made from the same text
        // takes its place, and either cell is interned before the record gets it.
        if (step == RF_STEP_DEFERRED && ctx->pointerText) {
            RFValueCell* pointer = rfCompileText(ctx->record, ctx->pointerText, RF_KIND_POINTER);
            if (!pointer)
                pointer = rfNewEmptyCell(ctx, RF_KIND_POINTER, ctx->pointerText);
            ctx->record->pointer = rfInternValue(ctx, pointer);
        }
        if (step == RF_STEP_EMPTY_CELLS)
            rfRetryEmptyCells(ctx);
        // This step goes through the pending flag, so it does nothing when an earlier clause has
        // already had the expressions compiled.
        int failed = step == RF_STEP_DEFERRED
            ? rfCompilePendingColumnExprs(ctx)
            : rfRunCompileStep(static_cast<RFCompileStep>(step), ctx);
        if (failed != 0) {
            rfSyntaxError(ctx);
            return 1;
        }
    }
    ctx->deferredPending = 0;
    return 0;
}

// Each round reads a keyword, an optional level in brackets and a body in parentheses.
// "header[2](" calls the header parser with level 2, and "header(" calls it with level 1.
int rfParseSyntax(RFParseContext* ctx)
{
    rfRequireRegistration();
    RFCellWatch watch(ctx);
    RFLexer* lx = ctx->lexer;
    for (;;) {
        if (rfLexPeekKind(lx) == TK_END) {
            // The input may end only between clauses, and only after a table section has been
            // stored in the record; an empty source is therefore a syntax error.
            if (ctx->record->table)
                return rfFinishDefinition(ctx);
            rfSyntaxError(ctx);
            return 1;
        }
        RFToken* name = rfLexGetToken(lx, TK_NAME);
        if (!name) {
            rfSyntaxError(ctx);
            return 1;
        }
        int16_t id = rfKeywordSearch(name->text(), kRFClauseKeywords, kRFClauseKeywordCount);
        rfTokenRelease(lx->context, name);
        int32_t level = 1;
        bool bracketed = false;
        if (RFToken* op = rfLexGetToken(lx, TK_OPERATOR)) {
            bracketed = crt::wcscmp(op->text(), u"[") == 0;
            rfTokenRelease(lx->context, op);
            if (bracketed && (rfParseLong(ctx, &level) != 0 || !rfReadOperator(ctx, u"]"))) {
                rfSyntaxError(ctx);
                return 1;
            }
        }
        // Refuses unknown keywords, a table column outside the table section and a level on
        // anything but a header. The parenthesis is tested last, so it is consumed only for an
        // acceptable clause.
        if (id < 0 || id == RF_CLAUSE_TABLECOLUMN || (bracketed && id != RF_CLAUSE_HEADER) ||
            !rfLexSkipToken(lx, TK_LPAREN)) {
            rfSyntaxError(ctx);
            return 1;
        }
        // The reportflow parser is chosen here directly. The other parsers come from
        // rfClauseParserOf, and a null answer is treated as a syntax error.
        RFClauseParser parse =
            id == RF_CLAUSE_REPORTFLOW ? rfParseReportflowAttrs : rfClauseParserOf(id);
        // The clause parser has to stop in front of the closing parenthesis, which is taken here
        // once it succeeds.
        if (!parse || parse(ctx, level) != 0 || !rfLexSkipToken(lx, TK_RPAREN)) {
            rfSyntaxError(ctx);
            return 1;
        }
    }
}
