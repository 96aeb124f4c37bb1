#pragma once
// RFReportRecord: the definition of a report (the settings of the
// "reportflow(" clause and the band, group, table, tree and property-block
// records hanging from it) and the run-time state the engine keeps per
// report.  It lives in the report's memory context, zero-filled when made.
// The compiled image keeps the stored layout through its layout description;
// the live record is a native struct.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "runtime/containers/sh_hash_table.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"

struct RFTableRecord;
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
class CRF_DataTemplateList;
class RFReportflow;
class RFReportflowCtrl;

// Report flags (reportFlags).
inline constexpr uint32_t RF_REPORT_CHILD = 0x10;
inline constexpr uint32_t RF_REPORT_WINDOWLESS = 0x400;

// State word A.
inline constexpr uint32_t RF_A_QUERYMODE = 0x2;
inline constexpr uint32_t RF_A_PREVIEW_RULERS = 0x4;
inline constexpr uint32_t RF_A_READONLY = 0x10;
inline constexpr uint32_t RF_A_SHOWDEFINITION = 0x20;
inline constexpr uint32_t RF_A_HAS_EXPRESSIONS = 0x80;
inline constexpr uint32_t RF_A_SELECTED_MOUSE = 0x100;
inline constexpr uint32_t RF_A_PRINT_PREVIEW = 0x1000;
inline constexpr uint32_t RF_A_MODIFY_RUNNING = 0x2000;
inline constexpr uint32_t RF_A_SYNTAX_MODIFIED = 0x2000;
inline constexpr uint32_t RF_A_BAND_POINTER = 0x20000;
inline constexpr uint32_t RF_A_PRINTING = 0x4000000;

// State word B.
inline constexpr uint32_t RF_B_CROSSTAB_STATIC = 0x40;  // of a crosstab report
inline constexpr uint32_t RF_B_NO_MESSAGE_BOXES = 0x80;
inline constexpr uint32_t RF_B_REDRAW_OFF = 0x8000;
inline constexpr uint32_t RF_B_GRID_COLUMNMOVE = 0x20000;
inline constexpr uint32_t RF_B_METAFILE_OUTPUT = 0x40000;
inline constexpr uint32_t RF_B_PRINT_COLLATE = 0x80000;
inline constexpr uint32_t RF_B_NESTED = 0x01000000;
inline constexpr uint32_t RF_B_HAS_NESTED = 0x02000000;  // holds nested report controls
inline constexpr uint32_t RF_B_PRINT_PROMPT = 0x10000000;
inline constexpr uint32_t RF_B_QUERYSORT_NAME = 0x20000000;  // query sort by name
inline constexpr uint32_t RF_B_QUERYSORT = 0x40000000;

// State word C.
inline constexpr uint32_t RF_C_PRINT_BUTTONS = 0x80000000;
inline constexpr uint32_t RF_C_PREVIEW_BUTTONS = 0x40000000;
inline constexpr uint32_t RF_C_HTMLRF = 0x04000000;
inline constexpr uint32_t RF_C_HIDEGRAYLINE = 0x00200000;
inline constexpr uint32_t RF_C_REPLACETAB = 0x00040000;
inline constexpr uint32_t RF_C_SCROLLBYPAGE = 0x00004000;
inline constexpr uint32_t RF_C_PREVIEW_OUTLINE = 0x00000800;

// Print flags.
inline constexpr uint32_t RF_PRINT_CANUSEDEFAULT = 0x08000000;
inline constexpr uint32_t RF_PRINT_OVERRIDEJOB = 0x20000000;
inline constexpr uint32_t RF_PRINT_CLIPTEXT = 0x40000000;

inline constexpr int32_t RF_COLOR_UNSET = 0x40000000;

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
    uint32_t stateA;
    uint32_t stateB;
    uint32_t stateC;
    int32_t customPageWidth;
    int32_t customPageLength;
    RFReportflow* object;
    RFReportflowCtrl* control;
    RFTreeRecord* tree;
    void* hostCallbackA;  // RFHostCallbackA
    void* hostCallbackB;  // RFHostCallbackB
    // Set by whoever compiles the report: a report from a page is untrusted.
    int32_t trusted;
    int16_t storagePageSize;  // 0 default, 1 medium, 2 large
    int16_t editColumn;       // column of the in-place edit field; -1 none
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
    RFOutputState* output;   // kept by the output passes; null without a window
    RFCursorEntry* cursors;  // in the report's memory context
    ShList* selection;       // the cell selection's ranges (RFSelectionRange); null for none
};
