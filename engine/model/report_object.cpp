/*
 * Keeps the objects behind a report record: the parts, bands and groups it owns, the hash table
 * from control names to control objects, and the calls that go out to the host or to other layers.
 * The constructor runs the builders of the stages before the name stage, while ResetRuntime enters
 * the names and rebuilds the code tables and other run-time state after a compile or a load.
 * Lookups of controls go through the name table first and through the bands for controls it cannot
 * answer for. Import, save-as, reselect, column focus and similar work is reached through function
 * pointers that other layers install, and a call whose pointer is still null answers a fixed code
 * or does nothing. rfDestroyReport takes a report down, with its memory context going last.
 */
#include "engine/model/report_object.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/control_record.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_port.h"
#include "engine/base/report_window_link.h"
#include "engine/base/table_record.h"
#include "engine/data/data_sharing.h"
#include "engine/data/focus_cell.h"
#include "engine/data/value_list.h"
#include "engine/model/band.h"
#include "engine/model/blocks/list_blocks.h"
#include "engine/model/group.h"
#include "engine/model/sparse_list.h"
#include "engine/model/table_section.h"
#include "engine/model/tree.h"
#include "platform/base/wide_string.h"
#include "runtime/memory/mem_context.h"

namespace {

// The table reads its key from the entry, and the entry points at the control's own name text
// instead of copying it. That text must therefore stay in place and unchanged while the entry is
// in the table.
void* namedKey(void* data, void*) { return static_cast<RFNamedObject*>(data)->name; }

// Picks the bucket count: the object count plus a fifth, at least 53, made odd and then raised to
// the next prime. For 100 objects this gives 120, then 121; 121 is 11 times 11, 123 divides by 3
// and 125 by 5, so the answer is 127.
uint32_t bucketsFor(int32_t count)
{
    // A negative count is treated as zero, since the cast to unsigned would otherwise turn it into
    // a huge table.
    uint32_t n = static_cast<uint32_t>(count > 0 ? count : 0);
    n += n / 5;
    // An odd bucket count with no small factor spreads the names well.
    n = n < 53 ? 53 : n | 1;
    for (;; n += 2) {
        bool prime = true;
        // Odd divisors are enough because n is odd here and grows by 2.
        for (uint32_t d = 3; d * d <= n; d += 2) {
            if (n % d == 0) {
                prime = false;
                break;
            }
        }
        if (prime)
            return n;
    }
}

}  // namespace

// The object keeps a plain pointer to the record and does not own it.
RFReportflow::RFReportflow(RFReportRecord* record) : RFReportServices(this), record_(record)
{
    // Registration comes before the lookup of the builders, so that those it installs are found.
    rfRequireRegistration();
    // The name stage is left out on purpose: RebuildNameTables runs it, once the objects of the
    // earlier stages exist.
    for (int stage = RF_BUILD_BANDS; stage < RF_BUILD_NAMES; ++stage) {
        if (RFObjectBuilder build = rfObjectBuilderOf(static_cast<RFObjectStage>(stage)))
            build(this);
    }
}

RFReportflow::~RFReportflow()
{
    headers_.clear();
    for (RFOwner<RFObject>& part : parts_)
        part.reset();
    background_.reset();
    foreground_.reset();
    groups_.clear();
    DestroyServices();
    // Freeing an entry does not follow its object pointer, so the table can go after the objects
    // it names.
    FreeNameTables();
    // The record's pointer is cleared only when it still names this object; another object put in
    // its place is left alone.
    if (record_ && record_->object == this)
        record_->object = nullptr;
}

void RFReportflow::SetPart(int16_t clauseId, RFObject* part)
{
    // Ownership is taken before the id is checked, so a part given with an id out of range is
    // deleted here and the caller must not use it again.
    RFOwner<RFObject> owned(part);
    if (clauseId < 0 || clauseId >= RF_CLAUSE_COUNT)
        return;
    // Setting the part already held must give up the second owner; otherwise the part would be
    // deleted while parts_ still points at it.
    if (parts_[clauseId].get() == part)
        owned.release();  // already held
    else
        parts_[clauseId] = std::move(owned);
}

