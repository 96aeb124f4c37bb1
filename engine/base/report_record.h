#pragma once
// RFReportRecord: the definition of a report (the settings of the
// "reportflow(" clause and the band, group, table, tree and property-block
// records hanging from it) and the run-time state the engine keeps per
// report.  It lives in the report's memory context, zero-filled when made.
// The compiled image keeps the stored layout through its layout description;
// the live record is a native struct.

#include <cstdint>

#include "engine/base/focus_state.h"
#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "runtime/containers/sh_hash_table.h"
#include "runtime/containers/sh_list.h"
#include "runtime/format/compiled_format.h"
#include "runtime/memory/mem_context.h"

struct RFTableRecord;
class RFRenderingEngine;
struct RFBandRecord;
struct RFGroupRecord;
struct RFTreeRecord;
struct RFObjectRecord;
struct RFExprSymbols;
struct RFValueCell;
struct RFHtmlTableRecord;
struct RFHtmlGenRecord;
struct RFXhtmlGenRecord;
struct RFCssGenRecord;
struct RFXmlGenRecord;
struct RFXsltGenRecord;
struct RFJsGenRecord;
struct RFOutputState;
struct RFReportPort;
struct RFPrintState;
class CRF_DataTemplateList;
class RFObject;
struct RFRowSetList;
struct RFReportFileContext;
class RFReportflow;
class RFReportflowCtrl;

// Processing styles (processing): 1, 4 and 9 are grid-like; the label,
// crosstab and rich-text styles have report objects of their own.
enum RFProcessingStyle : int16_t {
    RF_PROCESSING_GRID = 1,
    RF_PROCESSING_LABEL = 2,
    RF_PROCESSING_CROSSTAB = 4,
    RF_PROCESSING_COMPOSITE = 5,
    RF_PROCESSING_RICH_TEXT = 7,
    RF_PROCESSING_GRID_COLUMNS = 9,  // grid-like; its grid columns are built when compiled
};
inline bool rfIsGridStyle(int16_t processing)
{
    return processing == RF_PROCESSING_GRID || processing == RF_PROCESSING_CROSSTAB ||
        processing == RF_PROCESSING_GRID_COLUMNS;
}

// Report flags (reportFlags).
inline constexpr uint32_t RF_REPORT_CHILD = 0x10;
inline constexpr uint32_t RF_REPORT_WINDOWLESS = 0x400;

// State word A.
inline constexpr uint32_t RF_A_QUERY_SWITCHING = 0x1;  // query mode is being switched
inline constexpr uint32_t RF_A_QUERYMODE = 0x2;
inline constexpr uint32_t RF_A_PREVIEW_RULERS = 0x4;
inline constexpr uint32_t RF_A_PREVIEW_FIT = 0x8;  // the preview zoom fits the page into the view
inline constexpr uint32_t RF_A_READONLY = 0x10;
inline constexpr uint32_t RF_A_SHOWDEFINITION = 0x20;
inline constexpr uint32_t RF_A_HAS_EXPRESSIONS = 0x80;
inline constexpr uint32_t RF_A_SELECTED_MOUSE = 0x100;
inline constexpr uint32_t RF_A_PREVIEW_LAID_OUT = 0x40;  // cleared after a preview layout
inline constexpr uint32_t RF_A_LAYOUT_PENDING = 0x200;
inline constexpr uint32_t RF_A_LAYOUT_DEFERRED = 0x800;
inline constexpr uint32_t RF_A_PRINT_PREVIEW = 0x1000;
inline constexpr uint32_t RF_A_MODIFY_RUNNING = 0x2000;
inline constexpr uint32_t RF_A_SYNTAX_MODIFIED = 0x2000;
inline constexpr uint32_t RF_A_BAND_POINTER = 0x20000;
inline constexpr uint32_t RF_A_SORT_FILTER_CHANGED = 0x40000;  // a sort or filter was set
inline constexpr uint32_t RF_A_LAST_ROW = 0x800000;            // the layout is at the last row
inline constexpr uint32_t RF_A_HAS_FOCUS = 0x1000000;
inline constexpr uint32_t RF_A_PRINTING = 0x4000000;
inline constexpr uint32_t RF_A_GROW_PAGE = 0x80000000;  // the page grows to the detail height

