// Bands: the default records, the band clauses, the band objects with their
// Describe, Modify and writer, and band lookup by name.

#include "engine/model/band.h"

#include <cstring>
#include <utility>

#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/expr/expr_tree.h"
#include "engine/model/definition_classes.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"

namespace {

// The ids the two keyword tables below share, so the switches in readBandClause, Describe and
// Modify serve every band kind whichever table the name was found in.
enum BandKeyword : int16_t { BK_COLOR, BK_HEIGHT, BK_AUTOSIZE, BK_POINTER, BK_TEXT };

// The row count is not taken from the array: searchKeyword and rfRegisterBands each pass 5 as a
// literal, so a row added or removed here has to change those numbers too.
const RFKeywordEntry kDetailKeywords[] = {
    {u"COLOR", BK_COLOR, 1},
    {u"HEIGHT", BK_HEIGHT, 1},
    {u"HEIGHT.AUTOSIZE", BK_AUTOSIZE, 1},
    {u"POINTER", BK_POINTER, 1},
    {u"TEXT", BK_TEXT, 1},
};
// There is no TEXT row here, so a summary clause that has one fails to parse, while Describe and
// Modify answer -1 for it. The count is passed as a literal 4.
const RFKeywordEntry kSummaryKeywords[] = {
    {u"COLOR", BK_COLOR, 1},
    {u"HEIGHT", BK_HEIGHT, 1},
    {u"HEIGHT.AUTOSIZE", BK_AUTOSIZE, 1},
    {u"POINTER", BK_POINTER, 1},
};

// Guards Describe and Modify. Without it a background, foreground or group band would fall through
// to the detail keywords in searchKeyword and answer attributes it is not meant to have.
bool hasTable(RFBandKind kind)
{
    return kind == RF_BAND_DETAIL || kind == RF_BAND_FOOTER || kind == RF_BAND_HEADER ||
        kind == RF_BAND_SUMMARY;
}

int16_t searchKeyword(RFBandKind kind, const WCHAR* text)
{
    return kind == RF_BAND_SUMMARY ? rfKeywordSearch(text, kSummaryKeywords, 4)
                                   : rfKeywordSearch(text, kDetailKeywords, 5);
}

// The record is cleared after allocation, so its links, cells and object chain start null and its
// index is 0, which is the first header band. Answers null when memory runs out, which the callers
// have to check.
RFBandRecord* newRecord(RFParseContext* ctx, int16_t repeated, int16_t reportBand)
{
    auto* band =
        static_cast<RFBandRecord*>(memAlloc(ctx->record->context, sizeof(RFBandRecord), nullptr));
    if (band) {
        std::memset(band, 0, sizeof(*band));
        band->repeated = repeated;
        band->reportBand = reportBand;
    }
    return band;
}

// The attributes of one band clause, collected before they are stored.
struct BandValues {
    // The two flags tell a written value from a missing one: height=0 has to be stored, while a
    // clause without a height must leave the band's height alone. The cells need no flag, since
    // null means not given.
    bool height = false, autosize = false;
    int32_t heightValue = 0;
    int16_t autosizeValue = 0;
    RFValueCell* color = nullptr;
    RFValueCell* pointer = nullptr;
};

// Reads name=value pairs for as long as the next token is a name, so an empty clause succeeds with
// nothing set and the token that ends the list is left for the caller. An unknown name, a missing
// equals sign or a bad value answers 1.
int readBandClause(RFParseContext* ctx, RFBandKind kind, BandValues* v)
{
    while (rfLexPeekKind(ctx->lexer) == TK_NAME) {
        RFToken* name = rfLexGetToken(ctx->lexer, TK_NAME);
        // The search reads the text out of the token, so it has to come before the release.
        int16_t id = searchKeyword(kind, name->text());
        rfTokenRelease(ctx->lexer->context, name);
        if (id < 0 || !rfParseEquals(ctx))
            return 1;
        int error = 0;
        switch (id) {
        case BK_COLOR:
            v->color = rfInternValue(ctx, rfParseExpression(ctx, &error, RF_KIND_NUMBER));
            break;
        case BK_POINTER:
            v->pointer = rfInternValue(ctx, rfParseExpression(ctx, &error, RF_KIND_POINTER));
            // The flag belongs to the whole report, not to this band; Modify raises the same one
            // when it sets a pointer.
            ctx->record->stateA |= RF_A_BAND_POINTER;
            break;
        case BK_HEIGHT:
            // A negative height is refused, as a Modify refuses it.
            error = rfParseLong(ctx, &v->heightValue) != 0 || v->heightValue < 0;
            v->height = true;
            break;
        case BK_AUTOSIZE:
            v->autosizeValue = rfParseBoolean(ctx, &error);
            v->autosize = true;
            break;
        case BK_TEXT: {
            // Only rich-text reports carry band texts; they are not kept.
            RFToken* text = rfLexGetToken(ctx->lexer, TK_STRING);
            // In a report of any other processing type the attribute fails the whole clause, even
            // when its string is well formed.
            error = !text || ctx->record->processing != RF_PROCESSING_RICH_TEXT;
            rfTokenRelease(ctx->lexer->context, text);
            break;
        }
        }
        if (error)
            return 1;
    }
    return 0;
}

// Only what the clause gave is overwritten, so clauses for the same band add up: after height=80,
// a second clause with only a color keeps the 80. The cells pass from `v` to the band, and the
// cell a new one replaces is freed first.
void store(RFParseContext* ctx, RFBandRecord* band, const BandValues& v)
{
    if (v.height)
        band->height = v.heightValue;
    if (v.autosize)
        band->autosize = v.autosizeValue;
    if (v.color) {
        RFObject::FreeValue(ctx, band->color);
        band->color = v.color;
    }
    if (v.pointer) {
        RFObject::FreeValue(ctx, band->pointer);
        band->pointer = v.pointer;
    }
}

int parseDetail(RFParseContext* ctx, int32_t) { return rfParseBand(ctx, RF_BAND_DETAIL, 1); }
int parseFooter(RFParseContext* ctx, int32_t) { return rfParseBand(ctx, RF_BAND_FOOTER, 1); }
int parseSummary(RFParseContext* ctx, int32_t) { return rfParseBand(ctx, RF_BAND_SUMMARY, 1); }
// Unlike the three parsers above, which ignore their argument and pass 1, this one forwards the
// bracketed number, which picks or makes a band in the header chain.
int parseHeader(RFParseContext* ctx, int32_t level)
{
    return rfParseBand(ctx, RF_BAND_HEADER, level);
}

int newDefaults(RFParseContext* ctx) { return rfNewDefaultBands(ctx); }

// Makes the objects from the finished records. Headers are added in chain order, which rfParseBand
// keeps sorted by index, and writeBands relies on bands of equal index being neighbours.
void buildBands(RFReportflow* report)
{
    RFReportRecord* r = report->Record();
    for (RFBandRecord* h = r->header; h; h = h->next)
        report->AddHeaderBand(new RFBand(h, RF_BAND_HEADER));
    if (r->detail)
        report->SetPart(RF_CLAUSE_DETAIL, new RFBand(r->detail, RF_BAND_DETAIL));
    if (r->footer)
        report->SetPart(RF_CLAUSE_FOOTER, new RFBand(r->footer, RF_BAND_FOOTER));
    if (r->summary)
        report->SetPart(RF_CLAUSE_SUMMARY, new RFBand(r->summary, RF_BAND_SUMMARY));
    if (r->background)
        report->SetBackgroundBand(new RFBand(r->background, RF_BAND_BACKGROUND));
    if (r->foreground)
        report->SetForegroundBand(new RFBand(r->foreground, RF_BAND_FOREGROUND));
}

void writeBands(RFReportflow* report, RFParseContext* ctx)
{
    // A header clause joins the chain before the bands of its own index, so
    // bands that share an index are written last first to read back in the
    // same order.
    const int32_t count = report->HeaderBandCount();
    auto indexOf = [report](int32_t n) {
        return static_cast<RFBand*>(report->HeaderBandByNumber(n))->Record()->index;
    };
    // Each round handles one run of equal indexes. With indexes 0, 1, 1, 2 the bands are written
    // in the order 1, 3, 2, 4; on reading, band 2 is then put in front of band 3 again.
    for (int32_t first = 1; first <= count;) {
        int32_t last = first;
        // The bound is tested first, so indexOf is not asked for a band past the last one.
        while (last < count && indexOf(last + 1) == indexOf(first))
            ++last;
        for (int32_t n = last; n >= first; --n)
            report->HeaderBandByNumber(n)->WriteSyntax(ctx);
        first = last + 1;
    }
    for (int16_t id : {RF_CLAUSE_SUMMARY, RF_CLAUSE_FOOTER, RF_CLAUSE_DETAIL})
        if (RFObject* band = report->Part(id))
            band->WriteSyntax(ctx);
}

}  // namespace

