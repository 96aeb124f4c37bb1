// The Describe and Modify paths that are not attributes of one class: the
// band list, the column-number forms, the verbs CREATE and DESTROY, the
// all-objects form and the Modify error text.

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/messages.h"
#include "engine/base/token_readers.h"
#include "engine/model/definition_classes.h"
#include "engine/model/destroy_column.h"
#include "engine/model/report_object.h"
#include "engine/model/request_dispatch.h"
#include "engine/model/tab_order.h"
#include "platform/base/wide_string.h"

namespace {

std::u16string decimal(int32_t n)
{
    char digits[16];
    int length = std::snprintf(digits, sizeof digits, "%d", n);
    return std::u16string(digits, digits + (length > 0 ? length : 0));
}

}  // namespace

// Builds one tab-separated line. Two header bands and one group give "header[1]", "header[2]",
// "detail", "summary", "footer", "header.1" and "trailer.1"; a single header band is written
// without a number.
int16_t rfDescribeBands(RFParseContext* ctx)
{
    RFReportflow* report = ctx->record->object;
    if (!report)
        return 1;
    std::u16string text;
    if (report->BackgroundBand())
        text += u"background\t";
    int32_t headers = report->HeaderBandCount();
    if (headers > 1) {
        for (int32_t i = 1; i <= headers; ++i)
            text += u"header[" + decimal(i) + u"]\t";
        text += u"detail\tsummary\tfooter";
    } else {
        text += u"header\tdetail\tsummary\tfooter";
    }
    // A tree clause changes only the name of the group headers: group 1 gives "tree.level.1" in
    // place of "header.1", and "trailer.1" stays. These pieces begin with their tab because the
    // text so far ends in "footer".
    bool tree = report->Part(RF_CLAUSE_TREE) != nullptr;
    for (int32_t n = 1; n <= report->GroupCount(); ++n) {
        std::u16string number = decimal(n);
        text += (tree ? u"\ttree.level." : u"\theader.") + number + u"\ttrailer." + number;
    }
    if (report->ForegroundBand())
        text += u"\tforeground";
    RFObject::DescribeText(ctx, text.c_str());
    return 0;
}

namespace {

// Reads "#n." and a lower-cased attribute name.  False when the form does
// not start here (nothing taken); `ok` false when it starts but breaks off.
bool readColumnPath(RFParseContext* ctx, int16_t* column, WCHAR* attribute, bool* ok)
{
    RFLexer* lx = ctx->lexer;
    RFToken* number = rfLexGetToken(lx, TK_NUMBERREF);
    if (!number)
        return false;
    *ok = false;
    int32_t n = 0;
    const WCHAR* digits = number->text();
    // The bound ends the loop before n can overflow: "1234567" stops at 123456, which the range
    // check below then refuses.
    for (; *digits && n < 100000; ++digits)
        n = n * 10 + (*digits - u'0');
    rfTokenRelease(lx->context, number);
    if (!rfLexSkipToken(lx, TK_DOT))
        return true;
    RFToken* name = rfLexGetToken(lx, TK_NAME);
    if (!name)
        return true;
    rfPathOfToken(name, attribute);
    rfTokenRelease(lx->context, name);
    // The column is handed on as a 16-bit number, so larger values are refused here before the
    // cast.
    if (n < 1 || n > 32767)
        return true;
    *column = static_cast<int16_t>(n);
    *ok = true;
    return true;
}

}  // namespace

// The return value tells whether the request had the "#n." form, and the status whether it
// succeeded. A 0 means that nothing was read and another form can be tried; a broken path returns
// 1 with status 1.
int16_t rfDescribeColumnNumber(RFParseContext* ctx, int16_t* status)
{
    int16_t column = 0;
    WCHAR attribute[kRFPathChars + 1];
    bool ok = false;
    if (!readColumnPath(ctx, &column, attribute, &ok))
        return 0;
    *status = 1;
    RFColumnRequest request = rfColumnRequest();
    if (ok && request) {
        // Set before the call so that the column is already in the context while the request runs.
        ctx->columnNumber = column;
        int16_t result = request(ctx, nullptr, column, attribute, false);
        *status = result == 0 ? 0 : 1;
    }
    return 1;
}

