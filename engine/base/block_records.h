#pragma once
// The records of the web-generation property blocks and of the "htmlgen("
// block.  Each lives zero-filled in the report's memory context and hangs
// from the report record; every cell is a value cell of the kind its block's
// table gives.

#include <cstdint>

#include "platform/base/types.h"

struct RFValueCell;
struct RFHtmlLink;

struct RFHtmlTableRecord {
    RFValueCell* generateCss;  // 34
    RFValueCell* noWrap;       // 34
    RFValueCell* border;       // 36
    RFValueCell* cellSpacing;  // 36
    RFValueCell* cellPadding;  // 36
    WCHAR* styleSheet;         // plain text
    RFValueCell* width;        // 36
};

struct RFCssGenRecord {
    RFValueCell* resourceBase;     // 37
    RFValueCell* publishPath;      // 37
    RFValueCell* sessionSpecific;  // 34
    int32_t reserved;
};

// The jsgen and xsltgen records.
struct RFJsGenRecord {
    RFValueCell* resourceBase;  // 37
    RFValueCell* publishPath;   // 37
    int32_t reserved;
};
struct RFXsltGenRecord {
    RFValueCell* resourceBase;  // 37
    RFValueCell* publishPath;   // 37
    int32_t reserved;
};

struct RFXmlGenRecord {
    RFValueCell* resourceBase;  // 37
    RFValueCell* publishPath;   // 37
    RFValueCell* inlineValue;   // 34
    int32_t reserved;
};

// The run-time area of a generation block: 33 words of generator state and
// switches that only Modify sets, and the master object name (word 18 of
// the area on the original 32-bit layout).  Never stored.
struct RFGenRuntimeArea {
    int32_t words[33];
    WCHAR* masterObjectName;
};

struct RFXhtmlGenRecord {
    RFValueCell* browser;           // 37
    RFGenRuntimeArea* runtimeArea;  // made by the report's set-up only
    int32_t reserved;
};

struct RFHtmlGenRecord {
    RFValueCell* generateJavaScript;    // 34
    RFValueCell* clientEvents;          // 34
    RFValueCell* clientValidation;      // 34
    RFValueCell* clientComputedFields;  // 34
    RFValueCell* clientFormatting;      // 34
    RFValueCell* clientScriptable;      // 34
    RFValueCell* firstOnPage;           // 34
    RFValueCell* pageSize;              // 36
    RFHtmlLink* selfLink;               // link cell (37) and argument text
    RFValueCell* encodeSelfLinkArgs;    // 34
    RFValueCell* objectName;            // 37
    RFValueCell* browser;               // 37
    RFValueCell* htmlVersion;           // 37
    RFValueCell* resourceBase;          // 37
    RFValueCell* commonJsFile;          // 37
    RFValueCell* dateJsFile;            // 37
    RFValueCell* numberJsFile;          // 37
    RFValueCell* stringJsFile;          // 37
    RFValueCell* userJsFile;            // 37
    RFValueCell* netscapeLayers;        // 34
    RFValueCell* tabIndexBase;          // 36
    int16_t pagingMethod;               // 0 post back, 1 call back, 2 XML on the client
    int16_t pagingPad;
    RFValueCell* generateDdrfFrames;  // 34
    RFGenRuntimeArea* runtimeArea;
    int32_t reserved[2];
};