// Has to run before any band clause is parsed, because rfParseBand fills these records and fails
// when the one it needs is null. When one allocation fails, the records already made stay linked
// to the report.
int rfNewDefaultBands(RFParseContext* ctx)
{
    RFReportRecord* r = ctx->record;
    r->detail = newRecord(ctx, 1, 1);
    r->footer = newRecord(ctx, 0, 1);
    r->header = newRecord(ctx, 0, 1);
    r->summary = newRecord(ctx, 1, 1);
    return r->detail && r->footer && r->header && r->summary ? 0 : 1;
}

// The clause is read completely before a band is chosen, so a bad clause neither changes a band's
// fields nor adds a header band.
int rfParseBand(RFParseContext* ctx, RFBandKind kind, int32_t index)
{
    BandValues values;
    if (readBandClause(ctx, kind, &values) != 0)
        return 1;
    RFReportRecord* r = ctx->record;
    RFBandRecord* band = nullptr;
    switch (kind) {
    case RF_BAND_DETAIL:
        band = r->detail;
        break;
    case RF_BAND_FOOTER:
        band = r->footer;
        break;
    case RF_BAND_SUMMARY:
        band = r->summary;
        break;
    default:
        // Number 1, or anything below it, means the default header. Further bands get an index of
        // at least 1, so the default, with index 0, stays at the head of the chain.
        if (index <= 1) {
            band = r->header;
            break;
        }
        // A further header band joins the chain in index order.
        band = newRecord(ctx, 0, 1);
        if (!band || index > 0x7FFF)
            return 1;
        // The index is 16 bits wide and one less than the bracketed number: header[32767] is kept
        // as 32766, and larger numbers have been refused above.
        band->index = static_cast<int16_t>(index - 1);
        RFBandRecord* previous = nullptr;
        RFBandRecord* at = r->header;
        // Stops at the first band whose index is not smaller. In a chain of 0, 1, 2 a second
        // header[3], index 2, lands before the existing 2; this is the order writeBands allows
        // for.
        while (at && at->index < band->index) {
            previous = at;
            at = at->next;
        }
        band->next = at;
        band->previous = previous;
        if (at)
            at->previous = band;
        if (previous)
            previous->next = band;
        else
            r->header = band;
        break;
    }
    if (!band)
        return 1;
    store(ctx, band, values);
    return 0;
}