// Follows the same return and status rule as rfDescribeColumnNumber. The last argument of the
// request, true here and false there, separates a change from a query.
int16_t rfModifyColumnNumber(RFReportflow* report, RFParseContext* ctx, int16_t* status)
{
    int16_t column = 0;
    WCHAR attribute[kRFPathChars + 1];
    bool ok = false;
    if (!readColumnPath(ctx, &column, attribute, &ok))
        return 0;
    *status = 1;
    RFColumnRequest request = rfColumnRequest();
    // The equals sign is read only when the path is complete and a handler is installed; the value
    // after it is left for the handler.
    if (ok && request && rfReadEquals(ctx)) {
        ctx->columnNumber = column;
        int16_t result = request(ctx, nullptr, column, attribute, true);
        *status = result == 0 ? 0 : 1;
        // The label mark is set only after a successful change.
        if (*status == 0 && report->Record()->processing == RF_PROCESSING_LABEL)
            ctx->labelStyle = 1;
    }
    return 1;
}

int16_t rfDescribeEnd(RFParseContext*) { return 0; }

int16_t rfModifyEnd(RFParseContext*) { return 0; }

// Reads a clause keyword, decides whether that kind may be created, then lets the same clause
// parser that serves the source text build the object. The follow-up work comes after the parser
// because it depends on the new object.
int16_t rfModifyCreate(RFReportflow* report, RFParseContext* ctx)
{
    RFLexer* lx = ctx->lexer;
    RFToken* keyword = rfLexGetToken(lx, TK_NAME);
    if (!keyword)
        return 1;
    int16_t id = rfKeywordSearch(keyword->text(), kRFClauseKeywords, kRFClauseKeywordCount);
    rfTokenRelease(lx->context, keyword);
    // The crosstab makes its own columns while it is built.
    bool crosstab =
        report->Record()->processing == RF_PROCESSING_CROSSTAB && !report->CrosstabBuilding();
    switch (id) {
    case RF_CLAUSE_COLUMN:
    case RF_CLAUSE_INKPIC:
    case RF_CLAUSE_REPORT:
    case RF_CLAUSE_TABLEBLOB:
        // Once a crosstab is built, these kinds are refused, while texts, lines, computes and the
        // others below are still allowed.
        if (crosstab)
            return 1;
        break;
    case RF_CLAUSE_BITMAP:
    case RF_CLAUSE_BUTTON:
    case RF_CLAUSE_COMPUTE:
    case RF_CLAUSE_ELLIPSE:
    case RF_CLAUSE_GRAPH:
    case RF_CLAUSE_GROUPBOX:
    case RF_CLAUSE_LINE:
    case RF_CLAUSE_RECTANGLE:
    case RF_CLAUSE_ROUNDRECTANGLE:
    case RF_CLAUSE_TEXT:
    // Allowed here, although rfParseSyntax refuses a table column as a clause of its own.
    case RF_CLAUSE_TABLECOLUMN:
        break;
    default:
        return 1;
    }
    if (!rfLexSkipToken(lx, TK_LPAREN))
        return 1;
    RFClauseParser parse = rfClauseParserOf(id);
    if (!parse)
        return 1;
    // CREATE reads no level in brackets, so the parser always gets 1. A nonzero status is passed
    // on as it is.
    if (int status = parse(ctx, 1); status != 0)
        return static_cast<int16_t>(status);
    // A report that holds report controls is shown in print preview.
    RFReportRecord* record = report->Record();
    // Testing the bit first means the page is measured only when preview is switched on here, not
    // for each further report control.
    if (id == RF_CLAUSE_REPORT && !(record->stateA & RF_A_PRINT_PREVIEW)) {
        record->stateA |= RF_A_PRINT_PREVIEW;
        if (RFPrintService* print = report->PrintService())
            print->MeasurePage();
    }
    if (!rfLexSkipToken(lx, TK_RPAREN))
        return 1;
    if (record->processing == RF_PROCESSING_LABEL)
        ctx->labelStyle = 1;
    // Only a new column causes the tab order to be built again, and only after its clause has been
    // closed.
    if (id == RF_CLAUSE_COLUMN)
        rfBuildTabOrder(record);
    return 0;
}

