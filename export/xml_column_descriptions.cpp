// The described result columns of a report's data source.

#include "export/xml_column_descriptions.h"

#include <string_view>

#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/database/connect.h"
#include "engine/database/requests.h"
#include "engine/database/transaction.h"
#include "engine/model/report_object.h"
#include "export/list_cursor.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr int32_t kDescribeColumns = 1;
constexpr int32_t kOnlyDescribed = 0;

}  // namespace

// Prepares and describes the report's select and takes over the resulting list. Each early return
// leaves list_ null, so the destructor then has nothing to free.
RFXMLColumnDescriptions::RFXMLColumnDescriptions(RFReportRecord* report) : report_(report)
{
    DBITransaction* block = report && report->table ? report->table->transaction : nullptr;
    if (!block || !report->object)
        return;
    WCHAR* select = nullptr;
    if (report->object->SqlSelectText(&select) != 0 || !select)
        return;
    dbiPrepare(block, select, kOnlyDescribed);
    // Freed before the error check, so that the return after a failed prepare does not leak the
    // text.
    memFree(report->context, select);
    if (!dbiErrorIsMinor(block))
        return;
    dbiDescribe(block, kDescribeColumns);
    if (dbiErrorIsMinor(block)) {
        list_ = block->resultList;
        // The block gives up its pointer, which leaves this object to free the list in its
        // destructor.
        block->resultList = nullptr;
    }
    // Nothing is fetched: the statement goes.
    dbiCloseStatement(block);
}

// Freeing goes through the report's transaction, so the report and its table must outlive this
// object. A list exists only if the constructor found both.
RFXMLColumnDescriptions::~RFXMLColumnDescriptions()
{
    if (list_)
        rfDbFreeDescriptions(report_->table->transaction, list_);
}

// Counts along the list from 1: position 3 gives the third entry, while 0, a negative number or
// one past the end gives null.
const DBIColumnDesc* RFXMLColumnDescriptions::at(int32_t position) const
{
    RFListCursor cursor(list_);
    int32_t n = 1;
    for (void* d = cursor.first(); d; d = cursor.next(), ++n)
        if (n == position)
            return static_cast<const DBIColumnDesc*>(d);
    return nullptr;
}

const DBIColumnDesc* RFXMLColumnDescriptions::ofControl(const RFObjectRecord* control) const
{
    if (!control || control->type != RF_GOB_COLUMN)
        return nullptr;
    // The cast relies on the type check above. The column's id serves as its position in the
    // described result.
    return at(reinterpret_cast<const RFColumnRecord*>(control)->id);
}

const DBIColumnDesc* RFXMLColumnDescriptions::named(const WCHAR* name) const
{
    if (!name)
        return nullptr;
    RFListCursor cursor(list_);
    for (void* p = cursor.first(); p; p = cursor.next()) {
        const auto* d = static_cast<const DBIColumnDesc*>(p);
        // A description without a name is passed over, since a view cannot be built from a null
        // pointer.
        if (d->name && std::u16string_view(d->name) == name)
            return d;
    }
    return nullptr;
}

bool RFXMLColumnDescriptions::nullable(const DBIColumnDesc* description)
{
    // A null description, as the lookups return for a column they do not find, counts as not
    // nullable.
    return description && description->nullable == RF_XML_NULLABLE;
}