// Made on first request, so a report that never names this band has no record for it. If the
// report object already exists, rfBandObjectOf supplies the matching object later.
RFBandRecord* rfBackgroundBandRecord(RFParseContext* ctx)
{
    if (!ctx->record->background)
        ctx->record->background = newRecord(ctx, 0, 1);
    return ctx->record->background;
}

RFBandRecord* rfForegroundBandRecord(RFParseContext* ctx)
{
    if (!ctx->record->foreground)
        ctx->record->foreground = newRecord(ctx, 0, 1);
    return ctx->record->foreground;
}

// Accepts a plain band name, header[n], and header.n or trailer.n for group bands. The comparison
// is case-sensitive against lower-case names. Looking up background or foreground creates the
// record if it is not there yet. The parsed name is freed on each way out.
RFBandRecord* rfFindBandByName(RFParseContext* ctx, int* error)
{
    RFReportRecord* r = ctx->record;
    WCHAR* name = rfParseName(ctx, error);
    if (!name)
        return nullptr;
    int32_t number = 0;
    bool indexed = false;
    if (rfReadOperator(ctx, u"[")) {
        if (rfParseLong(ctx, &number) != 0 || !rfReadOperator(ctx, u"]")) {
            *error = 1;
            memFree(r->context, name);
            return nullptr;
        }
        indexed = true;
    }
    RFBandRecord* band = nullptr;
    bool isHeader = crt::wcscmp(name, u"header") == 0;
    // Only the header takes brackets, so detail[1] finds no band and ends with the error set.
    if (indexed && !isHeader) {
        band = nullptr;
    } else if (isHeader) {
        // Without brackets the first header is taken. With them the number is compared with index
        // + 1, so header[3] looks for index 2, and the first of several bands sharing it wins.
        for (RFBandRecord* h = r->header; h; h = h->next)
            if (!indexed || h->index + 1 == number) {
                band = h;
                break;
            }
    } else if (crt::wcscmp(name, u"detail") == 0) {
        band = r->detail;
    } else if (crt::wcscmp(name, u"footer") == 0) {
        band = r->footer;
    } else if (crt::wcscmp(name, u"summary") == 0) {
        band = r->summary;
    } else if (crt::wcscmp(name, u"background") == 0) {
        band = rfBackgroundBandRecord(ctx);
    } else if (crt::wcscmp(name, u"foreground") == 0) {
        band = rfForegroundBandRecord(ctx);
    } else if (crt::wcsncmp(name, u"header.", 7) == 0 || crt::wcsncmp(name, u"trailer.", 8) == 0) {
        // One of the two prefixes has already matched, so the first letter is enough to tell them
        // apart.
        bool header = name[0] == u'h';
        const WCHAR* digits = name + (header ? 7 : 8);
        int32_t level = 0;
        bool ok = *digits != 0;
        for (const WCHAR* p = digits; *p && ok; ++p) {
            // The limit is tested before the multiplication, so level never exceeds 999999 and
            // cannot overflow. For "header.12" it goes 1, then 12, and group index 11 is looked
            // up. An empty suffix or a non-digit finds no band.
            ok = *p >= u'0' && *p <= u'9' && level < 100000;
            level = level * 10 + (*p - u'0');
        }
        if (ok)
            band = rfGroupBandByLevel(r, level - 1, header);
    }
    memFree(r->context, name);
    if (!band)
        *error = 1;
    return band;
}

