#include "engine/model/report_object.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/controls/control_record.h"
#include "engine/model/band.h"
#include "engine/model/group.h"
#include "engine/model/sparse_list.h"
#include "platform/base/wide_string.h"

namespace {

void* namedKey(void* data, void*) { return static_cast<RFNamedObject*>(data)->name; }

uint32_t bucketsFor(int32_t count)
{
    uint32_t n = static_cast<uint32_t>(count > 0 ? count : 0);
    n += n / 5;
    // An odd bucket count with no small factor spreads the names well.
    n = n < 53 ? 53 : n | 1;
    for (;; n += 2) {
        bool prime = true;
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

RFReportflow::RFReportflow(RFReportRecord* record) : RFReportServices(this), m_record(record)
{
    rfRegisterDefinitionClasses();
    for (int stage = RF_BUILD_BANDS; stage < RF_BUILD_NAMES; ++stage) {
        if (RFObjectBuilder build = rfObjectBuilderOf(static_cast<RFObjectStage>(stage)))
            build(this);
    }
}

RFReportflow::~RFReportflow()
{
    for (int32_t i = 0; i < m_headerCount; ++i)
        delete m_headers[i];
    for (RFObject*& part : m_parts) {
        delete part;
        part = nullptr;
    }
    delete m_background;
    delete m_foreground;
    for (int32_t i = 0; i < m_groupCount; ++i)
        delete m_groups[i];
    MemContext* context = m_record ? m_record->context : nullptr;
    if (context) {
        memFree(context, m_headers);
        memFree(context, m_groups);
    }
    DestroyServices();
    FreeNameTables();
    if (m_record && m_record->object == this)
        m_record->object = nullptr;
}

void RFReportflow::SetPart(int16_t clauseId, RFObject* part)
{
    if (clauseId < 0 || clauseId >= RF_CLAUSE_COUNT) {
        delete part;
        return;
    }
    if (m_parts[clauseId] != part)
        delete m_parts[clauseId];
    m_parts[clauseId] = part;
}

RFObject* RFReportflow::Part(int16_t clauseId) const
{
    if (clauseId < 0 || clauseId >= RF_CLAUSE_COUNT)
        return nullptr;
    return m_parts[clauseId];
}

void RFReportflow::SetBackgroundBand(RFObject* band)
{
    if (m_background != band)
        delete m_background;
    m_background = band;
}

void RFReportflow::SetForegroundBand(RFObject* band)
{
    if (m_foreground != band)
        delete m_foreground;
    m_foreground = band;
}

bool RFReportflow::Append(RFObject*** list, int32_t* count, RFObject* object)
{
    auto* grown = static_cast<RFObject**>(*list
            ? memRealloc(m_record->context, *list,
                  (static_cast<size_t>(*count) + 1) * sizeof(RFObject*), nullptr)
            : memAlloc(m_record->context, sizeof(RFObject*), nullptr));
    if (!grown) {
        delete object;
        return false;
    }
    grown[(*count)++] = object;
    *list = grown;
    return true;
}

void RFReportflow::AddHeaderBand(RFObject* band)
{
    if (band)
        Append(&m_headers, &m_headerCount, band);
}

RFObject* RFReportflow::HeaderBandByNumber(int32_t n) const
{
    return n >= 1 && n <= m_headerCount ? m_headers[n - 1] : nullptr;
}

void RFReportflow::AppendGroup(RFObject* group)
{
    if (group)
        Append(&m_groups, &m_groupCount, group);
}

RFObject* RFReportflow::GroupByNumber(int32_t n) const
{
    return n >= 1 && n <= m_groupCount ? m_groups[n - 1] : nullptr;
}

// A block of name entries, small enough to come from the heap's recycled
// blocks rather than fresh pages.
struct NameBlock {
    static constexpr int32_t kEntries = 160;
    NameBlock* next;
    int32_t used;
    RFNamedObject entries[kEntries];
};

void RFReportflow::FreeNameTables()
{
    if (!m_names)
        return;
    for (void* entry = shHashFirst(m_names); entry; entry = shHashNext(m_names))
        FreeEntry(static_cast<RFNamedObject*>(entry));
    while (NameBlock* block = m_nameBlocks) {
        m_nameBlocks = block->next;
        memFree(m_names->context, block);
    }
    shHashFree(m_names);
    m_names = nullptr;
    if (m_record)
        m_record->nameTable = nullptr;
}

// The names a rebuild has entered, in an open-addressed table of their
// texts kept at most half full.  Short names that differ in a digit or two
// share few hash values of the name table, so checking each new name there
// would walk long bucket lists; this table answers instead, and the name
// table appends without looking.
struct FreshNames {
public:
    explicit FreshNames(size_t expected)
        : slots_(std::bit_ceil(std::max<size_t>(2 * expected, 16)), nullptr)
    {
    }

    // The slot of a name: holding it when entered, else empty (the table
    // grows first, so that entering the name there keeps it half empty).
    const WCHAR** slotOf(const WCHAR* name)
    {
        if (2 * (count_ + 1) > slots_.size())
            grow();
        return find(slots_, name);
    }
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
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            if (!slots[i] || std::u16string_view(slots[i]) == name)
                return &slots[i];
        }
    }
    void grow()
    {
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

void RFReportflow::RebuildNameTables()
{
    FreeNameTables();
    m_names =
        shHashCreate(bucketsFor(m_record->objectCount), namedKey, 0, 0, m_record->context, nullptr);
    m_record->nameTable = m_names;
    if (!m_names)
        return;
    FreshNames fresh(static_cast<size_t>(std::max(m_record->objectCount, 0)));
    m_fresh = &fresh;
    if (RFObjectBuilder enter = rfObjectBuilderOf(RF_BUILD_NAMES))
        enter(this);
    m_fresh = nullptr;
    // From now on the table itself keeps each name once.
    m_names->unique = 1;
}

bool RFReportflow::AddObjectName(WCHAR* name, RFObjectRecord* record, RFObject* object)
{
    if (!name || !*name)
        return true;
    if (!m_names) {
        m_names = shHashCreate(
            bucketsFor(m_record->objectCount), namedKey, 1, 0, m_record->context, nullptr);
        m_record->nameTable = m_names;
        if (!m_names)
            return false;
    }
    CharLowerW(name);
    auto* entry = m_fresh
        ? TakeEntry()
        : static_cast<RFNamedObject*>(memAlloc(m_record->context, sizeof(RFNamedObject), nullptr));
    if (!entry)
        return false;
    *entry = RFNamedObject{name, record, object};
    // The table holds names once: a name it holds already keeps its first
    // object, found by the same lookup that inserts (or, while the table is
    // rebuilt, by the names entered so far).
    int inserted = 2;
    if (!m_fresh) {
        inserted = shHashInsert(m_names, entry);
    } else if (const WCHAR** slot = m_fresh->slotOf(name); !*slot) {
        inserted = shHashInsert(m_names, entry);
        if (inserted == 1)
            m_fresh->enter(slot, name);
    }
    if (inserted != 1)
        FreeEntry(entry);
    return inserted != 0;
}

RFNamedObject* RFReportflow::FindNamed(const WCHAR* name) const
{
    if (!m_names || !name)
        return nullptr;
    return static_cast<RFNamedObject*>(shHashFind(m_names, name));
}

void RFReportflow::RemoveName(const WCHAR* name)
{
    if (!m_names || !name || !shHashFind(m_names, name))
        return;
    FreeEntry(static_cast<RFNamedObject*>(shHashRemoveCurrent(m_names)));
}

RFNamedObject* RFReportflow::TakeEntry()
{
    if (!m_nameBlocks || m_nameBlocks->used == NameBlock::kEntries) {
        auto* block =
            static_cast<NameBlock*>(memAlloc(m_names->context, sizeof(NameBlock), nullptr));
        if (!block)
            return nullptr;
        block->next = m_nameBlocks;
        block->used = 0;
        m_nameBlocks = block;
    }
    return &m_nameBlocks->entries[m_nameBlocks->used++];
}

NameBlock* RFReportflow::BlockOf(const RFNamedObject* entry) const
{
    for (NameBlock* block = m_nameBlocks; block; block = block->next) {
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
        memFree(m_names->context, entry);
    else if (block == m_nameBlocks && entry == &block->entries[block->used - 1])
        --block->used;
}

RFObject* RFReportflow::FindBand(RFBandRecord* band)
{
    int32_t number = 0;
    if (!band || rfBandKindOf(m_record, band, &number) == RF_BAND_NONE)
        return nullptr;
    if ((band == m_record->background && !m_background) ||
        (band == m_record->foreground && !m_foreground))
        return nullptr;  // no object is made here
    return rfBandObjectOf(this, band);
}

RFObject* RFReportflow::FindGroup(const RFGroupRecord* group) const
{
    for (int32_t n = 1; group && n <= m_groupCount; ++n) {
        if (static_cast<RFGroup*>(m_groups[n - 1])->Record() == group)
            return m_groups[n - 1];
    }
    return nullptr;
}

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
    if (r->*field)
        return r->*field;
    const RFReportRecord* source = r->processing == 4 ? r->crosstabSource : nullptr;
    return source ? source->*field : nullptr;
}

}  // namespace

RFHostCallbackA RFReportflow::HostCallbackA() const
{
    return reinterpret_cast<RFHostCallbackA>(
        hostCallback(m_record, &RFReportRecord::hostCallbackA));
}

RFHostCallbackB RFReportflow::HostCallbackB() const
{
    return reinterpret_cast<RFHostCallbackB>(
        hostCallback(m_record, &RFReportRecord::hostCallbackB));
}

int32_t RFReportflow::CallHostA(
    void* p, WCHAR* buffer, int32_t length, intptr_t b, intptr_t c) const
{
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

int32_t RFReportflow::CallHostFunction(const WCHAR* name, int16_t count, const int16_t* types,
    void* const* values, intptr_t first, intptr_t second) const
{
    return CallHostB(reinterpret_cast<intptr_t>(name), count, const_cast<int16_t*>(types),
        const_cast<void**>(values), first, second);
}

void RFReportflow::ResetRuntime()
{
    RebuildNameTables();
    rfRebuildSparseList(m_record);
    m_record->runtimeRow = -1;
    if (m_record->host && !m_record->messageTitle) {
        static const WCHAR kTitle[] = u"VeltraxSuite OCX Reportflow";
        auto* title = static_cast<WCHAR*>(memAlloc(m_record->context, sizeof kTitle, nullptr));
        if (title) {
            std::memcpy(title, kTitle, sizeof kTitle);
            m_record->messageTitle = title;
        }
    }
}

int rfCreateReportObject(RFReportRecord* record, RFReportflow** object)
{
    *object = nullptr;
    if (!record)
        return 0;
    rfRegisterDefinitionClasses();
    if (RFStyleFactory make = rfReportStyleOf(record->processing))
        *object = make(record);
    else
        *object = new RFReportflow(record);
    return 1;
}

int rfReportObjectOf(RFReportRecord* record, RFReportflow** object)
{
    *object = record ? record->object : nullptr;
    return record ? 1 : 0;
}
