// The crosstab report built from its grid and its definition's controls.

#include "engine/crosstab/crosstab_build.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/parse_context.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/band_services.h"
#include "engine/controls/gob.h"
#include "engine/crosstab/clause_text.h"
#include "engine/crosstab/crosstab_grid.h"
#include "engine/crosstab/header_keys.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_reset.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"
#include "engine/model/request_dispatch.h"
#include "engine/model/table_section.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

namespace {

// The longest result column name; longer ones fall back to a numbered name.
constexpr size_t kLongestName = 261;
// Width of a generated column without a template, and the gap between
// generated columns (report units).
constexpr int32_t kDefaultWidth = 80;
constexpr int32_t kColumnGap = 2;
// Left edge of the first column when there is no row expression or the first one has no template.
constexpr int32_t kDefaultLeft = 4;

std::u16string number(int64_t n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// Folds ASCII letters only, the same rule RFClauseText uses for keys, so names that differ in the
// case of an accented letter count as different.
std::u16string lowered(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    return text;
}

// Names given so far, compared without case.
class NameSet {
public:
    // `wanted` when free, else with "_2", "_3", ... after it.
    std::u16string Take(const std::u16string& wanted)
    {
        std::u16string name = wanted;
        // The suffix is always added to the wanted name, not to the last attempt: a third "sales"
        // becomes "sales_3", not "sales_2_3".
        for (int32_t n = 2; taken_.count(lowered(name)); ++n)
            name = wanted + u"_" + number(n);
        taken_.insert(lowered(name));
        return name;
    }
    void Add(const std::u16string& name) { taken_.insert(lowered(name)); }

private:
    std::set<std::u16string> taken_;
};

// One control of the definition as its written clause.
struct Template {
    // Points into the definition, which must stay alive while the builder runs: band and type are
    // read from it again when the clauses are generated.
    RFObjectRecord* record;
    RFClauseText clause;
    // x and width are read from the clause as plain numbers and are 0 when absent or given as an
    // expression.
    int32_t x;
    int32_t width;
    int32_t headerIndex;  // index of its header band, -1 for another band
    // Both ranges exclude their right edge: a control at x 10 with width 20 does not meet a column
    // that starts at 30.
    bool Meets(int32_t left, int32_t right) const { return x < right && left < x + width; }
};

// Has the control write its own syntax into a temporary context. A record without a control object
// gives an empty text.
std::u16string clauseOf(RFReportRecord* definition, RFObjectRecord* record)
{
    RFGob* gob = rfGobOf(definition, record);
    if (!gob)
        return {};
    RFParseContext ctx;
    rfContextInit(&ctx, RFContextKind::Write, definition->context, nullptr, nullptr, definition);
    ctx.textRecord = definition;
    gob->WriteSyntax(&ctx);
    // The text is copied first because the written buffer belongs to the definition's memory and
    // is freed on the next statement.
    std::u16string text =
        ctx.text ? std::u16string(ctx.text, static_cast<size_t>(ctx.length)) : u"";
    memFree(definition->context, ctx.text);
    return text;
}

int32_t headerIndexOf(const RFReportRecord* report, const RFBandRecord* band)
{
    for (const RFBandRecord* h = report->header; h; h = h->next)
        if (h == band)
            return h->index;
    return -1;
}

// Any type not listed is declared as char with a length of at least 1. itemOf has the same
// default, so the declared type and the stored form of a value agree.
std::u16string typeText(uint8_t type, int32_t length, int32_t scale)
{
    switch (type) {
    case RF_TYPE_NUMBER:
        return u"number";
    case RF_TYPE_DECIMAL:
        return u"decimal(" + number(scale) + u")";
    case RF_TYPE_DATE:
        return u"date";
    case RF_TYPE_TIME:
        return u"time";
    case RF_TYPE_DATETIME:
        return u"datetime";
    default:
        return u"char(" + number(std::max(length, 1)) + u")";
    }
}

// The value a cell stores as an item, in the report's memory.
void* itemOf(MemContext* memory, const RFCrosstabCell& cell, uint8_t type)
{
    // A null cell becomes a null item pointer. Any other value gets a block of its own, laid out
    // by the column type rather than by what else the cell holds.
    if (cell.null)
        return nullptr;
    switch (type) {
    case RF_TYPE_NUMBER: {
        auto* value = static_cast<double*>(memAlloc(memory, sizeof(double), nullptr));
        if (value)
            *value = cell.number;
        return value;
    }
    case RF_TYPE_DECIMAL: {
        auto* value = static_cast<ShDecimal*>(memAlloc(memory, sizeof(ShDecimal), nullptr));
        if (value)
            *value = cell.decimal;
        return value;
    }
    case RF_TYPE_DATE:
    case RF_TYPE_TIME:
    case RF_TYPE_DATETIME: {
        auto* value = static_cast<ShDateTime*>(memAlloc(memory, sizeof(ShDateTime), nullptr));
        if (value)
            *value = cell.dateTime;
        return value;
    }
    default: {
        // Counted in bytes with the terminator: "abc" takes four char16_t, 8 bytes.
        const size_t bytes = (cell.text.size() + 1) * sizeof(char16_t);
        auto* value = static_cast<char16_t*>(memAlloc(memory, bytes, nullptr));
        if (value)
            std::memcpy(value, cell.text.c_str(), bytes);
        return value;
    }
    }
}

// Turns the grid into a table, its rows and a set of controls on report_, using the definition's
// controls as templates. Result columns run through names_, xs_, widths_ and grid_.cells under one
// index: first the row expressions, then the values of group 0, of group 1 and so on. With one row
// expression and two values, column 4 is the second value of group 1. Changes to the table and new
// controls go through Apply as statement text. The members accumulate, so one object serves one
// Run.
class Builder {
public:
    Builder(RFReportRecord* report, RFReportRecord* definition, const RFCrosstabGrid& grid)
        : report_(report), definition_(definition), grid_(grid)
    {
    }

    bool Run(std::u16string* error)
    {
        RFParseContext ctx;
        MemSubPool* pool = memSubPoolCreate(report_->context);
        if (pool)
            memSubPoolSetName(report_->context, pool, u"CrosstabBuild");
        rfContextInit(&ctx, RFContextKind::Modify, report_->context, pool, nullptr, report_);
        ctx.requestRecord = report_;
        // ctx_ points at a local of this function and is valid only while Build runs.
        ctx_ = &ctx;
        bool ok = false;
        // The strings and vectors used by Build throw when memory runs out. Catching that here
        // turns it into a message and still lets the pool be destroyed below.
        try {
            ok = Build(error);
        } catch (const std::bad_alloc&) {
            *error = u"out of memory";
        }
        if (pool)
            memSubPoolDestroy(report_->context, pool);
        return ok;
    }

private:
    // The order matters. TableStatement needs names_, FillRows needs the columns that statement
    // creates, and Clauses needs the positions from PlaceColumns. Old controls go before new ones
    // are created, since DestroyControls would remove those too. A failure after that point does
    // not bring the old controls back.
    bool Build(std::u16string* error)
    {
        ReadTemplates();
        NameColumns();
        DestroyControls();
        if (!Apply(TableStatement(), error))
            return false;
        SetHeaderKeys();
        FillRows();
        PlaceColumns();
        for (const std::u16string& clause : Clauses())
            if (!Apply(u"create " + clause, error)) {
                *error += u" in " + clause;
                return false;
            }
        return true;
    }

    // Runs one statement on the report itself.
    bool Apply(const std::u16string& statement, std::u16string* error)
    {
        ctx_->lexer = rfLexCreate(report_->context, ctx_->subPool, statement.c_str());
        if (!ctx_->lexer)
            return false;
        // The statement goes through the same dispatcher as a modify request, with the lexer as
        // its input. The lexer lives for this one statement, and the pointer is cleared so that
        // the context keeps no freed lexer.
        const int16_t status = rfModifyDispatch(report_->object, ctx_);
        rfLexFree(ctx_->lexer);
        ctx_->lexer = nullptr;
        // A status of 0 is not enough: an error text left in the context also counts as failure,
        // and it is preferred over the general message.
        if (status != 0 || ctx_->errorResult) {
            *error = ctx_->errorResult ? ctx_->errorResult : u"the crosstab build was refused";
            return false;
        }
        return true;
    }

    // First collects each usable control as a parsed clause, then matches the detail columns to
    // the grid's expressions by column id. The matches are kept as indexes into templates_, with
    // -1 for none.
    void ReadTemplates()
    {
        for (RFBandRecord* band = rfBandAfter(definition_, nullptr); band;
             band = rfBandAfter(definition_, band)) {
            for (RFObjectRecord* r = band->firstObject; r; r = r->next) {
                // Crosstab controls and label copies never serve as templates.
                if (r->type == RF_GOB_CROSSTAB || (r->flags & RF_GOB_LABEL_COPY))
                    continue;
                RFClauseText clause(clauseOf(definition_, r));
                if (clause.Keyword().empty())
                    continue;
                const int32_t x = clause.GetNumber(u"x", 0);
                const int32_t width = clause.GetNumber(u"width", 0);
                templates_.push_back({r, clause, x, width, headerIndexOf(definition_, band)});
            }
        }
        rowTemplate_.assign(static_cast<size_t>(grid_.rowExpressions), -1);
        valueTemplate_.assign(static_cast<size_t>(grid_.valueExpressions), -1);
        for (size_t t = 0; t < templates_.size(); ++t) {
            const Template& tp = templates_[t];
            // Computed fields in the detail band are not tied to a group; they are placed once
            // each, after the last result column.
            if (tp.record->type == RF_GOB_COMPUTE && tp.record->band == definition_->detail) {
                closing_.push_back(static_cast<int32_t>(t));
                continue;
            }
            if (tp.record->type != RF_GOB_COLUMN || tp.record->band != definition_->detail)
                continue;
            // The first column with a matching id wins. There is no early exit, so one column can
            // be the template of several expressions, for example of a row and a value with the
            // same source.
            const int32_t id = tp.clause.GetNumber(u"id", 0);
            for (int32_t i = 0; i < grid_.rowExpressions; ++i)
                if (rowTemplate_[static_cast<size_t>(i)] < 0 &&
                    grid_.rowSources[static_cast<size_t>(i)] == id)
                    rowTemplate_[static_cast<size_t>(i)] = static_cast<int32_t>(t);
            for (int32_t v = 0; v < grid_.valueExpressions; ++v)
                if (valueTemplate_[static_cast<size_t>(v)] < 0 &&
                    grid_.valueSources[static_cast<size_t>(v)] == id)
                    valueTemplate_[static_cast<size_t>(v)] = static_cast<int32_t>(t);
        }
    }

    // Column numbers count from 1, so 0 and numbers beyond the slots give an empty name, as does a
    // column without one. NameColumns then falls back to "row_1" or "val_1".
    std::u16string SourceName(int32_t column) const
    {
        const RFTableRecord* table = definition_->table;
        if (!table || column <= 0 || column >= table->columnSlots || !table->columns[column].name)
            return {};
        return table->columns[column].name;
    }

    // With row "dept", values "sales" and "cost" and two groups, the names are dept, sales, cost,
    // sales_1, cost_1.
    void NameColumns()
    {
        const int32_t rows = grid_.rowExpressions;
        const int32_t values = grid_.valueExpressions;
        for (int32_t i = 0; i < rows; ++i) {
            std::u16string name = SourceName(grid_.rowSources[static_cast<size_t>(i)]);
            names_.push_back(columnNames_.Take(name.empty() ? u"row_" + number(i + 1) : name));
        }
        // All base names are taken before any numbered one. If another value is itself called
        // "sales_1", it keeps that name and the column of group 1 becomes "sales_1_2".
        std::vector<std::u16string> bases;
        for (int32_t v = 0; v < values; ++v) {
            std::u16string name = SourceName(grid_.valueSources[static_cast<size_t>(v)]);
            bases.push_back(columnNames_.Take(name.empty() ? u"val_" + number(v + 1) : name));
        }
        const auto groups = static_cast<int32_t>(grid_.groupKeys.size());
        for (int32_t g = 0; g < groups; ++g)
            for (int32_t v = 0; v < values; ++v) {
                const std::u16string& base = bases[static_cast<size_t>(v)];
                // The base was already taken above; taking it again here would add a suffix to the
                // first group's column.
                if (g == 0) {
                    names_.push_back(base);
                    continue;
                }
                std::u16string name = base + u"_" + number(g);
                // The fallback is built from the value's column position and the group: with one
                // row expression, the first value in group 3 becomes "column_2_3".
                if (name.size() > kLongestName)
                    name = u"column_" + number(rows + v + 1) + u"_" + number(g);
                names_.push_back(columnNames_.Take(name));
            }
    }

    void DestroyControls()
    {
        RFDestroyObject destroy = rfDestroyObjectHandler();
        // Controls are gathered before any is destroyed, so the walk never follows the next
        // pointer of a destroyed record.
        std::vector<RFObjectRecord*> doomed;
        for (RFBandRecord* band = rfBandAfter(report_, nullptr); band;
             band = rfBandAfter(report_, band))
            for (RFObjectRecord* r = band->firstObject; r; r = r->next)
                if (r->type != RF_GOB_CROSSTAB)
                    doomed.push_back(r);
        for (RFObjectRecord* r : doomed) {
            RFNamedObject named{r->name, r, rfGobOf(report_, r)};
            if (destroy && named.object)
                destroy(report_->object, ctx_, &named);
        }
    }

    uint8_t TypeOf(int32_t column) const
    {
        if (column < grid_.rowExpressions)
            return grid_.rowTypes[static_cast<size_t>(column)];
        // The values repeat in each group, so the remainder finds the value: with one row
        // expression and two values, column 4 gives (4 - 1) % 2 = 1, the second value. This needs
        // at least one value expression, which rfCrosstabBuild checks.
        const int32_t v = (column - grid_.rowExpressions) % grid_.valueExpressions;
        return grid_.valueTypes[static_cast<size_t>(v)];
    }

    std::u16string TableStatement() const
    {
        std::u16string text = u"table(";
        for (size_t c = 0; c < names_.size(); ++c) {
            const uint8_t type = TypeOf(static_cast<int32_t>(c));
            // Length and scale are the largest found in the column, so its cells fit the declared
            // type: decimals of scale 2 and 4 give decimal(4). Starting at 1 keeps an empty column
            // at char(1).
            int32_t longest = 1;
            int32_t scale = 0;
            for (const RFCrosstabCell& cell : grid_.cells[c]) {
                longest = std::max(longest, static_cast<int32_t>(cell.text.size()));
                if (!cell.null && type == RF_TYPE_DECIMAL)
                    scale = std::max<int32_t>(scale, cell.decimal.scale);
            }
            text += u"column=(type=" + typeText(type, longest, scale) + u" name=" + names_[c] +
                u" dbname=" + rfQuoteClauseText(names_[c]) + u") ";
        }
        return text + u")";
    }

    void SetHeaderKeys()
    {
        std::vector<std::vector<std::u16string>> keys;
        // Each group's key is repeated once per value, so that there is one entry per value
        // column: three groups with two values give six.
        for (const auto& group : grid_.groupKeys)
            for (int32_t v = 0; v < grid_.valueExpressions; ++v)
                keys.push_back(group);
        RFTableRecord* table = report_->table;
        const std::vector<std::u16string> texts =
            rfCrosstabHeaderTexts(keys, grid_.columnExpressions);
        // The copy is freed here only when storing it fails. A text that cannot be stored is left
        // out without stopping the build.
        for (size_t i = 0; i < texts.size(); ++i)
            if (WCHAR* copy = osStrDup(report_->context, texts[i].c_str(), nullptr); copy &&
                !rfSetCrosstabData(ctx_, &table->crosstabData, static_cast<int32_t>(i), copy))
                memFree(report_->context, copy);
    }

    void FillRows()
    {
        // Old rows go first, then items are set by row from 0 and column from 1, while grid_.cells
        // is indexed by column first and counts both from 0.
        tblFreeAllRows(report_, false);
        const int32_t columns = static_cast<int32_t>(names_.size());
        for (int32_t r = 0; r < grid_.rows; ++r)
            for (int32_t c = 0; c < columns; ++c)
                tblSetItemPointer(report_, r, c + 1,
                    itemOf(report_->context,
                        grid_.cells[static_cast<size_t>(c)][static_cast<size_t>(r)], TypeOf(c)));
    }

    // Null when the expression has no column in the detail band. The pointer leads into
    // templates_, which no longer grows once ReadTemplates is done.
    const Template* TemplateOf(int32_t column) const
    {
        const int32_t t = column < grid_.rowExpressions
            ? rowTemplate_[static_cast<size_t>(column)]
            : valueTemplate_[static_cast<size_t>(
                  (column - grid_.rowExpressions) % grid_.valueExpressions)];
        return t < 0 ? nullptr : &templates_[static_cast<size_t>(t)];
    }

    // Lays the columns side by side from the first row template's x. Starting at 10 with a
    // template width of 50 and then a column without a template, the positions are 10 and 62, and
    // the next one is 144. Closing fields continue from there.
    void PlaceColumns()
    {
        int32_t x = kDefaultLeft;
        if (const Template* first = grid_.rowExpressions ? TemplateOf(0) : nullptr)
            x = first->x;
        for (size_t c = 0; c < names_.size(); ++c) {
            const Template* t = TemplateOf(static_cast<int32_t>(c));
            const int32_t width = t && t->width > 0 ? t->width : kDefaultWidth;
            xs_.push_back(x);
            widths_.push_back(width);
            x += width + kColumnGap;
        }
        for (int32_t t : closing_) {
            closingX_.push_back(x);
            x += std::max(templates_[static_cast<size_t>(t)].width, 1) + kColumnGap;
        }
    }

    // The generated copy of a template moved by `dx` and named after it.
    RFClauseText Moved(const Template& t, int32_t dx, int32_t group) const
    {
        // Works on a copy, since one template is moved once for each group. A clause without an x
        // attribute is not given one.
        RFClauseText clause = t.clause;
        if (clause.Has(u"x"))
            clause.SetNumber(u"x", t.x + dx);
        return Renamed(clause, group);
    }

    // Group 0 keeps the template's name and group 2 adds "_2"; the name set adds a further suffix
    // if that is taken. A control without a name stays without one.
    RFClauseText Renamed(RFClauseText clause, int32_t group) const
    {
        const std::u16string name = clause.Get(u"name");
        if (!name.empty())
            clause.Set(
                u"name", objectNames_.Take(group > 0 ? name + u"_" + number(group) : name), false);
        return clause;
    }

    // Result columns come first and so get first claim on the object names: a text that shares a
    // name with a result column is the one that receives a suffix.
    std::vector<std::u16string> Clauses()
    {
        std::vector<std::u16string> out;
        // Columns.
        // A column without a template of its own looks like the first
        // column that has one.
        const Template* fallback = nullptr;
        for (size_t c = 0; c < names_.size() && !fallback; ++c)
            fallback = TemplateOf(static_cast<int32_t>(c));
        for (size_t c = 0; c < names_.size(); ++c) {
            const Template* own = TemplateOf(static_cast<int32_t>(c));
            const Template* t = own ? own : fallback;
            RFClauseText clause(t ? t->clause.Text()
                                  : std::u16string(u"column(band=detail y=\"2\" height=\"16\" "
                                                   u"border=\"0\" alignment=\"1\" )"));
            // Another column's format may not suit this column's values.
            if (!own)
                clause.Remove(u"format");
            // The id ties the control to its result column, counted from 1 as in the table
            // statement. Position, width and name are replaced as well; the rest of the look comes
            // from the template.
            clause.Set(u"id", number(static_cast<int64_t>(c) + 1), false);
            clause.SetNumber(u"x", xs_[c]);
            clause.SetNumber(u"width", widths_[c]);
            clause.Set(u"name", objectNames_.Take(names_[c]), false);
            out.push_back(clause.Text());
        }
        // Closing fields.
        for (size_t i = 0; i < closing_.size(); ++i) {
            const Template& t = templates_[static_cast<size_t>(closing_[i])];
            // The shift is the difference from the template's own x, so the field lands exactly at
            // closingX_.
            out.push_back(Moved(t, closingX_[i] - t.x, 0).Text());
        }
        // The other controls, by the template they meet.
        for (const Template& t : templates_) {
            // These were handled above. A detail column that no expression of the grid uses
            // therefore leaves no control behind.
            if (t.record->band == definition_->detail &&
                (t.record->type == RF_GOB_COLUMN || t.record->type == RF_GOB_COMPUTE))
                continue;
            Generate(t, &out);
        }
        return out;
    }

    // A control follows the first template it overlaps, tried in the order rows, closing fields,
    // values, and moves by the same distance, so its offset from that column is kept. One that
    // spans a row and a value column is therefore copied once, with the row. One that meets
    // nothing stays where it is.
    void Generate(const Template& t, std::vector<std::u16string>* out)
    {
        const int32_t rows = grid_.rowExpressions;
        for (int32_t i = 0; i < rows; ++i)
            if (const Template* row = TemplateOf(i); row && t.Meets(row->x, row->x + row->width)) {
                out->push_back(Moved(t, xs_[static_cast<size_t>(i)] - row->x, 0).Text());
                return;
            }
        for (size_t i = 0; i < closing_.size(); ++i) {
            const Template& c = templates_[static_cast<size_t>(closing_[i])];
            if (t.Meets(c.x, c.x + std::max(c.width, 1))) {
                out->push_back(Moved(t, closingX_[i] - c.x, 0).Text());
                return;
            }
        }
        for (int32_t v = 0; v < grid_.valueExpressions; ++v) {
            const Template* value = TemplateOf(rows + v);
            if (value && t.Meets(value->x, value->x + value->width)) {
                PerGroup(t, *value, v, out);
                return;
            }
        }
        out->push_back(Renamed(t.clause, 0).Text());
    }

    // Copies of a control over value `v`'s template, one per group or, for a
    // header text of an outer level, one per run of groups of one key.
    void PerGroup(
        const Template& t, const Template& value, int32_t v, std::vector<std::u16string>* out)
    {
        const int32_t rows = grid_.rowExpressions;
        const int32_t values = grid_.valueExpressions;
        const auto groups = static_cast<int32_t>(grid_.groupKeys.size());
        const int32_t levels = grid_.columnExpressions;
        const bool text = t.record->type == RF_GOB_TEXT && t.headerIndex >= 0;
        // Header band 0 shows the outermost key. Bands beyond the number of levels show the
        // innermost one: with two levels, header index 3 gives level 1.
        const int32_t level = text ? std::min(t.headerIndex, levels - 1) : levels - 1;
        const std::u16string sourceName = SourceName(grid_.valueSources[static_cast<size_t>(v)]);
        for (int32_t g = 0; g < groups;) {
            int32_t last = g;
            // Neighbouring groups that share the key share one text. For 2020/Q1, 2020/Q2, 2021/Q1
            // at level 0, the first copy covers groups 0 and 1 and the second covers group 2.
            if (text && level < levels - 1)
                while (last + 1 < groups && samePrefix(g, last + 1, level))
                    ++last;
            // With one row expression and two values, value 1 of group 3 is at 1 + 3 * 2 + 1 = 8.
            const size_t column = static_cast<size_t>(rows + g * values + v);
            RFClauseText clause = Moved(t, xs_[column] - value.x, g);
            if (text) {
                const std::u16string& key =
                    grid_.groupKeys[static_cast<size_t>(g)][static_cast<size_t>(level)];
                const std::u16string shown = clause.Get(u"text");
                if (clause.Has(u"text"))
                    clause.Set(u"text", rfExpandAtReferences(key, shown));
                // A shared text is widened to the right edge of the last value column in its run:
                // columns at 62 and 144, each 80 wide, give 144 + 80 - 62 = 162.
                if (last > g) {
                    const size_t end = static_cast<size_t>(rows + last * values + values - 1);
                    clause.SetNumber(u"width", xs_[end] + widths_[end] - xs_[column]);
                }
            } else if (t.record->type == RF_GOB_COMPUTE && !sourceName.empty()) {
                // Each copy must calculate over its own group's column: for group 1, "sum(sales)"
                // becomes "sum(sales_1)".
                clause.Set(u"expression",
                    rfRenameInExpression(clause.Get(u"expression"), sourceName, names_[column]));
            }
            out->push_back(clause.Text());
            g = last + 1;
        }
    }

    // Outer levels are compared too, so that Q1 of 2020 and Q1 of 2021 are not merged although
    // their keys at that level are equal.
    bool samePrefix(int32_t a, int32_t b, int32_t level) const
    {
        for (int32_t l = 0; l <= level; ++l)
            if (grid_.groupKeys[static_cast<size_t>(a)][static_cast<size_t>(l)] !=
                grid_.groupKeys[static_cast<size_t>(b)][static_cast<size_t>(l)])
                return false;
        return true;
    }

    RFReportRecord* report_;
    RFReportRecord* definition_;
    // Held by reference: the grid must outlive the builder.
    const RFCrosstabGrid& grid_;
    RFParseContext* ctx_ = nullptr;
    std::vector<Template> templates_;
    std::vector<int32_t> rowTemplate_, valueTemplate_, closing_;
    std::vector<std::u16string> names_;
    std::vector<int32_t> xs_, widths_, closingX_;
    NameSet columnNames_;
    // Mutable because the const functions that make clauses record each name they give out.
    mutable NameSet objectNames_;
};

}  // namespace

// Refuses a grid without value expressions, since the column arithmetic divides by their number. A
// refusal here leaves `error` untouched.
bool rfCrosstabBuild(RFReportRecord* report, RFReportRecord* definition, const RFCrosstabGrid& grid,
    std::u16string* error)
{
    if (!report || !report->object || !definition || grid.valueExpressions <= 0)
        return false;
    return Builder(report, definition, grid).Run(error);
}