// State word B.
inline constexpr uint32_t RF_B_LBUTTON_DOWN = 0x1;      // the left mouse button is down
inline constexpr uint32_t RF_B_NEW_SHELL = 0x20;        // the platform's major version is 4 or more
inline constexpr uint32_t RF_B_CROSSTAB_STATIC = 0x40;  // of a crosstab report
inline constexpr uint32_t RF_B_NO_MESSAGE_BOXES = 0x80;
inline constexpr uint32_t RF_B_NESTED_LAID_OUT = 0x2000;  // laid out holding report controls
inline constexpr uint32_t RF_B_REDRAW_OFF = 0x8000;
inline constexpr uint32_t RF_B_GRID_COLUMNMOVE = 0x20000;
inline constexpr uint32_t RF_B_METAFILE_OUTPUT = 0x40000;
inline constexpr uint32_t RF_B_PRINT_COLLATE = 0x80000;
inline constexpr uint32_t RF_B_OWN_ROW_HEIGHTS = 0x800000;  // rows may have their own height
inline constexpr uint32_t RF_B_NESTED = 0x01000000;
inline constexpr uint32_t RF_B_HAS_NESTED = 0x02000000;  // holds nested report controls
inline constexpr uint32_t RF_B_PRINT_PROMPT = 0x10000000;
inline constexpr uint32_t RF_B_QUERYSORT_NAME = 0x20000000;  // query sort by name
inline constexpr uint32_t RF_B_QUERYSORT = 0x40000000;

// State word C.
inline constexpr uint32_t RF_C_BUTTON_PRESSED = 0x08000000;  // the pointer is on the held button
inline constexpr uint32_t RF_C_PRINT_BUTTONS = 0x80000000;
inline constexpr uint32_t RF_C_PREVIEW_BUTTONS = 0x40000000;
inline constexpr uint32_t RF_C_HTMLRF = 0x04000000;
inline constexpr uint32_t RF_C_HIDEGRAYLINE = 0x00200000;
inline constexpr uint32_t RF_C_REPLACETAB = 0x00040000;
inline constexpr uint32_t RF_C_SCROLLBYPAGE = 0x00004000;
inline constexpr uint32_t RF_C_PREVIEW_OUTLINE = 0x00000800;
// The definition's own "nouserprompt" (the run-time switch is state word B's,
// which a report made ready without a window always sets).
inline constexpr uint32_t RF_C_NOUSERPROMPT = 0x00000002;
inline constexpr uint32_t RF_C_MEASURING = 0x00008000;      // a control measures itself
inline constexpr uint32_t RF_C_NESTED_PADDED = 0x00020000;  // a nested child padded the page

// Print flags.  A set stop mark (the word is negative) stops painting: the
// job was cancelled.
inline constexpr uint32_t RF_PRINT_STOP = 0x80000000;
inline constexpr uint32_t RF_PRINT_DRIVER_COPIES = 0x10000000;  // the printer makes the copies
inline constexpr uint32_t RF_PRINT_CANUSEDEFAULT = 0x08000000;
inline constexpr uint32_t RF_PRINT_OVERRIDEJOB = 0x20000000;
inline constexpr uint32_t RF_PRINT_CLIPTEXT = 0x40000000;

inline constexpr int32_t RF_COLOR_UNSET = 0x40000000;

// The report window's style: its creation style, whose low word holds the
// report's window options.
inline constexpr uint32_t RF_STYLE_NO_PAGE_DECORATION = 0x100;  // no rulers, outline or guides

// What the engine reads of the host record a compile is given (the `host`
// word): its first byte holds the host's capabilities.
struct RFHostRecord {
    uint8_t capabilities;
};
// The host lets a Modify choose the kind (SQL or stored procedure) of an
// update method.
inline constexpr uint8_t RF_HOST_METHOD_TYPES = 0x01;
// The host lets tables of typed values it hands in replace the report's rows.
inline constexpr uint8_t RF_HOST_ROW_VALUES = 0x02;

// The host's two callbacks (their meaning is the host's): A fills a text
// buffer of `length` characters, B answers a value.
using RFHostCallbackA = int32_t (*)(
    intptr_t b, void* p, WCHAR* buffer, int32_t length, intptr_t b2, intptr_t c);