RFObject* RFReportflow::Part(int16_t clauseId) const
{
    if (clauseId < 0 || clauseId >= RF_CLAUSE_COUNT)
        return nullptr;
    return parts_[clauseId].get();
}

void RFReportflow::SetBackgroundBand(RFObject* band)
{
    // The band already held is skipped, so that setting it again does not delete it. Null drops
    // the present band.
    if (background_.get() != band)
        background_.reset(band);
}

void RFReportflow::SetForegroundBand(RFObject* band)
{
    if (foreground_.get() != band)
        foreground_.reset(band);
}

void RFReportflow::AddHeaderBand(RFObject* band)
{
    // Null bands are not stored, which keeps the numbers from 1 to HeaderBandCount free of gaps.
    if (band)
        headers_.emplace_back(band);
}

RFObject* RFReportflow::HeaderBandByNumber(int32_t n) const
{
    // Numbers start at 1 and the vector at 0: with three bands, 1 answers headers_[0], while 0 and
    // 4 answer null.
    return n >= 1 && n <= HeaderBandCount() ? headers_[n - 1].get() : nullptr;
}

void RFReportflow::AppendGroup(RFObject* group)
{
    // FindGroup casts each stored object to RFGroup without a check, so nothing else may be
    // appended here.
    if (group)
        groups_.emplace_back(group);
}

RFObject* RFReportflow::GroupByNumber(int32_t n) const
{
    return n >= 1 && n <= GroupCount() ? groups_[n - 1].get() : nullptr;
}

// A block of name entries, small enough to come from the heap's recycled
// blocks rather than fresh pages.
struct NameBlock {
    static constexpr int32_t kEntries = 160;
    NameBlock* next;
    // Entries are handed out from the front, so entries[used - 1] is the last one taken.
    int32_t used;
    RFNamedObject entries[kEntries];
};

void RFReportflow::FreeNameTables()
{
    if (!names_)
        return;
    // The entries go while the blocks are still listed, because FreeEntry tells the two kinds of
    // entry apart by the blocks' addresses. Without the blocks it would pass an entry inside one
    // to memFree.
    for (void* entry = shHashFirst(names_); entry; entry = shHashNext(names_))
        FreeEntry(static_cast<RFNamedObject*>(entry));
    while (NameBlock* block = nameBlocks_) {
        nameBlocks_ = block->next;
        memFree(names_->context, block);
    }
    // The table goes after the blocks, since their memory context is read from it.
    shHashFree(names_);
    names_ = nullptr;
    if (record_)
        record_->nameTable = nullptr;
}

// The names a rebuild has entered, in an open-addressed table of their
// texts kept at most half full.  Short names that differ in a digit or two
// share few hash values of the name table, so checking each new name there
// would walk long bucket lists; this table answers instead, and the name
// table appends without looking.
struct FreshNames {
public:
    // The slot count is a power of two, which the mask in find relies on. For 100 expected names,
    // 200 is rounded up to 256.
    explicit FreshNames(size_t expected)
        : slots_(std::bit_ceil(std::max<size_t>(2 * expected, 16)), nullptr)
    {
    }

