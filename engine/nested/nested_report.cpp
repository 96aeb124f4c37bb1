/*
 * Lets one child report stand in for all rows of a parent's report control. CreateChild loads the
 * child once and fills an instance for each row asked for; activation then swaps an instance's
 * rows and page table into the child, and deactivation swaps them back. Activation makes nothing,
 * so CreateChild has to come first for a row. The child's link ties the parts together: it holds
 * the parent, control and row in use and a count of open activations. Recursion checks, depth,
 * root and stored names all come from walking these links upwards.
 */
#include "engine/nested/nested_report.h"

#include <cstring>
#include <string>

#include "engine/base/control_record.h"
#include "engine/base/messages.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/nested_report_gob.h"
#include "engine/data/row_append.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_sort.h"
#include "engine/data/table_rows.h"
#include "engine/files/report_file_loaders.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/grouping/group_breaks.h"
#include "engine/layout/nested_link.h"
#include "engine/layout/report_layout.h"
#include "engine/model/band.h"
#include "engine/model/report_object.h"
#include "engine/nested/nested_file_rows.h"
#include "engine/nested/nested_store.h"
#include "engine/window/report_window.h"
#include "platform/base/ascii_case.h"
#include "platform/ui/message_box.h"
#include "platform/window/window.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr uint32_t kMsgRecursion = 14107;
constexpr uint32_t kMsgLoadFailed = 14108;
constexpr uint32_t kMsgRichText = 14106;
constexpr uint32_t kMsgArguments = 14039;
constexpr uint32_t kMsgTitle = 14158;
// No chain of children goes deeper than this, whatever the names say.
constexpr int32_t kDeepestNesting = 32;
// The hidden popup window of a child: a nested window, and a data-only one
// under a parent without a window.
constexpr DWORD kChildWindowStyle = WS_POPUP | WS_BORDER;
constexpr DWORD kNestedWindowOption = 0x40;

// Null until one is installed; until then a child can come only from the top report's file.
RFNestedDefinitionLoader g_loader = nullptr;

std::u16string lower(const WCHAR* text)
{
    std::u16string out;
    for (const WCHAR* c = text; c && *c; ++c)
        out += vx::asciiLower(*c);
    return out;
}

// The name a report was made from: a child's "dataobject", else the entry
// it was loaded from; empty when neither is known.
std::u16string nameOf(const RFReportRecord* report)
{
    const RFNestedLink* link = rfNestedLinkOf(report);
    if ((report->stateB & RF_B_NESTED) && link && link->control)
        return lower(rfGobRecordAs<RFNestedReportRecord>(link->control)->dataObject);
    return lower(report->libraryObjectName);
}

RFReportRecord* parentOf(const RFReportRecord* report)
{
    const RFNestedLink* link = rfNestedLinkOf(report);
    return (report->stateB & RF_B_NESTED) && link ? link->parent : nullptr;
}

// Whether a child named `name` under `parent` would name the parent or a
// report above it.
bool recursive(RFReportRecord* parent, const WCHAR* name)
{
    const std::u16string wanted = lower(name);
    int32_t depth = 0;
    // The walk starts at the parent itself, so a report naming itself is caught on the first step.
    // A chain of 32 reports passes and the 33rd step is refused. An empty name matches no report
    // here and fails later as one that cannot be loaded.
    for (RFReportRecord* r = parent; r; r = parentOf(r)) {
        if (++depth > kDeepestNesting || (!wanted.empty() && nameOf(r) == wanted))
            return true;
    }
    return false;
}

// False when the top report shows no message boxes (a child's own switch
// is that of a report made ready without a window, which every child is).
bool showMessage(RFReportRecord* parent, uint32_t id, const WCHAR* name)
{
    if (rfNestedRoot(parent)->stateB & RF_B_NO_MESSAGE_BOXES)
        return false;
    std::u16string text = rfMessage(id);
    // Only the first "%s" is replaced, and a text without one is shown as it stands.
    if (size_t at = text.find(u"%s"); at != std::u16string::npos)
        text.replace(at, 2, name ? name : u"");
    const std::u16string title = parent->messageTitle && *parent->messageTitle
        ? std::u16string(parent->messageTitle)
        : rfMessage(kMsgTitle);
    MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_TASKMODAL | MB_ICONWARNING);
    return true;
}

