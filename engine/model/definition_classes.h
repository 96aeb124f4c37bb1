#pragma once
// The registration point of the definition classes.  The report frame (the
// source parser, the syntax writer, the report object and its Describe and
// Modify routing) knows the top-level clauses by keyword id; each definition
// class (table section, bands, groups, tree, inline data, property blocks,
// controls) plugs in its clause parser, the piece of the source it writes,
// the objects it makes for the report object, and its steps at the start and
// end of a compile.  The engine's composition root
// (engine/api/engine_registration.h) calls every class's registration
// function once; a class adds its call there.

#include <cstdint>
#include <vector>

#include "engine/base/clause_keywords.h"
#include "engine/base/keyword_table.h"
#include "engine/base/parse_context.h"

class RFObject;
class RFReportflow;
struct RFObjectRecord;
struct RFReportRecord;

// Reads a clause's attributes after "(" (the caller reads the closing ")").
// `level` is the bracketed header level (1 without brackets); 0 success, 1
// failure (the parser records the syntax error when none is recorded yet).
using RFClauseParser = int (*)(RFParseContext* ctx, int32_t level);
void rfRegisterClauseParser(int16_t clauseId, RFClauseParser parser);
RFClauseParser rfClauseParserOf(int16_t clauseId);

// Pieces of the written source that other classes write, in writer order.
enum RFSyntaxPiece : int {
    RF_WRITE_BANDS,  // header bands, summary, footer, detail
    RF_WRITE_TABLE,
    RF_WRITE_GROUPS,
    RF_WRITE_CONTROLS,  // band by band
    RF_WRITE_BLOCKS,    // property blocks
    RF_WRITE_TREE,
    RF_WRITE_PIECES,
};
using RFSyntaxWriter = void (*)(RFReportflow* report, RFParseContext* ctx);
void rfRegisterSyntaxWriter(RFSyntaxPiece piece, RFSyntaxWriter writer);
RFSyntaxWriter rfSyntaxWriterOf(RFSyntaxPiece piece);

// Stages of the report object's construction: each builder makes the objects
// of its records and hands them to the report object (SetPart,
// AddHeaderBand, AddGroup).
enum RFObjectStage : int {
    RF_BUILD_BANDS,
    RF_BUILD_GROUPS,
    RF_BUILD_TABLE,
    RF_BUILD_BLOCKS,
    RF_BUILD_TREE,
    RF_BUILD_NAMES,  // enters every named control (RFReportflow::AddObjectName)
    RF_BUILD_STAGES,
};
using RFObjectBuilder = void (*)(RFReportflow* report);
void rfRegisterObjectBuilder(RFObjectStage stage, RFObjectBuilder builder);
RFObjectBuilder rfObjectBuilderOf(RFObjectStage stage);

// Steps at the start of a compile (the band defaults) and when the
// definition is finished at the end of the input, in this order; each
// answers 0, or non-zero to fail the compile.
enum RFCompileStep : int {
    RF_STEP_DEFAULTS,          // at the start: the default band records
    RF_STEP_CROSSTAB,          // finishing: the crosstab definition
    RF_STEP_GROUPS,            // group numbers and the summed group header height
    RF_STEP_DEFERRED,          // deferred expressions of bands and columns
    RF_STEP_COMPUTED_COLUMNS,  // computed columns become computed fields
    RF_STEP_EMPTY_CELLS,       // retry of the cells that did not compile
    RF_STEP_COMPUTED_TYPES,    // column types of computed fields
    RF_STEP_BINDING,           // aggregates and dependencies
    RF_STEP_TABLE_TEXTS,       // the texts kept for the table record
    RF_STEP_COUNT,
};
using RFCompileHook = int (*)(RFParseContext* ctx);
void rfRegisterCompileStep(RFCompileStep step, RFCompileHook hook);
// Runs the hooks of a step in registration order; the first non-zero answer
// ends the step with it.
int rfRunCompileStep(RFCompileStep step, RFParseContext* ctx);

// Describe and Modify of a column named by `name` (or, for null, by its
// number) that has no control of its own: a temporary column object answers
// for it (`modify` false for Describe; for Modify the lexer stands after
// "=").  0 success, non-zero failure, -1 when there is no such column.
using RFColumnRequest = int16_t (*)(
    RFParseContext* ctx, const WCHAR* name, int16_t number, const WCHAR* attribute, bool modify);
void rfRegisterColumnRequest(RFColumnRequest handler);
RFColumnRequest rfColumnRequest();