    // The slot of a name: holding it when entered, else empty (the table
    // grows first, so that entering the name there keeps it half empty).
    const WCHAR** slotOf(const WCHAR* name)
    {
        // With 16 slots, the eighth name still fits (2 * 8 = 16), and the ninth (18) doubles the
        // table to 32. The slots left empty are also what ends the probing in find.
        if (2 * (count_ + 1) > slots_.size())
            grow();
        return find(slots_, name);
    }
    // The slot must come from the latest slotOf call, as a later call may grow the table and leave
    // the pointer dangling. Only the pointer to the name is kept, so the text must outlive this
    // table.
    void enter(const WCHAR** slot, const WCHAR* name)
    {
        *slot = name;
        ++count_;
    }

private:
    static const WCHAR** find(std::vector<const WCHAR*>& slots, const WCHAR* name)
    {
        // FNV-1a over the units, probing the following slots.
        uint64_t h = 14695981039346656037u;
        for (const WCHAR* c = name; *c; ++c)
            h = (h ^ *c) * 1099511628211u;
        const size_t mask = slots.size() - 1;
        // Ends at the name or at the first empty slot, wrapping from the last slot to the first.
        // Names are not removed, so an empty slot proves that the name was not entered.
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            if (!slots[i] || std::u16string_view(slots[i]) == name)
                return &slots[i];
        }
    }
    void grow()
    {
        // Each name is placed again, because its slot depends on the mask and the mask changes
        // with the size.
        std::vector<const WCHAR*> grown(2 * slots_.size(), nullptr);
        for (const WCHAR* name : slots_) {
            if (name)
                *find(grown, name) = name;
        }
        slots_.swap(grown);
    }

    std::vector<const WCHAR*> slots_;
    size_t count_ = 0;
};

// Makes the table anew and lets the name stage's builder fill it. While fresh_ is set,
// AddObjectName takes entries from blocks and checks duplicates in FreshNames; afterwards each
// name gets its own allocation and the table checks for itself.
void RFReportflow::RebuildNameTables()
{
    FreeNameTables();
    names_ =
        shHashCreate(bucketsFor(record_->objectCount), namedKey, 0, 0, record_->context, nullptr);
    record_->nameTable = names_;
    if (!names_)
        return;
    FreshNames fresh(static_cast<size_t>(std::max(record_->objectCount, 0)));
    fresh_ = &fresh;
    if (RFObjectBuilder enter = rfObjectBuilderOf(RF_BUILD_NAMES))
        enter(this);
    // The set is a local of this function, so the pointer must not outlast it.
    fresh_ = nullptr;
    // From now on the table itself keeps each name once.
    names_->unique = 1;
}

// Enters a name for a control, the first control with a name keeping it. A duplicate counts as
// success: after "Amount", a second control named "AMOUNT" also becomes "amount", its entry is
// given back and the answer is true.
bool RFReportflow::AddObjectName(WCHAR* name, RFObjectRecord* record, RFObject* object)
{
    if (!name || !*name)
        return true;
    // A name can arrive before any rebuild, or after one that could not create its table. This
    // table checks for duplicates from the start, as no FreshNames is at work.
    if (!names_) {
        names_ = shHashCreate(
            bucketsFor(record_->objectCount), namedKey, 1, 0, record_->context, nullptr);
        record_->nameTable = names_;
        if (!names_)
            return false;
    }
    // Lower-casing comes before both the duplicate check and the insertion, so names that differ
    // only in case count as the same.
    CharLowerW(name);
    auto* entry = fresh_
        ? TakeEntry()
        : static_cast<RFNamedObject*>(memAlloc(record_->context, sizeof(RFNamedObject), nullptr));
    if (!entry)
        return false;
    *entry = RFNamedObject{name, record, object};
    // The table holds names once: a name it holds already keeps its first
    // object, found by the same lookup that inserts (or, while the table is
    // rebuilt, by the names entered so far).
    int inserted = 2;
    if (!fresh_) {
        inserted = shHashInsert(names_, entry);
    } else if (const WCHAR** slot = fresh_->slotOf(name); !*slot) {
        inserted = shHashInsert(names_, entry);
        if (inserted == 1)
            fresh_->enter(slot, name);
    }
    // Anything but 1 means the table did not take the entry: 2 stands for a name already held, 0
    // for a failed insertion. Only 0 makes the method answer false.
    if (inserted != 1)
        FreeEntry(entry);
    return inserted != 0;
}

RFNamedObject* RFReportflow::FindNamed(const WCHAR* name) const
{
    if (!names_ || !name)
        return nullptr;
    // The text is passed on as given, without the lower-casing that AddObjectName applies to the
    // names it enters.
    return static_cast<RFNamedObject*>(shHashFind(names_, name));
}

