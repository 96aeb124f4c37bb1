#pragma once
// The numbering of an XHTML page's resource files from pass to pass of one
// report, and which of them a pass writes anew.  The web state outlives the
// passes and stays on the server's side: a number the client posts back is
// only a claim, taken when it matches the state (rfXhtmlAcceptPostedNumbers).

#include <cstdint>
#include <string>
#include <vector>

// Paging methods of an XHTML page.
inline constexpr int32_t RF_XHTML_PAGING_POSTBACK = 0;
inline constexpr int32_t RF_XHTML_PAGING_CALLBACK = 1;
inline constexpr int32_t RF_XHTML_PAGING_XML_CLIENT = 2;

// What the report keeps from pass to pass.
struct RFXhtmlWebState {
    int32_t resourceNumber = 0;  // 0 until made
    int32_t resourceCount = 0;
    bool xslRequested = false;      // set from the client's context
    bool refreshResources = false;  // one-shot, cleared by every pass
};

// The facts of one pass that the numbering depends on.
struct RFXhtmlPassFacts {
    int32_t pagingMethod = RF_XHTML_PAGING_POSTBACK;
    int32_t pageSize = 0;
    int32_t rowsPerDetail = 1;
    int32_t rowCount = 0;
    int32_t firstRowOnPage = 0;
    bool xmlWeb = false;
    bool secondPass = false;
    // A nested report's child outside XML web whose style is not 5.
    bool nestedChildPage = false;
    bool hasGroups = false;
    bool summaryHasControls = false;
};

// What the numbering decided.
struct RFXhtmlNumbering {
    int32_t seq = 0;  // the number in this pass's per-page names
    bool firstRender = false;
    bool regenerateResources = false;
    bool callbackRefresh = false;
    bool freshResources = false;
    // The name parts ("12.xml", "_rows12.js", ...) of the previous pass's
    // files, to be located and deleted when the state lists them.
    std::vector<std::u16string> staleNameParts;
};

// Decides the numbering of a pass and moves the state on; `nextNumber`
// gives a fresh process-wide number.  `oldXslDialect` picks the "2" XSL name.
RFXhtmlNumbering rfXhtmlNumberResources(RFXhtmlWebState& state, const RFXhtmlPassFacts& facts,
    bool oldXslDialect, int32_t (*nextNumber)());

// The resource number and count that a posted context names are taken only
// when they are the state's own; answers whether they were.
bool rfXhtmlAcceptPostedNumbers(const RFXhtmlWebState& state, int32_t number, int32_t count);