// A message of the control's child, kept for a later call when it cannot be
// shown now: it is shown once.
void noteMessage(RFReportRecord* parent, RFNestedControl& entry, uint32_t id)
{
    const WCHAR* name = rfGobRecordAs<RFNestedReportRecord>(entry.control)->dataObject;
    entry.unshownMessage = showMessage(parent, id, name) ? 0 : id;
}

void failWith(RFReportRecord* parent, RFNestedControl& entry, uint16_t flag, uint32_t id)
{
    entry.flags |= flag;
    noteMessage(parent, entry, id);
}

// Looks up without creating. A non-null result also proves that the parent has a store, which
// callers rely on when they use the store without a test.
RFNestedControl* controlEntry(RFReportRecord* parent, const RFObjectRecord* control)
{
    RFNestedStore* store = rfNestedStoreOf(parent, false);
    return store ? store->FindControl(control) : nullptr;
}

// The definition of a child: stored in the top report's report file, else
// through the installed loader.
RFReportRecord* loadDefinition(RFReportRecord* parent, const WCHAR* name)
{
    // The definition saved in the file wins over the loader, so an opened report shows the
    // children it was saved with. A name missing from the file still goes to the loader.
    if (RFReportRecord* root = rfNestedRoot(parent); root && root->fileContext)
        if (RFReportRecord* stored = rfLoadFromRFRFile(root, name))
            return stored;
    return g_loader ? g_loader(parent, name) : nullptr;
}

// A child's declared retrieval arguments against the control's nest
// arguments: a count that differs gets its message (no argument is passed
// then).
void checkArguments(RFReportRecord* parent, RFReportRecord* child, RFNestedControl& entry)
{
    const auto* control = rfGobRecordAs<RFNestedReportRecord>(entry.control);
    const RFRetrieveArgList* declared = child->table ? child->table->arguments : nullptr;
    const int32_t given = control->arguments ? control->arguments->count : 0;
    const int32_t wanted = declared ? declared->count : 0;
    // With 2 given and 3 declared the message is noted; with 0 given and 3 declared it is not,
    // since a control that passes no arguments is accepted. The child is kept in both cases.
    if (given > 0 && given != wanted)
        noteMessage(parent, entry, kMsgArguments);
}