void RFReportflow::RemoveName(const WCHAR* name)
{
    if (!names_ || !name || !shHashFind(names_, name))
        return;
    // shHashRemoveCurrent is given no name and works on what the shHashFind just above found, so
    // no other call on this table may come between the two.
    FreeEntry(static_cast<RFNamedObject*>(shHashRemoveCurrent(names_)));
}

// Only the first block in the list has room. When its 160 entries are used, a new block goes in
// front, so the 161st entry is entries[0] of a second block.
RFNamedObject* RFReportflow::TakeEntry()
{
    if (!nameBlocks_ || nameBlocks_->used == NameBlock::kEntries) {
        auto* block =
            static_cast<NameBlock*>(memAlloc(names_->context, sizeof(NameBlock), nullptr));
        if (!block)
            return nullptr;
        block->next = nameBlocks_;
        block->used = 0;
        nameBlocks_ = block;
    }
    return &nameBlocks_->entries[nameBlocks_->used++];
}

NameBlock* RFReportflow::BlockOf(const RFNamedObject* entry) const
{
    // std::less orders pointers into unrelated allocations, which the plain comparison operators
    // do not guarantee. An entry in no block was allocated on its own.
    for (NameBlock* block = nameBlocks_; block; block = block->next) {
        if (!std::less<>()(entry, block->entries) &&
            std::less<>()(entry, block->entries + NameBlock::kEntries))
            return block;
    }
    return nullptr;
}

// An entry made on its own is freed; one of a block stays until the blocks
// go, and the last one taken is taken again by the next name.
void RFReportflow::FreeEntry(RFNamedObject* entry)
{
    NameBlock* block = BlockOf(entry);
    if (!block)
        memFree(names_->context, entry);
    else if (block == nameBlocks_ && entry == &block->entries[block->used - 1])
        --block->used;
}

RFObject* RFReportflow::FindBand(RFBandRecord* band)
{
    int32_t number = 0;
    // A record that is none of this report's bands stops here.
    if (!band || rfBandKindOf(record_, band, &number) == RF_BAND_NONE)
        return nullptr;
    if ((band == record_->background && !background_) ||
        (band == record_->foreground && !foreground_))
        return nullptr;  // no object is made here
    return rfBandObjectOf(this, band);
}

RFObject* RFReportflow::FindGroup(const RFGroupRecord* group) const
{
    for (const RFOwner<RFObject>& object : groups_) {
        if (group && static_cast<RFGroup*>(object.get())->Record() == group)
            return object.get();
    }
    return nullptr;
}

// Finds the object of a control record by name where possible, else through its band. Since the
// table keeps only the first control of a name, the record is compared too: a second control with
// that name gets null, not the first one's object.
RFObject* RFReportflow::FindGob(RFObjectRecord* record)
{
    if (!record)
        return nullptr;
    // A label copy shares its original's name: it is found in its band.
    if (record->name && !(record->flags & RF_GOB_LABEL_COPY)) {
        RFNamedObject* named = FindNamed(record->name);
        return named && named->record == record ? named->object : nullptr;
    }
    auto* band = static_cast<RFBand*>(FindBand(record->band));
    return band ? band->GobOf(record) : nullptr;
}

namespace {

// The record whose callbacks serve the report: its own, else the source
// report's of a crosstab.
void* hostCallback(const RFReportRecord* r, void* RFReportRecord::*field)
{
    // The report's own callback wins. The fallback goes one step only: the source report's field
    // is read directly, without looking for a source of its own.
    if (r->*field)
        return r->*field;
    const RFReportRecord* source =
        r->processing == RF_PROCESSING_CROSSTAB ? r->crosstabSource : nullptr;
    return source ? source->*field : nullptr;
}

}  // namespace

RFHostCallbackA RFReportflow::HostCallbackA() const
{
    return reinterpret_cast<RFHostCallbackA>(hostCallback(record_, &RFReportRecord::hostCallbackA));
}

RFHostCallbackB RFReportflow::HostCallbackB() const
{
    return reinterpret_cast<RFHostCallbackB>(hostCallback(record_, &RFReportRecord::hostCallbackB));
}