// A null record gives a band without controls and with height 0. Otherwise the height is copied,
// so later changes to the record's height have to update height_ as well.
RFBand::RFBand(RFBandRecord* record, RFBandKind kind)
    : record_(record), kind_(kind), height_(record ? record->height : 0)
{
    if (!record)
        return;
    for (RFObjectRecord* r = record->firstObject; r; r = r->next)
        CreateGob(r);
}

RFBand::~RFBand() = default;

// Asking twice for the same record gives the same object. controls_ owns the objects and gobs_
// only points to them, so both have to change together here, in DestroyGob and in HandOver.
RFObject* RFBand::CreateGob(RFObjectRecord* record)
{
    if (RFObject* gob = GobOf(record))
        return gob;
    RFOwner<RFObject> gob(rfMakeControlObject(record));
    if (!gob)
        return nullptr;
    gobs_[record] = gob.get();
    controls_.push_back({record, std::move(gob)});
    return controls_.back().gob.get();
}

void RFBand::DestroyGob(RFObject* gob)
{
    for (auto it = controls_.begin(); it != controls_.end(); ++it) {
        if (it->gob.get() == gob) {
            // The map entry goes first, because its key is read through the iterator, which the
            // next erase invalidates.
            gobs_.erase(it->record);
            controls_.erase(it);
            return;
        }
    }
}

void RFBand::HandOver(const RFObjectRecord* record, RFBand* to)
{
    for (auto it = controls_.begin(); it != controls_.end(); ++it) {
        if (it->record == record) {
            // The entry is moved out before the erase, which would otherwise delete the object
            // with it. Only the object changes bands here; the record chains of the two bands are
            // not touched.
            Control moved = std::move(*it);
            gobs_.erase(record);
            controls_.erase(it);
            to->gobs_[moved.record] = moved.gob.get();
            to->controls_.push_back(std::move(moved));
            return;
        }
    }
}

RFObject* RFBand::GobOf(const RFObjectRecord* record) const
{
    const auto found = gobs_.find(record);
    return found == gobs_.end() ? nullptr : found->second;
}

