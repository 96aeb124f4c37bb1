/*
 * Rebuilds a record's array of sparse objects from its tab-separated names. Each piece goes
 * through resolve, which takes a leading digit as a column number and anything else as an object
 * name, and the pointers found are appended in the order of the text. Rebuilding frees the array
 * but not the objects it points at.
 */
#include "engine/model/sparse_list.h"

#include <string>

#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/model/report_object.h"
#include "platform/base/ascii_case.h"

namespace {

constexpr int32_t kGrowBy = 10;

bool isDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

RFObjectRecord* resolve(RFReportRecord* record, std::u16string name)
{
    if (name.empty())
        return nullptr;
    if (isDigit(name[0])) {
        // A column number: the leading digits, as many as make a column.
        int32_t n = 0;
        // Stopping once n passes RF_MAX_COLUMNS keeps a long run of digits from overflowing. Other
        // characters after the digits are ignored: "12ab" means column 12.
        for (size_t i = 0; i < name.size() && isDigit(name[i]) && n <= RF_MAX_COLUMNS; ++i)
            n = n * 10 + (name[i] - u'0');
        RFColumnDef* def = rfTableColumn(record->table, n);
        return def ? static_cast<RFObjectRecord*>(def->controls) : nullptr;
    }
    for (WCHAR& c : name)
        c = vx::asciiLower(c);
    RFNamedObject* named = record->object ? record->object->FindNamed(name.c_str()) : nullptr;
    return named ? named->record : nullptr;
}

}  // namespace

void rfRebuildSparseList(RFReportRecord* record)
{
    memFree(record->context, record->sparseList);
    record->sparseList = nullptr;
    record->sparseCount = 0;
    if (!record->sparseNames)
        return;
    int32_t capacity = 0;
    const WCHAR* p = record->sparseNames;
    while (*p) {
        const WCHAR* end = p;
        while (*end && *end != u'\t')
            ++end;
        RFObjectRecord* object = resolve(record, std::u16string(p, end));
        // Steps over a tab but never over the terminator. Adjacent tabs give an empty name, which
        // resolves to null and is skipped.
        p = *end ? end + 1 : end;
        if (!object || record->sparseCount >= INT16_MAX)
            continue;
        // Room is added ten entries at a time, first when the list is still null.
        if (record->sparseCount == capacity) {
            auto* grown = static_cast<RFObjectRecord**>(memRealloc(record->context,
                record->sparseList, sizeof(RFObjectRecord*) * (capacity + kGrowBy), nullptr));
            if (!grown)
                return;  // the objects found so far stay listed
            record->sparseList = grown;
            capacity += kGrowBy;
        }
        record->sparseList[record->sparseCount++] = object;
    }
}