int32_t RFReportflow::CallHostA(
    void* p, WCHAR* buffer, int32_t length, intptr_t b, intptr_t c) const
{
    // The buffer is cleared before the callback is looked up, so it reads as an empty string even
    // when there is no callback. The length counts characters, hence the multiplication.
    if (buffer && length > 0)
        std::memset(buffer, 0, static_cast<size_t>(length) * sizeof(WCHAR));
    RFHostCallbackA callback = HostCallbackA();
    return callback && callback(b, p, buffer, length, b, c) != 0 ? 1 : 0;
}

int32_t RFReportflow::CallHostB(
    intptr_t a, intptr_t b, void* p, void* q, intptr_t c, intptr_t d) const
{
    RFHostCallbackB callback = HostCallbackB();
    return callback ? callback(a, b, p, q, c, d) : 0;
}

int32_t RFReportflow::ResolveFileName(
    const WCHAR* name, WCHAR* resolved, int32_t length, intptr_t first, intptr_t second) const
{
    return CallHostA(const_cast<WCHAR*>(name), resolved, length, first, second);
}

int32_t RFReportflow::CallHostFunction(const WCHAR* name, int16_t count, const int16_t* types,
    void* const* values, intptr_t first, intptr_t second) const
{
    // The name travels as an integer because callback B's first argument is one; the casts drop
    // const only to fit its signature.
    return CallHostB(reinterpret_cast<intptr_t>(name), count, const_cast<int16_t*>(types),
        const_cast<void**>(values), first, second);
}

namespace {

// These stay null until their layer installs them. Until then ImportFile answers -14, SaveAs and
// ReselectRow -1 and SetColumnFocus -5, while ResetRuntime skips the column set-up.
RFColumnSetup g_columnSetup = nullptr;
RFImportEntry g_importEntry = nullptr;
RFReselectEntry g_reselectEntry = nullptr;
RFColumnFocusEntry g_columnFocusEntry = nullptr;
RFSaveAsEntry g_saveAsEntry = nullptr;

}  // namespace

void rfSetImportEntry(RFImportEntry entry) { g_importEntry = entry; }

void rfSetReselectEntry(RFReselectEntry entry) { g_reselectEntry = entry; }

void rfSetColumnFocusEntry(RFColumnFocusEntry entry) { g_columnFocusEntry = entry; }

RFColumnFocusEntry rfColumnFocusEntry() { return g_columnFocusEntry; }
void rfSetSaveAsEntry(RFSaveAsEntry entry) { g_saveAsEntry = entry; }

RFSaveAsEntry rfSaveAsEntry() { return g_saveAsEntry; }

void rfSetColumnSetup(RFColumnSetup setup) { g_columnSetup = setup; }

RFImportEntry rfImportEntry() { return g_importEntry; }

RFReselectEntry rfReselectEntry() { return g_reselectEntry; }

RFColumnSetup rfColumnSetup() { return g_columnSetup; }

int32_t RFReportflow::ImportFile(const RFImportArgs* request)
{
    constexpr int32_t kUnresolved = -14;
    if (!record_ || !g_importEntry)
        return kUnresolved;
    // A crosstab imports into its source rows instead of its own. The check above still applies,
    // so without an installed import a crosstab answers -14 as well.
    if (record_->processing == RF_PROCESSING_CROSSTAB)
        return ImportSourceRows(request);
    return g_importEntry(record_, request);
}

int32_t RFReportflow::SaveAs(const RFSaveAsArgs* request)
{
    constexpr int32_t kUnreached = -1;
    if (!record_ || !g_saveAsEntry)
        return kUnreached;
    return g_saveAsEntry(record_, request);
}

int32_t RFReportflow::SqlSelectText(WCHAR** text) const
{
    if (!text)
        return -1;
    *text = nullptr;
    // Without a record the table counts as missing, and the caller finds the null already stored
    // in its pointer.
    const RFTableRecord* table = record_ ? record_->table : nullptr;
    if (!table || table->retrieveKind != RF_RETRIEVE_SELECT)
        return -1;
    *text = rfSelectTextWithArgs(record_, 1);
    return *text ? 0 : -1;
}

