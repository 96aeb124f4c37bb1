/*
 * Walks a Describe or Modify request item by item until the lexer reaches its end, routing each by
 * its leading name. A dotted path goes to the report itself, then to a named object, then to the
 * column handler; a name without a dot is a verb or, in Describe, evaluate. Items that do not
 * begin with a name go to the column-number handlers. Both loops stop at the first nonzero status,
 * and what earlier items did is not undone here.
 */
#include "engine/model/request_dispatch.h"

#include <cstring>

#include "engine/base/keyword_table.h"
#include "engine/base/messages.h"
#include "engine/base/report_port.h"
#include "engine/base/token_readers.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"
#include "engine/model/sparse_list.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"

namespace {

// Splits "target.rest" at the first dot; null when there is none.
WCHAR* splitPath(WCHAR* path)
{
    WCHAR* dot = crt::wcschr(path, u'.');
    if (!dot)
        return nullptr;
    *dot = 0;
    // Only the first dot splits: "a.b.c" leaves "a" in path and returns "b.c" for the target to
    // interpret.
    return dot + 1;
}

// A new table section destroys the controls of dropped columns, and destroy
// removes one: neither the sparse list nor the cell selection may keep them.
void forgetDestroyedControls(RFReportflow* report, int16_t status)
{
    // Runs even when the statement failed, while the selection is dropped only on success.
    rfRebuildSparseList(report->Record());
    if (status == 0)
        rfPortOf(report->Record()).clearSelection(report->Record());
}

enum ModifyVerb : int16_t { kVerbCreate = 0, kVerbTable = 1, kVerbDestroy = 2 };

const RFKeywordEntry kVerbs[] = {
    {u"CREATE", kVerbCreate, 1},
    {u"DESTROY", kVerbDestroy, 1},
    {u"TABLE", kVerbTable, 1},
};

}  // namespace

int16_t rfDescribeDispatch(RFReportflow* report, RFParseContext* ctx)
{
    RFLexer* lx = ctx->lexer;
    while (rfLexPeekKind(lx) != TK_END) {
        // Failure is the starting assumption, so a path that no branch claims ends the request.
        int16_t status = 1;
        if (RFToken* token = rfLexGetToken(lx, TK_NAME)) {
            WCHAR path[kRFPathChars + 1];
            // The path is a copy, so the token can be released before the path is split and
            // routed.
            rfPathOfToken(token, path);
            rfTokenRelease(lx->context, token);
            if (WCHAR* rest = splitPath(path)) {
                if (crt::wcscmp(path, u"reportflow") == 0) {
                    status = report->Describe(ctx, rest);
                } else if (RFNamedObject* named = report->FindNamed(path)) {
                    ctx->currentObject = named->record;
                    status = named->object ? named->object->Describe(ctx, rest) : 1;
                } else if (RFColumnRequest column = rfColumnRequest()) {
                    // Reached only when no named object matched, so an object's name hides a
                    // column of the same name. A negative answer is folded into the plain failure
                    // 1.
                    status = column(ctx, path, 0, rest, false);
                    if (status < 0)
                        status = 1;
                }
            } else if (crt::wcscmp(path, u"evaluate") == 0) {
                status = rfDescribeEvaluate(ctx);
            }
        } else {
            int16_t applied = rfDescribeColumnNumber(ctx, &status);
            if (!applied)
                status = 1;
        }
        if (status != 0) {
            rfContextAppendChar(ctx, u'!');
            return 1;
        }
    }
    return rfDescribeEnd(ctx);
}

int16_t rfModifyDispatch(RFReportflow* report, RFParseContext* ctx)
{
    RFCellWatch watch(ctx);
    RFLexer* lx = ctx->lexer;
    while (rfLexPeekKind(lx) != TK_END) {
        int16_t status = 1;
        bool controlStatement = false;
        if (RFToken* token = rfLexGetToken(lx, TK_NAME)) {
            WCHAR path[kRFPathChars + 1];
            rfPathOfToken(token, path);
            rfTokenRelease(lx->context, token);
            if (WCHAR* rest = splitPath(path)) {
                if (crt::wcscmp(path, u"reportflow") == 0) {
                    status = report->Modify(ctx, rest);
                } else if (RFNamedObject* named = report->FindNamed(path)) {
                    // Set before the equals sign is read, so a malformed control statement also
                    // resets crosstabPropagate below.
                    controlStatement = true;
                    // A missing equals sign or a named entry without an object leaves status at 1.
                    if (rfReadEquals(ctx) && named->object) {
                        if (report->Record()->processing == RF_PROCESSING_LABEL)
                            ctx->labelStyle = 1;
                        ctx->currentObject = named->record;
                        status = named->object->Modify(ctx, rest);
                    }
                } else if (RFColumnRequest column = rfColumnRequest()) {
                    if (rfReadEquals(ctx)) {
                        status = column(ctx, path, 0, rest, true);
                        if (status < 0)
                            status = 1;
                    }
                }
            } else {
                switch (rfKeywordSearch(path, kVerbs, 3)) {
                case kVerbCreate:
                    status = rfModifyCreate(report, ctx);
                    break;
                case kVerbTable:
                    // With no table handler registered, status stays 1 and the statement fails.
                    if (RFTableVerb table = rfTableVerb())
                        status = table(report, ctx);
                    forgetDestroyedControls(report, status);
                    break;
                case kVerbDestroy:
                    status = rfModifyDestroy(report, ctx);
                    forgetDestroyedControls(report, status);
                    break;
                default:
                    break;
                }
            }
        } else if (!rfModifyColumnNumber(report, ctx, &status)) {
            // Tried only after the column-number form declined. A nonzero return leaves the
            // dispatcher at once with the handler's own status, passing by both rfModifyError and
            // rfModifyEnd.
            if (rfModifyAllObjects(report, ctx, &status))
                return status;  // the statement took the rest of the request
            status = 1;
        }
        if (controlStatement)
            ctx->crosstabPropagate = 0;
        if (status != 0) {
            rfModifyError(report, ctx);
            return status;
        }
        // The stop flag is looked at only after statements that did not address a named object; it
        // ends the request early, through the same closing call as a full run.
        if (!controlStatement && ctx->stop)
            return rfModifyEnd(ctx);
    }
    return rfModifyEnd(ctx);
}

void rfPathOfToken(const RFToken* token, WCHAR* path)
{
    size_t n = crt::wcslen(token->text());
    // Longer text is cut, not refused: a 200-character token keeps its first 127 characters and
    // the terminator lands in path[127], the last element.
    if (n > static_cast<size_t>(kRFPathChars))
        n = kRFPathChars;
    std::memcpy(path, token->text(), n * sizeof(WCHAR));
    path[n] = 0;
    // Lower-casing here is what lets the dispatchers compare against "reportflow" and "evaluate"
    // exactly, however the request spelled them.
    CharLowerW(path);
}