// Makes the child of a control: false with the entry's flags set and the
// message shown.
bool makeChild(RFReportRecord* parent, RFNestedControl& entry, int32_t row)
{
    auto* control = rfGobRecordAs<RFNestedReportRecord>(entry.control);
    const WCHAR* name = control->dataObject;
    // Tested before anything is loaded. The flag goes on the root's link, if it has one, where
    // CreateChild sees it from any level and stops making further children in the whole tree.
    if (recursive(parent, name)) {
        if (RFNestedLink* rootLink = rfNestedLinkOf(rfNestedRoot(parent)))
            rootLink->flags |= RF_LINK_RECURSION;
        failWith(parent, entry, RF_INSTANCE_LOAD_FAILED, kMsgRecursion);
        return false;
    }
    RFReportRecord* child = name && *name ? loadDefinition(parent, name) : nullptr;
    if (!child) {
        failWith(parent, entry, RF_INSTANCE_LOAD_FAILED, kMsgLoadFailed);
        return false;
    }
    // The child exists by now but has no link or window yet, so destroying the report is all the
    // cleanup needed before the failure is recorded.
    if (child->processing == RF_PROCESSING_RICH_TEXT) {
        rfDestroyReport(child);
        failWith(parent, entry, RF_INSTANCE_UNSUPPORTED, kMsgRichText);
        return false;
    }
    // Taken from the child's own memory context. When this fails, the entry is marked as failed
    // without a message.
    auto* link =
        static_cast<RFNestedLink*>(memAlloc(child->context, sizeof(RFNestedLink), nullptr));
    if (!link) {
        rfDestroyReport(child);
        entry.flags |= RF_INSTANCE_LOAD_FAILED;
        return false;
    }
    // Zeroing gives an activation count of 0, which CreateChild needs to see before it will fill
    // the first instance.
    std::memset(link, 0, sizeof(RFNestedLink));
    link->parent = parent;
    link->control = entry.control;
    link->top = rfNestedRoot(parent);
    link->parentRow = row;
    child->nestedLink = link;
    child->stateB |= RF_B_NESTED;
    // Only the print and preview bits are taken over, and they are added to the child's own state.
    // The link, flags and hosts are set before the window is created, so code that runs during
    // creation already sees a nested report.
    child->stateA |= parent->stateA & (RF_A_PRINT_PREVIEW | RF_A_PRINTING);
    // The child asks its parent's host (file names it resolves, functions
    // it calls) unless its definition came with a host of its own.
    if (!child->host)
        child->host = parent->host;
    if (!child->hostCallbackA)
        child->hostCallbackA = parent->hostCallbackA;
    if (!child->hostCallbackB)
        child->hostCallbackB = parent->hostCallbackB;
    const bool windowless = !parent->window;
    // A parent without a window gets a data-only child, so a report used for its data alone does
    // not gain a real window through its children.
    const DWORD style =
        kChildWindowStyle | kNestedWindowOption | (windowless ? RF_WS_DATA_ONLY : 0);
    rfCreateWindow(nullptr, nullptr, style, 0, 0, 0, 0, nullptr, nullptr, nullptr, child);
    if (!child->output) {
        // Made ready neither with a window nor without one: nothing can
        // lay it out.
        if (child->window && IsWindow(child->window))
            DestroyWindow(child->window);
        else
            rfDestroyReport(child);
        failWith(parent, entry, RF_INSTANCE_LOAD_FAILED, kMsgLoadFailed);
        return false;
    }
    checkArguments(parent, child, entry);
    // A child with report controls of its own gets its store now, ready for the next level.
    if (child->stateB & RF_B_HAS_NESTED)
        rfNestedStoreOf(child, true);
    // The rows the definition brought are every instance's start.
    if (RFDataBuffer* rows = child->table ? child->table->primary : nullptr) {
        // The row pointers move to ownRows and stay in use there as the source for each instance.
        // Detach then makes the buffer let go of them, so that filling an instance does not touch
        // the originals.
        for (int32_t i = 0; i < rows->Count(); ++i)
            entry.ownRows.push_back(rows->Row(i));
        rows->Detach();
    }
    int32_t number = 0;
    entry.band = rfBandKindOf(parent, entry.control->band, &number);
    entry.depth = rfNestedDepth(parent, 1);
    // Set last, because the other functions take a non-null child as one that is completely made.
    // The failure paths above leave it null.
    entry.child = child;
    return true;
}

// The instance's rows: those the top report's file keeps for the row, else
// copies of the rows the definition brought.
void fillInstance(
    RFReportRecord* parent, RFNestedControl& entry, RFNestedInstance* instance, int32_t row)
{
    RFReportRecord* child = entry.child;
    RFDataBuffer* rows = child->table ? child->table->primary : nullptr;
    if (!rows)
        return;
    // Starts from an empty buffer, which the file reader expects and which keeps the rows of the
    // instance filled before out of this one.
    rows->Attach(nullptr, 0, 0);
    const bool stored = rfNestedLoadRowsFromFile(parent, child, row);
    for (size_t i = 0; !stored && i < entry.ownRows.size(); ++i) {
        // A negative index means that no row could be added; the rows copied so far are kept.
        const int32_t at = tblAppendRowWithInitialValues(child, RF_BUFFER_PRIMARY);
        if (at < 0)
            break;
        // Rows() is asked again in each pass, since appending a row can move the array.
        tblCopyRowValues(
            child, rows->Rows(), at, child, entry.ownRows.data(), static_cast<int32_t>(i));
        // The status call counts rows from 1, so the row at index 0 is row 1. The copies start out
        // as not modified.
        rows->SetRowStatus(at + 1, RF_STATUS_NOT_MODIFIED);
    }
    // Tells rows copied from the definition from rows read out of the file. It stays clear when
    // there was nothing to copy.
    if (!stored && !entry.ownRows.empty())
        instance->flags |= RF_INSTANCE_OWN_ROWS;
    // The child's own sort order, then its totals and group breaks.
    tblSort(child);
    rfAggrRefreshAll(child);
    // Breaks lie where neighbouring rows differ, so they can be built only once the sort has
    // settled the order.
    if (child->groups)
        rfGroupsRebuild(child);
    // Read after the loading and sorting, when the array, count and capacity are final. The
    // instance holds the rows from here on, and Detach keeps the buffer from holding them as well.
    instance->rows = rows->Rows();
    instance->rowCount = rows->Count();
    instance->capacity = rows->Capacity();
    rows->Detach();
}

}  // namespace