RFBandKind rfBandKindOf(const RFReportRecord* report, const RFBandRecord* band, int32_t* number)
{
    *number = 1;
    if (!band)
        return RF_BAND_NONE;
    if (band == report->detail)
        return RF_BAND_DETAIL;
    if (band == report->footer)
        return RF_BAND_FOOTER;
    if (band == report->summary)
        return RF_BAND_SUMMARY;
    if (band == report->background)
        return RF_BAND_BACKGROUND;
    if (band == report->foreground)
        return RF_BAND_FOREGROUND;
    for (RFBandRecord* h = report->header; h; h = h->next) {
        if (h == band) {
            *number = h->index + 1;
            return RF_BAND_HEADER;
        }
    }
    // A group's number is its place in the chain, counted here: the trailer of the second group
    // gives 2, which rfBandObjectOf passes on to GroupByNumber.
    int32_t n = 1;
    for (RFGroupRecord* g = report->groups; g; g = g->next, ++n) {
        if (band == g->header || band == g->trailer) {
            *number = n;
            return band == g->header ? RF_BAND_GROUP_HEADER : RF_BAND_GROUP_TRAILER;
        }
    }
    return RF_BAND_NONE;
}

int32_t rfHeaderBandCount(const RFReportRecord* report)
{
    int32_t n = 0;
    for (RFBandRecord* h = report->header; h; h = h->next)
        ++n;
    return n;
}

RFBand* rfBandObjectOf(RFReportflow* report, RFBandRecord* band)
{
    RFReportRecord* r = report->Record();
    int32_t number = 0;
    RFObject* object = nullptr;
    switch (rfBandKindOf(r, band, &number)) {
    case RF_BAND_DETAIL:
        object = report->Part(RF_CLAUSE_DETAIL);
        break;
    case RF_BAND_FOOTER:
        object = report->Part(RF_CLAUSE_FOOTER);
        break;
    case RF_BAND_SUMMARY:
        object = report->Part(RF_CLAUSE_SUMMARY);
        break;
    case RF_BAND_HEADER:
        // Matched by record and not by number, because several header bands may share an index and
        // so get the same number.
        for (int32_t n = 1; n <= report->HeaderBandCount() && !object; ++n)
            if (static_cast<RFBand*>(report->HeaderBandByNumber(n))->Record() == band)
                object = report->HeaderBandByNumber(n);
        break;
    case RF_BAND_BACKGROUND:
        if (!report->BackgroundBand())
            report->SetBackgroundBand(new RFBand(band, RF_BAND_BACKGROUND));
        object = report->BackgroundBand();
        break;
    case RF_BAND_FOREGROUND:
        if (!report->ForegroundBand())
            report->SetForegroundBand(new RFBand(band, RF_BAND_FOREGROUND));
        object = report->ForegroundBand();
        break;
    case RF_BAND_GROUP_HEADER:
    case RF_BAND_GROUP_TRAILER:
        if (auto* group = static_cast<RFGroup*>(report->GroupByNumber(number)))
            return band == group->Record()->header ? group->HeaderBand() : group->TrailerBand();
        break;
    default:
        break;
    }
    return static_cast<RFBand*>(object);
}

const WCHAR* RFBand::Name() const
{
    switch (kind_) {
    case RF_BAND_HEADER:
        return u"header";
    case RF_BAND_DETAIL:
        return u"detail";
    case RF_BAND_FOOTER:
        return u"footer";
    case RF_BAND_SUMMARY:
        return u"summary";
    default:
        return u"band";
    }
}

// Answers -1 for an unknown name and 1 otherwise, even for a band kind without attributes or for
// "text", where no value is given out.
int16_t RFBand::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    if (!hasTable(kind_))
        return 1;
    int16_t id = searchKeyword(kind_, attribute);
    if (id < 0)
        return -1;
    switch (id) {
    case BK_COLOR:
        DescribeValue(ctx, record_->color);
        break;
    case BK_POINTER:
        DescribeValue(ctx, record_->pointer);
        break;
    case BK_HEIGHT:
        DescribeLong(ctx, record_->height);
        break;
    case BK_AUTOSIZE:
        DescribeYesNo(ctx, record_->autosize != 0);
        break;
    default:
        break;
    }
    return 1;
}

