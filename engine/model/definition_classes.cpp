/*
 * Keeps one process-wide registry of function pointers and keyword tables, so that the report
 * frame can reach the definition classes without calling them by name. Registration functions fill
 * slots and the matching lookups hand back what a slot holds, null when it was never filled. Most
 * slots hold one entry, which a later registration replaces; compile steps and report releases are
 * short lists run in order. Registration comes first, then rfNoteRegistration, and
 * rfRequireRegistration stops a program that skipped this.
 */
#include "engine/model/definition_classes.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<bool> g_registered{false};

// Null marks a free slot throughout. The lists are filled from the front without gaps, which is
// why the run loops may stop at the first null.
struct Registry {
    RFClauseParser parsers[RF_CLAUSE_COUNT];
    RFSyntaxWriter writers[RF_WRITE_PIECES];
    RFObjectBuilder builders[RF_BUILD_STAGES];
    // A step may be served by several classes (the table's computed columns
    // and the computed field controls both settle types); they run in the
    // order they registered.
    RFCompileHook steps[RF_STEP_COUNT][4];
    RFColumnRequest columnRequest;
    // Indexed by processing style, 0 to 9. The bound 10 is repeated in rfRegisterReportStyle and
    // rfReportStyleOf, so the three change together.
    RFStyleFactory styles[10];
    RFTableVerb tableVerb;
    RFDestroyObject destroyObject;
    RFControlFactory controlFactory;
    RFRebindControls rebindControls;
    RFModifyEntry modifyEntry;
    RFReportRelease releases[8];
    const RFKeywordEntry* names[RF_NAMES_COUNT];
    int32_t nameCounts[RF_NAMES_COUNT];
};

Registry& registry()
{
    // Built on first use, so a registration made during static initialization still finds it
    // ready; the empty braces null every slot.
    static Registry r{};
    return r;
}

}  // namespace

void rfRegisterClauseParser(int16_t clauseId, RFClauseParser parser)
{
    // An id out of range is dropped silently, and the lookup answers null for it.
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
    // Takes the first free slot or the one already holding this hook, so registering twice neither
    // duplicates nor moves it. With A and B held, A again rewrites slot 0 and C goes to slot 2; a
    // fifth distinct hook reaches the abort.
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
        // The hook's own non-zero value is passed on and later hooks do not run. A step with no
        // hooks counts as success.
        if (int failed = hook(ctx))
            return failed;
    }
    return 0;
}

void rfRegisterColumnRequest(RFColumnRequest handler) { registry().columnRequest = handler; }

RFColumnRequest rfColumnRequest() { return registry().columnRequest; }

void rfRegisterTableVerb(RFTableVerb verb) { registry().tableVerb = verb; }

void rfRegisterDestroyObject(RFDestroyObject destroy) { registry().destroyObject = destroy; }

RFTableVerb rfTableVerb() { return registry().tableVerb; }

RFDestroyObject rfDestroyObjectHandler() { return registry().destroyObject; }

void rfRegisterRebindControls(RFRebindControls rebind) { registry().rebindControls = rebind; }

RFRebindControls rfRebindControlsHandler() { return registry().rebindControls; }

void rfRegisterModifyEntry(RFModifyEntry entry) { registry().modifyEntry = entry; }

RFModifyEntry rfModifyEntry() { return registry().modifyEntry; }

void rfRegisterControlFactory(RFControlFactory factory) { registry().controlFactory = factory; }

RFControlFactory rfControlFactory() { return registry().controlFactory; }

RFObject* rfMakeControlObject(RFObjectRecord* record)
{
    RFControlFactory make = registry().controlFactory;
    return make && record ? make(record) : nullptr;
}

void rfRegisterAttributeNames(RFAttributeNames slot, const RFKeywordEntry* table, int32_t count)
{
    // Only the pointer is kept, so the table must outlive every lookup.
    registry().names[slot] = table;
    registry().nameCounts[slot] = count;
}

const WCHAR* rfAttributeNamesPrefix(RFAttributeNames slot)
{
    // Matched to RFAttributeNames by position alone: a new enumerator needs its string at the same
    // place.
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
    // An unfilled slot gives null with a count of 0, so a loop over the count does nothing.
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

void rfRegisterReportRelease(RFReportRelease release)
{
    for (RFReportRelease& slot : registry().releases) {
        if (!slot || slot == release) {
            slot = release;
            return;
        }
    }
    std::abort();  // more release steps than the registry holds: a build fault
}

void rfRunReportReleases(RFReportRecord* record)
{
    for (RFReportRelease release : registry().releases) {
        if (!release)
            break;
        release(record);
    }
}

// The release store pairs with the acquire load in rfRequireRegistration: a thread that sees the
// flag set also sees the slots filled before it.
void rfNoteRegistration() { g_registered.store(true, std::memory_order_release); }

void rfRequireRegistration()
{
    if (g_registered.load(std::memory_order_acquire))
        return;
    std::fputs("reportflow engine: called before the program registered the engine "
               "(rfRegisterDefinitionClasses)\n",
        stderr);
    std::abort();
}