void rfSetNestedDefinitionLoader(RFNestedDefinitionLoader loader) { g_loader = loader; }

// A handle that does not own its child leaves it active; whoever uses such a handle has to call
// Close.
RFNestedReport::~RFNestedReport()
{
    if (owns_)
        Close();
}

// An owning handle lets go of its child before the new one is tried, so after a failed open it
// holds nothing. A handle that does not own keeps the earlier child on failure, and on success
// forgets it without deactivating it.
RFReportRecord* RFNestedReport::Open(RFReportRecord* parent, RFObjectRecord* control, int32_t row)
{
    if (owns_)
        Close();
    RFReportRecord* child = rfNestedActivate(parent, control, row);
    if (child) {
        parent_ = parent;
        child_ = child;
    }
    return child;
}

// Clearing the pointers makes a second call do nothing, so an explicit Close followed by the
// destructor lowers the activation count once.
void RFNestedReport::Close()
{
    if (child_)
        rfNestedDeactivate(child_);
    child_ = nullptr;
    parent_ = nullptr;
}

// Works in the order store, entry, instance, child, rows, and stops at the first step that fails.
// Calling it again for a row whose rows are present changes nothing unless the control names
// another child.
bool RFNestedReport::CreateChild(RFReportRecord* parent, RFObjectRecord* control, int32_t row)
{
    if (!parent || !control || control->type != RF_GOB_REPORT || row < 0 ||
        row >= rfRowCount(parent))
        return false;
    RFNestedStore* store = rfNestedStoreOf(parent, true);
    if (!store)
        return false;
    RFNestedControl& entry = store->ControlOf(control);
    // A Modify that names another child replaces the one made before.
    const std::u16string name = lower(rfGobRecordAs<RFNestedReportRecord>(control)->dataObject);
    // Names are compared in lower case, so a change of case alone keeps the child. An entry that
    // failed is reset as well, which gives the new name its own attempt. A child in use cannot be
    // replaced: the call fails and the old name stays.
    if ((entry.child || entry.flags) && entry.name != name) {
        if (entry.child && rfNestedLinkOf(entry.child)->activations > 0)
            return false;
        store->Reset(entry);
    }
    entry.name = name;
    // Comes before the failure test, because a message held back earlier mostly belongs to an
    // entry that failed and would otherwise never be tried again.
    if (entry.unshownMessage)
        noteMessage(parent, entry, entry.unshownMessage);
    if (entry.flags & RF_INSTANCE_FAILED)
        return false;
    // After a recursion anywhere in the tree no new child is made, but controls that already have
    // one still get instances.
    if (const RFNestedLink* rootLink = rfNestedLinkOf(rfNestedRoot(parent));
        !entry.child && rootLink && (rootLink->flags & RF_LINK_RECURSION))
        return false;
    RFNestedInstance* instance = store->InstanceOf(entry, row, true);
    if (!instance)
        return false;
    // A null rows pointer means that the instance was not filled yet, so an existing child alone
    // is not enough to return here.
    if (entry.child && instance->rows)
        return true;
    // Making and filling the child run with the parent set to this row, so that what is evaluated
    // against the parent meanwhile uses the right row. The old row is put back whether or not it
    // worked.
    const int32_t savedRow = parent->evaluationRow;
    parent->evaluationRow = row;
    const bool made = entry.child || makeChild(parent, entry, row);
    // While the child is active its buffer holds the rows of the open instance, and filling would
    // replace them. The new instance is then left without rows, and a later call fills it.
    if (made && rfNestedLinkOf(entry.child)->activations == 0)
        fillInstance(parent, entry, instance, row);
    parent->evaluationRow = savedRow;
    return made;
}

