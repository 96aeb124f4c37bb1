// The object list of a report ("reportflow.objects" and
// "reportflow.visualobjects") and the names it gives to columns and
// controls that have none.

#include <string>

#include "engine/base/control_record.h"
#include "engine/base/table_record.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/report_expressions.h"
#include "engine/model/band.h"
#include "engine/model/group.h"
#include "engine/model/object_names.h"
#include "engine/model/report_object.h"
#include "engine/model/request_dispatch.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"
#include "platform/kernel/time.h"

namespace {

// The length plus one takes the terminating zero along. Null when the memory cannot be had, which
// callers must check.
WCHAR* copyText(MemContext* context, const std::u16string& text)
{
    auto* copy = static_cast<WCHAR*>(memAlloc(context, (text.size() + 1) * sizeof(WCHAR), nullptr));
    if (copy)
        std::char_traits<char16_t>::copy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Enters a column's new name in the symbols' column-name table, so that
// expressions can name the column from now on.
void enterColumnName(RFReportRecord* r, int32_t number, const WCHAR* name)
{
    RFExprSymbols* symbols = rfReportSymbols(r);
    // The number indexes the symbols' column array, so a column at or beyond columnBound is left
    // out instead of being written past the end.
    if (!symbols || number >= symbols->columnBound || !symbols->columns)
        return;
    RFExprColumnEntry* entry = &symbols->columns[number];
    // An entry that already has a name keeps it.
    if (entry->name)
        return;
    entry->name = copyText(symbols->context, name);
    // When the insert fails the name is taken back, so an entry does not claim a name the table
    // cannot find.
    if (entry->name && !shHashInsert(symbols->columnNames, entry))
        entry->name = nullptr;
}

// Gathers names into one tab-separated text: columns() and band() append in the order they are
// called, and answer() then writes the whole text to the request. Listing also changes the report,
// since columns and controls without a name receive a lasting one on the way.
class ObjectList {
public:
    ObjectList(RFParseContext* ctx, RFReportflow* report) : ctx_(ctx), report_(report) { }

    void columns()
    {
        RFReportRecord* r = report_->Record();
        RFTableRecord* t = r->table;
        // Column slots count from 1, so slot 0 is passed over; a report without a table lists no
        // columns.
        for (int32_t c = 1; t && c < t->columnSlots; ++c) {
            RFColumnDef& def = t->columns[c];
            if (def.flags & RF_COL_DROPPED)
                continue;
            if (!def.name) {
                def.name = rfObjectNameFor(ctx_, nullptr);
                if (!def.name)
                    continue;
                enterColumnName(r, c, def.name);
            }
            // A column shown by a column control of its own name is listed
            // with the controls.
            RFNamedObject* named = report_->FindNamed(lower(def.name).c_str());
            if (named && named->record && named->record->type == RF_GOB_COLUMN)
                continue;
            add(def.name);
        }
    }

    // The controls of a band in list order, leaving out those with `skip`
    // set in their flags and, when asked, crosstabs.
    void band(RFBandRecord* band, uint16_t skip, bool skipCrosstabs = false)
    {
        for (RFObjectRecord* o = band ? band->firstObject : nullptr; o; o = o->next) {
            // The skip test comes before the naming, so a control left out of the list is not
            // given a name either.
            if ((o->flags & skip) || (skipCrosstabs && o->type == RF_GOB_CROSSTAB))
                continue;
            if (!o->name && !nameObject(o))
                continue;
            add(o->name);
        }
    }

    void answer() { RFObject::DescribeText(ctx_, text_.c_str()); }

private:
    static std::u16string lower(const WCHAR* name)
    {
        std::u16string text = name;
        // CharLowerW works in place up to the terminating zero, which the string's buffer has.
        CharLowerW(text.data());
        return text;
    }

    bool nameObject(RFObjectRecord* o)
    {
        // rfObjectNameFor ignores the control it is given and only makes the text, so storing the
        // name and registering it with the band's control object are done here.
        o->name = rfObjectNameFor(ctx_, o);
        if (!o->name)
            return false;
        RFBand* band = rfBandObjectOf(report_, o->band);
        report_->AddObjectName(o->name, o, band ? band->GobOf(o) : nullptr);
        return true;
    }

    void add(const WCHAR* name)
    {
        // The tab goes before each name but the first, so the text neither begins nor ends with
        // one.
        if (!text_.empty())
            text_ += u'\t';
        text_ += name;
    }

    RFParseContext* ctx_;
    RFReportflow* report_;
    std::u16string text_;
};

}  // namespace

WCHAR* rfObjectNameFor(RFParseContext* ctx, RFObjectRecord*)
{
    // A seed of 0 means none was chosen yet. The seed stays in the context and moves past each
    // name made: from 500, the first free names are obj_500 and obj_501.
    if (ctx->nameSeed == 0)
        ctx->nameSeed = static_cast<uint32_t>(GetTickCount());
    return rfUniqueObjectName(ctx->record, nullptr, &ctx->nameSeed);
}

int16_t rfDescribeObjects(RFParseContext* ctx, bool objectsOnly)
{
    RFReportflow* report = ctx->record->object;
    if (!report)
        return 1;
    RFReportRecord* r = report->Record();
    rfReportSymbols(r);
    ObjectList list(ctx, report);
    if (!objectsOnly)
        list.columns();
    // The order of these calls is the order of the answer, and also the order in which unnamed
    // controls get their numbers. Label copies are left out in the background, detail and
    // foreground, crosstabs in the foreground only.
    list.band(r->background, RF_GOB_LABEL_COPY);
    for (RFBandRecord* h = r->header; h; h = h->next)
        list.band(h, 0);
    list.band(r->detail, RF_GOB_LABEL_COPY);
    list.band(r->footer, 0);
    list.band(r->summary, 0);
    for (RFGroupRecord* g = r->groups; g; g = g->next) {
        list.band(g->header, 0);
        list.band(g->trailer, 0);
    }
    list.band(r->foreground, RF_GOB_LABEL_COPY, true);
    list.answer();
    return 0;
}