using RFHostCallbackB = int32_t (*)(
    intptr_t a, intptr_t b, void* p, void* q, intptr_t c, intptr_t d);
// An entry of the report's cursor list: a mouse pointer name that a cell
// gave and its cursor (system and module cursors marked).
struct RFCursorEntry {
    RFCursorEntry* next;
    WCHAR* name;
    HCURSOR cursor;
    int32_t uses;
    int16_t system;
};

// An entry of a report's drop-down array (one per column, from 1): the
// child report of a drop-down report column and the window of its list.
// Whoever opens the drop-down gives the child (and owns it).
struct RFDropDownEntry {
    struct RFReportRecord* child;
    HWND listWindow;
};

// The display formats of values without a format of their own, compiled
// when the report is set up (null before) in its memory context: number,
// datetime, date and time, and the edit forms of the last three (numeric
// two-digit fields, no am/pm).
struct RFDefaultFormats {
    CompiledFormat* number;
    CompiledFormat* dateTime;
    CompiledFormat* date;
    CompiledFormat* time;
    CompiledFormat* dateTimeEdit;
    CompiledFormat* dateEdit;
    CompiledFormat* timeEdit;
};

// An entry of the object-name table: the lower-cased name of a control with
// its record and its object (RFReportRecord::nameTable).
struct RFNamedObject {
    WCHAR* name;
    RFObjectRecord* record;
    RFObject* object;
};