RFReportRecord* rfNestedActivate(RFReportRecord* parent, RFObjectRecord* control, int32_t row)
{
    if (!parent || row < 0)
        return nullptr;
    RFNestedControl* entry = controlEntry(parent, control);
    RFNestedStore* store = rfNestedStoreOf(parent, false);
    RFNestedInstance* instance = entry ? store->InstanceOf(*entry, row, false) : nullptr;
    if (!instance || !entry->child)
        return nullptr;
    RFReportRecord* child = entry->child;
    RFNestedLink* link = rfNestedLinkOf(child);
    // A second open of the same row only raises the count and sees the data already swapped in.
    // Another row gets null, since swapping would pull the data from under the holder of the
    // first.
    if (link->activations > 0) {
        if (link->parentRow != row)
            return nullptr;
        ++link->activations;
        return child;
    }
    RFDataBuffer* rows = child->table ? child->table->primary : nullptr;
    if (rows)
        rows->Attach(instance->rows, instance->rowCount, instance->capacity);
    // The page table travels with the rows: without this the child would show these rows with the
    // layout of another row.
    if (RFOutputState* output = child->output) {
        output->pages = instance->pages;
        output->pageCapacity = instance->pageCapacity;
        output->lastPageEntry = instance->lastPage;
    }
    // The row alone cannot tell a first activation, because makeChild already put the row into the
    // link: a child made for row 0 and opened for row 0 has equal rows. The entry's last instance
    // tells the two apart.
    const bool other = link->parentRow != row || entry->last != instance;
    entry->last = instance;
    // Deactivation finds the instance to write back to through these three fields, so they must
    // not change while the count is above 0.
    link->parentRow = row;
    link->control = control;
    link->parent = parent;
    link->activations = 1;
    // The for-all values belong to the rows swapped in.
    if (other) {
        // Counts the swap as a change of the child's data.
        ++child->dataChanges;
        rfAggrRefreshAll(child);
        // The group totals along the breaks these rows carry.
        if (child->groups)
            rfAggrRecalcGroups(child);
    }
    return child;
}

void rfNestedDeactivate(RFReportRecord* child)
{
    RFNestedLink* link = rfNestedLinkOf(child);
    if (!link || link->activations <= 0)
        return;
    // With two opens of one row the first close takes the count from 2 to 1 and returns; the
    // second reaches 0 and swaps the data out.
    if (--link->activations > 0)
        return;
    // Looked up again through the link and may be null when the instance is gone. The child is
    // emptied all the same, but nothing is stored.
    RFNestedInstance* instance =
        rfNestedInstanceForRow(link->parent, link->control, link->parentRow);
    RFDataBuffer* rows = child->table ? child->table->primary : nullptr;
    if (instance && rows) {
        // Rows the child gained or lost while active stay with the row.
        instance->rows = rows->Rows();
        instance->rowCount = rows->Count();
        instance->capacity = rows->Capacity();
    }
    if (rows)
        rows->Detach();
    if (RFOutputState* output = child->output) {
        if (instance) {
            instance->pages = output->pages;
            instance->pageCapacity = output->pageCapacity;
            instance->lastPage = output->lastPageEntry;
        }
        // The page table belongs to the instance again, so the child must not keep a pointer to
        // it.
        output->pages = nullptr;
        output->pageCapacity = 0;
    }
}

// A pure lookup that makes neither store nor instance; a negative row gives null before the store
// is asked.
RFNestedInstance* rfNestedInstanceForRow(
    RFReportRecord* parent, RFObjectRecord* control, int32_t row)
{
    RFNestedControl* entry = row < 0 ? nullptr : controlEntry(parent, control);
    return entry ? rfNestedStoreOf(parent, false)->InstanceOf(*entry, row, false) : nullptr;
}