int32_t RFReportflow::CurrentItemPosition(int32_t* row, int32_t* column) const
{
    if (!row || !column)
        return -1;
    *row = 0;
    *column = 0;
    const RFTableRecord* table = record_ ? record_->table : nullptr;
    // Slot 0 is not a column, so one slot means no columns; with four slots the columns are 1 to
    // 3.
    if (!table || (record_->stateB & RF_B_NESTED) || table->columnSlots <= 1)
        return -1;
    const int32_t current = rfFocusRowNumber(record_);
    if (current == 0)
        return -1;
    *row = current;
    *column = record_->focus.column;
    return 0;
}

int32_t RFReportflow::ReselectRow(int32_t row)
{
    if (!record_ || !g_reselectEntry)
        return -1;
    const int32_t result = g_reselectEntry(record_, row);
    // The sharing reports are told only after a successful reselect, as a failed one gives them
    // nothing new to show.
    if (result == 1 && record_->table && record_->table->sharePeers)
        tblNotifySharers(record_, true);
    return result;
}

int32_t RFReportflow::SetColumnFocus(int32_t column, int32_t order, RFObjectRecord* control)
{
    constexpr int32_t kUnusable = -5;
    if (!record_ || !g_columnFocusEntry)
        return kUnusable;
    return g_columnFocusEntry(record_, column, order, control);
}

void RFReportflow::RebuildCodeTable(int32_t column)
{
    RFColumnDef* def = rfTableColumn(record_->table, column);
    if (!def)
        return;
    // The old table is freed even when there is no drop-down child service; the column then has no
    // code table.
    rfValueListFree(record_->context, static_cast<RFValueList*>(def->codeTable));
    def->codeTable = DropChildService() ? DropChildService()->BuildCodeTable(column) : nullptr;
}

void RFReportflow::RebuildCodeTables()
{
    // The table is tested on each pass, so a report without one does nothing.
    for (int32_t n = 1; record_->table && n < record_->table->columnSlots; ++n)
        RebuildCodeTable(n);
}

WCHAR* RFReportflow::CodeTableTranslate(WCHAR* text, int32_t column, bool* toNull)
{
    return rfCodeTableTranslate(record_, text, column, toNull);
}

// Brings the run-time state in line with the definition. The column set-up runs last, when the
// names, the code tables and the sparse list are in place.
void RFReportflow::ResetRuntime()
{
    RebuildNameTables();
    RebuildCodeTables();
    rfRebuildSparseList(record_);
    record_->runtimeRow = -1;
    if (record_->host && !record_->messageTitle) {
        static const WCHAR kTitle[] = u"VeltraxSuite OCX Reportflow";
        // The title is copied into the report's memory context, its size including the closing
        // null. If the allocation fails the title stays unset, and the next reset tries again.
        auto* title = static_cast<WCHAR*>(memAlloc(record_->context, sizeof kTitle, nullptr));
        if (title) {
            std::memcpy(title, kTitle, sizeof kTitle);
            record_->messageTitle = title;
        }
    }
    if (g_columnSetup)
        g_columnSetup(this);
}

bool rfCreateReportObject(RFReportRecord* record, RFReportflow** object)
{
    *object = nullptr;
    if (!record)
        return false;
    rfRequireRegistration();
    // A style with a factory of its own gets that factory's object, which may be null; the answer
    // is true all the same, so callers must test the object too.
    if (RFStyleFactory make = rfReportStyleOf(record->processing))
        *object = make(record);
    else
        *object = new RFReportflow(record);
    return true;
}

// True says only that there is a record; its object may still be null.
bool rfReportObjectOf(RFReportRecord* record, RFReportflow** object)
{
    *object = record ? record->object : nullptr;
    return record != nullptr;
}

namespace {

RFMemoryImageWriter g_memoryImageWriter = nullptr;
RFWindowlessSetUp g_windowlessSetUp = nullptr;

}  // namespace