int16_t rfModifyDestroy(RFReportflow* report, RFParseContext* ctx)
{
    RFLexer* lx = ctx->lexer;
    RFToken* name = rfLexGetToken(lx, TK_NAME);
    if (!name)
        return 1;
    WCHAR path[kRFPathChars + 1];
    rfPathOfToken(name, path);
    rfTokenRelease(lx->context, name);
    // Tested before the object names, so the word "column" always selects the column form and an
    // object with that name is not reached here.
    if (crt::wcscmp(path, u"column") == 0) {
        return rfDestroyColumn(report, ctx);
    }
    RFNamedObject* named = report->FindNamed(path);
    RFDestroyObject destroy = rfDestroyObjectHandler();
    if (!named || !destroy)
        return 1;
    return destroy(report, ctx, named);
}

namespace {

// "*." requests run the rest of the request once per named object; a rest
// that holds another "*." multiplies the work, so such nesting is limited.
thread_local int g_allObjectsDepth = 0;
// The outer request runs at depth 0 and one nested in it at depth 1; a third finds the depth at 2
// and is refused. The counter is kept per thread.
constexpr int kAllObjectsDepth = 2;

}  // namespace

// Returns 0 when the statement does not start with "*." and 1 when it was handled, with the
// outcome in the status. The rest of the statement is taken as raw text and run again through the
// modify entry for each object.
int16_t rfModifyAllObjects(RFReportflow* report, RFParseContext* ctx, int16_t* status)
{
    RFLexer* lx = ctx->lexer;
    RFToken* star = rfLexGetToken(lx, TK_OPERATOR);
    if (!star)
        return 0;
    if (crt::wcscmp(star->text(), u"*") != 0 || rfLexPeekKind(lx) != TK_DOT) {
        // The star goes back to the lexer so that the next form tried sees the statement from its
        // start.
        rfLexPushBack(lx, star, TK_OPERATOR);
        return 0;
    }
    rfLexSkipToken(lx, TK_DOT);
    RFToken* rest = rfLexGetToken(lx, TK_REST);
    const WCHAR* text = rest ? rest->text() : u"";
    // The lexer's buffer still held the dot when the rest was read.
    if (*text == u'.')
        ++text;
    *status = 0;
    const RFModifyEntry modify = rfModifyEntry();
    // "*." with nothing after it is a statement without an attribute.
    if (!*text || !modify || g_allObjectsDepth >= kAllObjectsDepth) {
        *status = 1;
    } else {
        ++g_allObjectsDepth;
        // Every named object gets the statement, even after one fails; the
        // first failure is the request's error.
        ShHashTable* names = report->Record()->nameTable;
        int32_t count = names ? static_cast<int32_t>(names->count) : 0;
        // The objects are collected first, so the walk over the name table has ended before any
        // statement runs and can change the table. The extra slot keeps the size above zero when
        // there are no names.
        auto** list = static_cast<RFNamedObject**>(memAlloc(
            ctx->context, sizeof(RFNamedObject*) * static_cast<size_t>(count + 1), ctx->subPool));
        int32_t n = 0;
        if (list && names) {
            for (void* e = shHashFirst(names); e && n < count; e = shHashNext(names))
                list[n++] = static_cast<RFNamedObject*>(e);
        }
        for (int32_t i = 0; i < n; ++i) {
            // For an object named "t_1" and the rest "visible=0" this makes "t_1.visible=0".
            std::u16string request = std::u16string(list[i]->name) + u"." + text;
            WCHAR* error = modify(report, request.c_str());
            if (error) {
                if (*status == 0) {
                    *status = 1;
                    // The message is copied because the string from modify is freed just below, in
                    // the memory context of the report.
                    ctx->errorResult = rfRecordStrDup(ctx, error);
                }
                memFree(report->Record()->context, error);
            }
        }
        memFree(ctx->context, list);
        --g_allObjectsDepth;
    }
    // Released only now because text points into this token during the whole loop.
    rfTokenRelease(lx->context, rest);
    rfTokenRelease(lx->context, star);
    // Supplies the general syntax message when the request was refused before any object produced
    // a message.
    if (*status != 0 && !ctx->errorResult)
        rfModifyError(report, ctx);
    return 1;
}

void rfModifyError(RFReportflow*, RFParseContext* ctx)
{
    // An earlier message is kept, so a more precise error is not replaced by the general one with
    // its line and column.
    if (ctx->errorResult)
        return;
    int32_t line = ctx->lexer ? rfLexLine(ctx->lexer) : 0;
    int32_t column = ctx->lexer ? rfLexColumn(ctx->lexer) : 0;
    std::u16string text = rfMessage(kRFMsgSyntax, line, column);
    ctx->errorResult = rfRecordStrDup(ctx, text.c_str());
}
