// The numbering of an XHTML page's resource files; see the header.

#include "web/xhtml/resource_numbering.h"

#include <string>

namespace {

// Decides the number in a pass's file names, which resources are written again and which earlier
// names are stale. rfXhtmlNumberResources weighs the facts of the pass against the state kept
// between passes, then moves that state on for the next one. rfXhtmlAcceptPostedNumbers only
// compares with that state.
std::u16string numbered(std::u16string_view before, int32_t number, std::u16string_view after)
{
    std::u16string name(before);
    const std::string digits = std::to_string(number);
    name.append(digits.begin(), digits.end());
    name += after;
    return name;
}

}  // namespace

RFXhtmlNumbering rfXhtmlNumberResources(RFXhtmlWebState& state, const RFXhtmlPassFacts& facts,
    bool oldXslDialect, int32_t (*nextNumber)())
{
    RFXhtmlNumbering result;
    // Widened before multiplying, so that the product cannot overflow 32 bits. With 25 rows and 10
    // per page lastStart is 15: a page starting at row 15 is the last, one starting at 20 is also
    // beyond it.
    const int64_t rowsPerPage = static_cast<int64_t>(facts.pageSize) * facts.rowsPerDetail;
    const int64_t lastStart = facts.rowCount - rowsPerPage;
    const bool lastPage = facts.firstRowOnPage >= lastStart;
    const bool beyondLast = facts.firstRowOnPage > lastStart;
    const bool clientSide = facts.pagingMethod == RF_XHTML_PAGING_XML_CLIENT;

    result.regenerateResources = !clientSide &&
        (facts.pageSize == 0 || facts.rowCount <= rowsPerPage || facts.nestedChildPage ||
            (lastPage && !facts.xmlWeb) || facts.hasGroups || state.refreshResources);
    if (facts.pagingMethod == RF_XHTML_PAGING_POSTBACK && lastPage && facts.summaryHasControls)
        result.regenerateResources = true;
    if (facts.pagingMethod == RF_XHTML_PAGING_CALLBACK) {
        // Must be decided before the flag is raised below: a refresh counts as a callback's only
        // when nothing else asked for regeneration.
        result.callbackRefresh = state.xslRequested && !result.regenerateResources;
        if (result.callbackRefresh)
            result.regenerateResources = true;
    }

    if (facts.secondPass) {
        result.seq = state.resourceNumber;
        result.firstRender = state.resourceCount == 0;
    } else if (state.resourceNumber != 0) {
        // With number 7 and count 2, the stale names carry 9 and this pass gets 10.
        result.seq = state.resourceNumber + state.resourceCount;
        if (facts.xmlWeb)
            result.staleNameParts.push_back(numbered(u"", result.seq, u".xml"));
        result.staleNameParts.push_back(numbered(u"_rows", result.seq, u".js"));
        if (result.regenerateResources) {
            result.staleNameParts.push_back(numbered(u"", result.seq, u".css"));
            result.staleNameParts.push_back(numbered(u"2", result.seq, u".css"));
            if (facts.xmlWeb)
                result.staleNameParts.push_back(
                    numbered(oldXslDialect ? u"2" : u"", result.seq, u".xsl"));
        }
        ++state.resourceCount;
        ++result.seq;
    } else {
        result.firstRender = true;
        // With no rows and no client paging the number stays 0, so the next pass takes this branch
        // again unless it is a second pass.
        if (facts.rowCount > 0 || clientSide) {
            state.resourceNumber = nextNumber();
            result.seq = state.resourceNumber;
        }
        state.resourceCount = 0;
    }

    result.freshResources = !clientSide &&
        (facts.pageSize == 0 || facts.rowCount < rowsPerPage || (beyondLast && !facts.xmlWeb) ||
            (lastPage && facts.summaryHasControls) || facts.hasGroups || state.refreshResources);
    // Cleared only here because both decisions above read it.
    state.refreshResources = false;
    return result;
}

bool rfXhtmlAcceptPostedNumbers(const RFXhtmlWebState& state, int32_t number, int32_t count)
{
    return number == state.resourceNumber && count == state.resourceCount;
}