void rfNestedInheritMetrics(const RFReportRecord* parent, RFReportRecord* child)
{
    constexpr uint32_t kOutputModes = RF_A_PRINT_PREVIEW | RF_A_PRINTING;
    // The child's two output bits are replaced by the parent's and its other bits stay. A bit the
    // parent lacks is cleared in the child.
    const uint32_t modes = (child->stateA & ~kOutputModes) | (parent->stateA & kOutputModes);
    // Compared before the assignments below, which would make every pair equal. Unchanged values
    // leave the child's caches valid.
    bool changed = modes != child->stateA || child->zoom != parent->zoom ||
        child->previewZoom != parent->previewZoom || child->logPixelsX != parent->logPixelsX ||
        child->logPixelsY != parent->logPixelsY;
    child->stateA = modes;
    child->logPixelsX = parent->logPixelsX;
    child->logPixelsY = parent->logPixelsY;
    child->zoom = parent->zoom;
    child->previewZoom = parent->previewZoom;
    // The printer resolutions live in the output state, so they are passed on only when both
    // reports have one.
    if (parent->output && child->output) {
        changed = changed || child->output->printerDpiX != parent->output->printerDpiX ||
            child->output->printerDpiY != parent->output->printerDpiY;
        child->output->printerDpiX = parent->output->printerDpiX;
        child->output->printerDpiY = parent->output->printerDpiY;
    }
    if (changed)
        rfInvalidateAttributeCaches(child);
}

RFReportRecord* rfNestedRoot(RFReportRecord* report)
{
    RFReportRecord* r = report;
    // The bound ends the walk even if the links formed a ring. A null report gives null.
    for (int32_t depth = 0; r && depth <= kDeepestNesting; ++depth) {
        RFReportRecord* up = parentOf(r);
        if (!up)
            return r;
        r = up;
    }
    return r;
}

// A child of the top report gets depth 1 from makeChild, which passes the parent and a start of 1;
// a child one level below gets 2. Counting stops at 32.
int32_t rfNestedDepth(const RFReportRecord* report, int32_t start)
{
    int32_t depth = start;
    for (const RFReportRecord* r = report ? parentOf(report) : nullptr;
         r && depth < kDeepestNesting; r = parentOf(r))
        ++depth;
    return depth;
}

namespace {

// Joins one piece per level, starting at the report and ending below the top report, which adds
// none. With parentRow 3 under parentRow 0 the row names grow from "4" to "4_1". `so_far` is
// returned only when there is no level at all; otherwise the first piece replaces it.
template <typename Part>
std::u16string pathOf(const RFReportRecord* report, const std::u16string& so_far, Part part)
{
    std::u16string text = so_far;
    bool first = true;
    for (const RFReportRecord* r = report; r && parentOf(r); r = parentOf(r)) {
        const std::u16string piece = part(rfNestedLinkOf(r));
        text = first ? piece : text + u"_" + piece;
        first = false;
    }
    return text;
}

// Decimal digits are ASCII, so widening them one by one gives correct UTF-16.
std::u16string number(uint32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string rfNestedQualifiedName(const RFReportRecord* report, const std::u16string& so_far)
{
    return pathOf(report, so_far, [](const RFNestedLink* link) {
        return number(static_cast<uint32_t>(link->parentRow) + 1);
    });
}

std::u16string rfNestedControlPath(const RFReportRecord* report, const std::u16string& so_far)
{
    return pathOf(report, so_far, [](const RFNestedLink* link) {
        // A link without a control still gives a piece, "0", so the number of levels in the path
        // stays right.
        return number(
            link->control ? rfGobRecordAs<RFNestedReportRecord>(link->control)->sequence : 0);
    });
}

// Copies the rows out while the child stays active, so the instance is current before the last
// close. Clearing laidOut makes the next paint lay the row out again.
int32_t rfNestedStoreData(RFReportRecord* child)
{
    RFNestedLink* link = rfNestedLinkOf(child);
    if (!link || !link->parent || link->activations <= 0)
        return 0;
    RFNestedInstance* instance =
        rfNestedInstanceForRow(link->parent, link->control, link->parentRow);
    RFDataBuffer* rows = child->table ? child->table->primary : nullptr;
    if (!instance || !rows)
        return 0;
    instance->rows = rows->Rows();
    instance->rowCount = rows->Count();
    instance->capacity = rows->Capacity();
    instance->laidOut = false;
    return 1;
}
