#include "engine/model/definition_classes.h"

#include <cstdlib>
#include <mutex>

#include "engine/controls/control_classes.h"
#include "engine/expr/definition_binding.h"
#include "engine/model/band.h"
#include "engine/model/blocks/property_blocks.h"
#include "engine/model/data_clause.h"
#include "engine/model/group.h"
#include "engine/model/label_style.h"
#include "engine/model/table_section.h"
#include "engine/model/tree.h"

const RFKeywordEntry kRFClauseKeywords[] = {
    {u"BITMAP", RF_CLAUSE_BITMAP, 1},
    {u"BUTTON", RF_CLAUSE_BUTTON, 1},
    {u"COLUMN", RF_CLAUSE_COLUMN, 1},
    {u"COMBINE", RF_CLAUSE_COMBINE, 1},
    {u"COMPUTE", RF_CLAUSE_COMPUTE, 1},
    {u"CROSSTAB", RF_CLAUSE_CROSSTAB, 1},
    {u"CSSGEN", RF_CLAUSE_CSSGEN, 1},
    {u"DATA", RF_CLAUSE_DATA, 1},
    {u"DETAIL", RF_CLAUSE_DETAIL, 1},
    {u"ELLIPSE", RF_CLAUSE_ELLIPSE, 1},
    {u"EXPORT.PDF", RF_CLAUSE_EXPORT_PDF, 1},
    {u"EXPORT.XHTML", RF_CLAUSE_EXPORT_XHTML, 1},
    {u"EXPORT.XML", RF_CLAUSE_EXPORT_XML, 1},
    {u"FOOTER", RF_CLAUSE_FOOTER, 1},
    {u"GRAPH", RF_CLAUSE_GRAPH, 1},
    {u"GROUP", RF_CLAUSE_GROUP, 1},
    {u"GROUPBOX", RF_CLAUSE_GROUPBOX, 1},
    {u"HEADER", RF_CLAUSE_HEADER, 1},
    {u"HTMLGEN", RF_CLAUSE_HTMLGEN, 1},
    {u"HTMLTABLE", RF_CLAUSE_HTMLTABLE, 1},
    {u"IMPORT.XML", RF_CLAUSE_IMPORT_XML, 1},
    {u"INKPIC", RF_CLAUSE_INKPIC, 1},
    {u"JSGEN", RF_CLAUSE_JSGEN, 1},
    {u"LINE", RF_CLAUSE_LINE, 1},
    {u"OLE", RF_CLAUSE_OLE, 1},
    {u"OVAL", RF_CLAUSE_ELLIPSE, 1},
    {u"RECTANGLE", RF_CLAUSE_RECTANGLE, 1},
    {u"REPORT", RF_CLAUSE_REPORT, 1},
    {u"REPORTFLOW", RF_CLAUSE_REPORTFLOW, 1},
    {u"ROUNDRECTANGLE", RF_CLAUSE_ROUNDRECTANGLE, 1},
    {u"SPARSE", RF_CLAUSE_SPARSE, 1},
    {u"SUMMARY", RF_CLAUSE_SUMMARY, 1},
    {u"TABLE", RF_CLAUSE_TABLE, 1},
    {u"TABLEBLOB", RF_CLAUSE_TABLEBLOB, 1},
    {u"TABLECOLUMN", RF_CLAUSE_TABLECOLUMN, 1},
    {u"TEXT", RF_CLAUSE_TEXT, 1},
    {u"TREE", RF_CLAUSE_TREE, 1},
    {u"XHTMLGEN", RF_CLAUSE_XHTMLGEN, 1},
    {u"XMLGEN", RF_CLAUSE_XMLGEN, 1},
    {u"XSLTGEN", RF_CLAUSE_XSLTGEN, 1},
};
const int32_t kRFClauseKeywordCount = sizeof(kRFClauseKeywords) / sizeof(kRFClauseKeywords[0]);

namespace {

struct Registry {
    RFClauseParser parsers[RF_CLAUSE_COUNT];
    RFSyntaxWriter writers[RF_WRITE_PIECES];
    RFObjectBuilder builders[RF_BUILD_STAGES];
    // A step may be served by several classes (the table's computed columns
    // and the computed field controls both settle types); they run in the
    // order they registered.
    RFCompileHook steps[RF_STEP_COUNT][4];
    RFColumnRequest columnRequest;
    RFStyleFactory styles[10];
    RFTableVerb tableVerb;
    RFDestroyObject destroyObject;
    RFDestroyColumn destroyColumn;
    RFControlFactory controlFactory;
    const RFKeywordEntry* names[RF_NAMES_COUNT];
    int32_t nameCounts[RF_NAMES_COUNT];
};

Registry& registry()
{
    static Registry r{};
    return r;
}

}  // namespace