void rfInstallMemoryImageWriter(RFMemoryImageWriter writer) { g_memoryImageWriter = writer; }

void rfInstallWindowlessSetUp(RFWindowlessSetUp setUp) { g_windowlessSetUp = setUp; }

RFMemoryImageWriter rfMemoryImageWriter() { return g_memoryImageWriter; }

RFWindowlessSetUp rfWindowlessSetUp() { return g_windowlessSetUp; }

int32_t RFReportflow::PrepareWindowless()
{
    rfRequireRegistration();
    // The answer 0 covers three cases: the report is already windowless, no set-up is installed,
    // or the set-up failed.
    if ((record_->reportFlags & RF_REPORT_WINDOWLESS) || !g_windowlessSetUp)
        return 0;
    return g_windowlessSetUp(record_) ? 1 : 0;
}

int32_t RFReportflow::SaveRfrToMemory(uint8_t** bytes, int32_t* saved)
{
    rfRequireRegistration();
    // Without a writer the bytes pointer is nulled, but *saved is left as it was.
    if (!g_memoryImageWriter) {
        if (bytes)
            *bytes = nullptr;
        return -1;
    }
    return g_memoryImageWriter(record_, bytes, saved);
}

// The block must come from this report's memory context and be freed before rfDestroyReport
// destroys that context.
void RFReportflow::FreeMemory(void* block) { memFree(record_->context, block); }

void rfDestroyReport(RFReportRecord* record)
{
    if (!record)
        return;
    // The context is read from the record first and destroyed last, since the steps between still
    // use the record, and the object's destructor returns its name entries to that context.
    MemContext* context = record->context;
    rfRequireRegistration();
    // A window that outlives its report names no report any more: its
    // later messages, WM_DESTROY among them, find no record.
    if (record->window && rfFromWindow(record->window) == record)
        rfDetachWindow(record->window);
    // The releases run while the report object still exists.
    rfRunReportReleases(record);
    delete record->object;
    rfReleaseTemplateChains(record);
    rfFreeScreenRenderer(record);
    memContextDestroy(context);
}

// The slots let code below the object model ask the report object. They use r->object without a
// test, so a report must have its object before any of them is called, except that describing a
// missing object is no exception either.
void rfFillReportObjectSlots(RFReportPort& port)
{
    port.hostEvents = [](RFReportRecord* r) { return r->object->HostEvents(); };
    port.crosstabValueColumn = [](RFReportRecord* r, int32_t column, int16_t n) {
        return r->object->CrosstabValueColumn(column, n);
    };
    port.crosstabHeaderMatches = [](RFReportRecord* r, int32_t column, int16_t m,
                                     const WCHAR* text) {
        return r->object->CrosstabHeaderMatches(column, m, text);
    };
    port.hasHostFunctions = [](RFReportRecord* r) { return r->object->HostCallbackB() != nullptr; };
    port.callHostFunction = [](RFReportRecord* r, const WCHAR* name, int16_t count,
                                const int16_t* types, void* const* values, intptr_t first,
                                intptr_t second) {
        return r->object->CallHostFunction(name, count, types, values, first, second);
    };
    port.groupsRebuilt = [](RFReportRecord* r) {
        // Only a tree built on groups drops its nodes here; another kind of tree keeps them.
        auto* tree = static_cast<RFTree*>(r->object->Part(RF_CLAUSE_TREE));
        if (tree && tree->IsGroupTree())
            tree->FreeNodes();
    };
    port.describe = [](RFReportRecord* r, const WCHAR* request) {
        return r->object->DescribeText(request);
    };
    port.treeExpanded = [](RFReportRecord* r, int32_t row, int32_t level) {
        int expanded = 0;
        // A failed query counts as not expanded: the answer is true only for result 0 with the
        // flag set.
        return r->object->TreeIsExpanded(row, level, &expanded) == 0 && expanded != 0;
    };
    port.resolveFileName = [](RFReportRecord* r, const WCHAR* name, WCHAR* resolved, int32_t room) {
        return r->object->ResolveFileName(name, resolved, room, 0, 0) != 0;
    };
}