// Answers 1 when done or when the band kind has no attributes, 0 when the value is missing or bad,
// and -1 for an unknown name. Each value is parsed and checked before the record is changed, so a
// failure keeps the old one.
int16_t RFBand::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    if (!hasTable(kind_))
        return 1;
    int16_t id = searchKeyword(kind_, attribute);
    if (id < 0)
        return -1;
    if (!rfReadEquals(ctx))
        return 0;
    int error = 0;
    switch (id) {
    case BK_COLOR:
    case BK_POINTER: {
        RFValueCell* cell =
            ParseAttrValue(ctx, &error, id == BK_COLOR ? RF_KIND_NUMBER : RF_KIND_POINTER);
        if (error || !cell)
            return 0;
        RFValueCell** slot = id == BK_COLOR ? &record_->color : &record_->pointer;
        // The old cell is freed only now that its replacement is known to be good.
        FreeValue(ctx, *slot);
        *slot = cell;
        if (id == BK_POINTER)
            ctx->record->stateA |= RF_A_BAND_POINTER;
        // A new color or pointer moves nothing, so a repaint is enough; height and autosize ask
        // for a new layout instead.
        ctx->repaint = 1;
        return 1;
    }
    case BK_HEIGHT: {
        int32_t height = 0;
        // A negative height is refused, as a group band's is.
        if (ParseSignedLong(ctx, &height) != 1 || height < 0)
            return 0;
        // Both copies are set: Describe and WriteSyntax read the record, while Height() answers
        // height_.
        record_->height = height;
        height_ = height;
        ctx->relayout = 1;
        return 1;
    }
    case BK_AUTOSIZE: {
        int16_t value = ParseBoolean(ctx, &error);
        if (error)
            return 0;
        record_->autosize = value ? 1 : 0;
        ctx->relayout = 1;
        return 1;
    }
    default: {
        // "text" is accepted and changes nothing.
        RFToken* token = rfLexGetToken(ctx->lexer, TK_STRING);
        if (!token)
            return 0;
        rfTokenRelease(ctx->lexer->context, token);
        return 1;
    }
    }
}

void RFBand::WriteSyntax(RFParseContext* ctx)
{
    if (!record_)
        return;
    // A header alone in its chain is written without brackets, which reads back as number 1. With
    // indexes 0 and 1 the first has a next band and becomes header[1], the second header[2].
    if (record_->next || record_->index > 0)
        rfContextAppendFormat(
            ctx, "%s[%d](", kind_ == RF_BAND_HEADER ? "header" : "band", record_->index + 1);
    else {
        rfContextAppend(ctx, Name());
        rfContextAppend(ctx, u"(");
    }
    rfContextAppendFormat(ctx, "height=%d ", record_->height);
    WriteAttr(ctx, record_->color, u"color");
    WriteAttr(ctx, record_->pointer, u"pointer");
    if (record_->autosize)
        rfContextAppend(ctx, u" height.autosize=yes");
    rfContextAppend(ctx, u")\r\n");
}

void rfRegisterBands()
{
    rfRegisterCompileStep(RF_STEP_DEFAULTS, newDefaults);
    rfRegisterClauseParser(RF_CLAUSE_DETAIL, parseDetail);
    rfRegisterClauseParser(RF_CLAUSE_FOOTER, parseFooter);
    rfRegisterClauseParser(RF_CLAUSE_HEADER, parseHeader);
    rfRegisterClauseParser(RF_CLAUSE_SUMMARY, parseSummary);
    rfRegisterObjectBuilder(RF_BUILD_BANDS, buildBands);
    rfRegisterSyntaxWriter(RF_WRITE_BANDS, writeBands);
    rfRegisterAttributeNames(RF_NAMES_DETAIL, kDetailKeywords, 5);
    // Footer and header share the detail table, as they do in searchKeyword; the two places have
    // to agree on the table and its count.
    rfRegisterAttributeNames(RF_NAMES_FOOTER, kDetailKeywords, 5);
    rfRegisterAttributeNames(RF_NAMES_HEADER, kDetailKeywords, 5);
    rfRegisterAttributeNames(RF_NAMES_SUMMARY, kSummaryKeywords, 4);
}