struct RFReportRecord {
    char signature[4];  // "vrf" and a zero byte
    MemContext* context;
    MemSubPool* subPool;  // none for a compiled report
    HWND window;
    uint32_t reportFlags;
    RFTableRecord* table;
    RFBandRecord* header;  // the first header band; the others follow its link
    RFBandRecord* footer;
    RFBandRecord* detail;
    RFBandRecord* summary;
    RFBandRecord* background;
    RFBandRecord* foreground;
    RFGroupRecord* groups;
    int32_t groupHeadersHeight;
    int16_t charWidth;
    int16_t charHeight;
    int16_t logPixelsX;
    int16_t logPixelsX2;
    int16_t logPixelsY;
    int16_t logPixelsY2;
    int16_t treeCount;
    int32_t color;
    int16_t windowlessWidth;
    int16_t windowlessHeight;
    int32_t hScrollPosition[2];
    int32_t hScrollMaximum[2];
    int32_t vScrollMaximum;
    int32_t vScrollPosition;
    int32_t hSplit;
    int16_t runtimeRow;  // -1 after compile and load
    int16_t units;
    void* host;
    void* errorTrap;
    int32_t timerInterval;
    RFExprSymbols* symbols;
    ShHashTable* nameTable;  // lower-cased object names (see RFReportflow)
    int32_t objectCount;
    WCHAR* sparseNames;
    RFObjectRecord** sparseList;
    int16_t sparseCount;
    int16_t processing;
    void* gridColumns;
    int32_t gridColor;
    WCHAR* printDocumentName;
    WCHAR* printerName;
    WCHAR* printFileName;
    WCHAR* printPageRange;
    int32_t printMarginLeft;
    int32_t printMarginRight;
    int32_t printMarginTop;
    int32_t printMarginBottom;
    int32_t printColumnsWidth;
    int16_t printOrientation;
    int16_t printPaperSize;
    int16_t printPaperSource;
    int16_t printCopies;
    int16_t printQuality;
    int16_t printColor;
    int16_t printDuplex;
    int16_t printScale;
    int16_t printColumns;
    int16_t printPageRangeInclude;
    WCHAR* printLayerText;
    WCHAR* printerInUse;
    uint32_t printFlags;
    WCHAR* labelName;
    int16_t labelWidth;
    int16_t labelHeight;
    int16_t labelRows;
    int16_t labelRowsSpacing;
    int16_t labelColumns;
    int16_t labelColumnsSpacing;
    int16_t labelTopDown;
    int16_t labelSheet;
    int16_t labelShape;
    int16_t labelEllipseHeight;
    int16_t labelEllipseWidth;
    int32_t rowsPerDetail;
    RFValueCell* pointer;
    int16_t zoom;
    int16_t previewZoom;
    int16_t nextObjectId;
    int16_t gridLines;
    WCHAR* messageTitle;
    WCHAR* helpFile;
    WCHAR* helpTypeIds[9];
    int16_t helpCommand;
    void* nestedLink;
    int16_t fontBias;
    int16_t rowResize;
    RFReportRecord* crosstabSource;
    RFHtmlTableRecord* htmlTable;
    RFHtmlGenRecord* htmlGen;
    RFXhtmlGenRecord* xhtmlGen;
    RFCssGenRecord* cssGen;
    RFXmlGenRecord* xmlGen;
    RFXsltGenRecord* xsltGen;
    RFJsGenRecord* jsGen;
    CRF_DataTemplateList* exportTemplates;
    CRF_DataTemplateList* importTemplates;
    // Why the last export failed, in the report's memory context; null
    // when it did not (RFReportflow::SetExportError).
    WCHAR* exportError;
    uint32_t stateA;
    uint32_t stateB;
    uint32_t stateC;
    int32_t customPageWidth;
    int32_t customPageLength;
    RFReportflow* object;
    RFReportflowCtrl* control;
    // The screen renderer (rendering_engine.h), owned; made at set-up.
    RFRenderingEngine* renderer;
    RFTreeRecord* tree;
    void* hostCallbackA;  // RFHostCallbackA
    void* hostCallbackB;  // RFHostCallbackB
    // Set by whoever compiles the report: a report from a page is untrusted.
    int32_t trusted;
    int16_t storagePageSize;  // 0 default, 1 medium, 2 large
    int32_t designWidth;      // the largest right edge of any control
    int16_t computedFields;   // computed fields made so far (at most 32000)
    // The row (from 0) for which the cell entry points evaluate; painting,
    // layout, export and the window code set it before they read cells.
    int32_t evaluationRow;
    int32_t xmlImportTrace;  // "import.xml(" trace: 1 on
    WCHAR* xmlImportTraceFile;
    // The stored form of the export and import chains while an image is
    // written or read (engine/model/blocks/template_image.h); null otherwise.
    struct RFExportXMLImage* exportImage;
    struct RFImportXMLImage* importImage;
    RFFocusState focus;  // the current cell and the edit field
    // What serves the report (engine/base/report_port.h); null: the detached port.
    const RFReportPort* port;
    RFOutputState* output;   // kept by the output passes; null without a window
    RFPrintState* print;     // kept by printing and print preview; null before
    uint32_t windowStyle;    // the report window's creation style
    RFCursorEntry* cursors;  // in the report's memory context
    ShList* selection;       // the cell selection's ranges (RFSelectionRange); null for none
    // The row (from 1) and buffer (0 primary, 1 delete, 2 filter) an update
    // is writing; 0 outside an update.
    int32_t updateRow;
    int16_t updateBuffer;
    // Object libraries: the table of open libraries (engine/library), the
    // library list the report was loaded with or given, its count, the
    // picture-library search list (the same list, or null when no name in
    // it is a compiled library), and the entry it was loaded from.
    ShHashTable* libraryTable;
    WCHAR** libraryList;
    int16_t libraryCount;
    WCHAR** librarySearch;
    WCHAR* libraryObjectName;
    RFRowSetList*
        rowSets;  // the row sets of the rows (engine/data/row_set_lists.h); null until used
    // What a report read from a report file keeps of it (engine/files,
    // released with the report); null for any other report.
    RFReportFileContext* fileContext;
    // The drop-down array (dropDownCount entries, entry 0 unused), in the
    // report's memory context; null until a column has a drop-down child.
    RFDropDownEntry* dropDowns;
    int16_t dropDownCount;
    // Raised by every insert at a row, interactive delete, filter, sort and
    // reset; caches of the rows compare it.
    int32_t dataChanges;
    // Query mode's windows (engine/window/query_windows.h): the criteria
    // edit field and the sort choice's static, children of the report
    // window, and the popup choice list; made on the first switch into query
    // mode and gone with the report window.
    HWND queryEdit;
    HWND queryChoice;
    HWND queryList;
    RFDefaultFormats defaultFormats;
    // The first character of the profile's [intl] "sDecimal" when the report
    // was set up.
    WCHAR decimalSeparator;
};