// Modify verbs served by other classes: "table" (the table section's TABLE
// verb) and "destroy" of a named control (the control destroys its record
// and leaves its band).
// A control's clause parser also serves "create": in a Modify context it
// links the new record into its band, makes its object and enters its name
// (RFReportflow::AddObjectName).  Each answers 0 or a non-zero status.
using RFTableVerb = int16_t (*)(RFReportflow* report, RFParseContext* ctx);
using RFDestroyObject = int16_t (*)(
    RFReportflow* report, RFParseContext* ctx, struct RFNamedObject* named);
void rfRegisterTableVerb(RFTableVerb verb);
void rfRegisterDestroyObject(RFDestroyObject destroy);
RFTableVerb rfTableVerb();
RFDestroyObject rfDestroyObjectHandler();

// After the TABLE verb replaced the table section: every control compiles
// its attribute expressions again for the new columns and a column control
// takes the number of its column's successor (`successor`, by old column
// number; 0 for none); a column control left without a column and a
// computed field whose expression no longer compiles are destroyed.  The
// controls serve it.
using RFRebindControls = void (*)(
    RFReportflow* report, RFParseContext* ctx, const std::vector<int32_t>& successor);
void rfRegisterRebindControls(RFRebindControls rebind);
RFRebindControls rfRebindControlsHandler();

// The Modify entry point (engine/api), which the all-objects form runs as a
// request of its own for each named object.
using RFModifyEntry = WCHAR* (*)(RFReportflow* report, const WCHAR* request);
void rfRegisterModifyEntry(RFModifyEntry entry);
RFModifyEntry rfModifyEntry();

// The keyword tables whose listed names "reportflow.attributes" answers after
// the report's own, each under its prefix, in this order.
enum RFAttributeNames : int {
    RF_NAMES_DETAIL,        // "detail."
    RF_NAMES_FOOTER,        // "footer."
    RF_NAMES_HEADER,        // "header."
    RF_NAMES_SUMMARY,       // "summary."
    RF_NAMES_TABLE,         // "table."
    RF_NAMES_HTMLTABLE,     // "htmltable."
    RF_NAMES_HTMLGEN,       // "htmlgen."
    RF_NAMES_EXPORT_XML,    // "export.xml."
    RF_NAMES_IMPORT_XML,    // "import.xml."
    RF_NAMES_EXPORT_XHTML,  // "export.xhtml."
    RF_NAMES_EXPORT_PDF,    // "export.pdf."
    RF_NAMES_CSSGEN,        // "cssgen."
    RF_NAMES_JSGEN,         // "jsgen."
    RF_NAMES_XHTMLGEN,      // "xhtmlgen."
    RF_NAMES_XMLGEN,        // "xmlgen."
    RF_NAMES_XSLTGEN,       // "xsltgen."
    RF_NAMES_TREE,          // "tree."
    RF_NAMES_TREE_LEVEL,    // "tree.level.#."
    RF_NAMES_COUNT,
};
void rfRegisterAttributeNames(RFAttributeNames slot, const RFKeywordEntry* table, int32_t count);
// The prefix of a slot and its table (null when none is registered).
const WCHAR* rfAttributeNamesPrefix(RFAttributeNames slot);
const RFKeywordEntry* rfAttributeNamesTable(RFAttributeNames slot, int32_t* count);

// The class object of a control record, made by the controls' factory for
// the record's type code; null for an unknown code.  A band object makes one
// for each control record of its band.
using RFControlFactory = RFObject* (*)(RFObjectRecord* record);
void rfRegisterControlFactory(RFControlFactory factory);
RFControlFactory rfControlFactory();
RFObject* rfMakeControlObject(RFObjectRecord* record);

// A report object for a processing style other than the plain report (label,
// crosstab, rich text); the plain RFReportflow serves styles without one.
using RFStyleFactory = RFReportflow* (*)(RFReportRecord* record);
void rfRegisterReportStyle(int16_t processing, RFStyleFactory factory);
RFStyleFactory rfReportStyleOf(int16_t processing);

// Steps that free what a folder above the definition model keeps of a
// report's own (the table of open libraries); rfDestroyReport runs them, in
// registration order, before it destroys the report object.
using RFReportRelease = void (*)(RFReportRecord* record);
void rfRegisterReportRelease(RFReportRelease release);
void rfRunReportReleases(RFReportRecord* record);

// The program fills every registry in one explicit call to the composition
// root (`rfRegisterDefinitionClasses`, engine/api/engine_registration.h)
// before it uses the engine; the root notes here that it ran.  The report
// object, the source parser, the syntax writer and the image reader require
// it before they read the registries: a program that did not make the call
// stops there with a message that names it, instead of reading empty
// registries as neutral answers.
void rfNoteRegistration();
void rfRequireRegistration();