void rfRegisterClauseParser(int16_t clauseId, RFClauseParser parser)
{
    if (clauseId >= 0 && clauseId < RF_CLAUSE_COUNT)
        registry().parsers[clauseId] = parser;
}

RFClauseParser rfClauseParserOf(int16_t clauseId)
{
    if (clauseId < 0 || clauseId >= RF_CLAUSE_COUNT)
        return nullptr;
    return registry().parsers[clauseId];
}

void rfRegisterSyntaxWriter(RFSyntaxPiece piece, RFSyntaxWriter writer)
{
    registry().writers[piece] = writer;
}

RFSyntaxWriter rfSyntaxWriterOf(RFSyntaxPiece piece) { return registry().writers[piece]; }

void rfRegisterObjectBuilder(RFObjectStage stage, RFObjectBuilder builder)
{
    registry().builders[stage] = builder;
}

RFObjectBuilder rfObjectBuilderOf(RFObjectStage stage) { return registry().builders[stage]; }

void rfRegisterCompileStep(RFCompileStep step, RFCompileHook hook)
{
    for (RFCompileHook& slot : registry().steps[step]) {
        if (!slot || slot == hook) {
            slot = hook;
            return;
        }
    }
    std::abort();  // more classes on one step than the registry holds: a build fault
}

int rfRunCompileStep(RFCompileStep step, RFParseContext* ctx)
{
    for (RFCompileHook hook : registry().steps[step]) {
        if (!hook)
            break;
        if (int failed = hook(ctx))
            return failed;
    }
    return 0;
}

void rfRegisterColumnRequest(RFColumnRequest handler) { registry().columnRequest = handler; }

RFColumnRequest rfColumnRequest() { return registry().columnRequest; }

void rfRegisterTableVerb(RFTableVerb verb) { registry().tableVerb = verb; }

void rfRegisterDestroyObject(RFDestroyObject destroy) { registry().destroyObject = destroy; }

void rfRegisterDestroyColumn(RFDestroyColumn destroy) { registry().destroyColumn = destroy; }

RFTableVerb rfTableVerb() { return registry().tableVerb; }

RFDestroyObject rfDestroyObjectHandler() { return registry().destroyObject; }

RFDestroyColumn rfDestroyColumnHandler() { return registry().destroyColumn; }

void rfRegisterControlFactory(RFControlFactory factory) { registry().controlFactory = factory; }

RFObject* rfMakeControlObject(RFObjectRecord* record)
{
    RFControlFactory make = registry().controlFactory;
    return make && record ? make(record) : nullptr;
}

void rfRegisterAttributeNames(RFAttributeNames slot, const RFKeywordEntry* table, int32_t count)
{
    registry().names[slot] = table;
    registry().nameCounts[slot] = count;
}

const WCHAR* rfAttributeNamesPrefix(RFAttributeNames slot)
{
    static const WCHAR* const kPrefixes[RF_NAMES_COUNT] = {
        u"detail.",
        u"footer.",
        u"header.",
        u"summary.",
        u"table.",
        u"htmltable.",
        u"htmlgen.",
        u"export.xml.",
        u"import.xml.",
        u"export.xhtml.",
        u"export.pdf.",
        u"cssgen.",
        u"jsgen.",
        u"xhtmlgen.",
        u"xmlgen.",
        u"xsltgen.",
        u"tree.",
        u"tree.level.#.",
    };
    return kPrefixes[slot];
}

const RFKeywordEntry* rfAttributeNamesTable(RFAttributeNames slot, int32_t* count)
{
    *count = registry().nameCounts[slot];
    return registry().names[slot];
}

void rfRegisterReportStyle(int16_t processing, RFStyleFactory factory)
{
    if (processing >= 0 && processing < 10)
        registry().styles[processing] = factory;
}

RFStyleFactory rfReportStyleOf(int16_t processing)
{
    if (processing < 0 || processing >= 10)
        return nullptr;
    return registry().styles[processing];
}

void rfRegisterDefinitionClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Each definition class registers itself here.
        rfRegisterTableSection();
        rfRegisterDataClauses();
        rfRegisterBands();
        rfRegisterGroups();
        rfRegisterTree();
        rfRegisterPropertyBlocks();
        rfRegisterControlClasses();
        rfRegisterDefinitionBinding();
        rfRegisterReportStyles();
    });
}
