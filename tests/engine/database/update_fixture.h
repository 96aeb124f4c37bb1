#pragma once
// A compiled report of inline rows with update settings, a host that
// records the database events (and may answer them), and helpers that
// change rows through the row buffers and item setters.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/host_events.h"
#include "engine/base/table_record.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"
#include "engine/model/report_object.h"
#include "tests/engine/model/model_fixture.h"

namespace update_fixture {

struct RecordedEvent {
    int32_t event;
    RFDatabaseEventArgs args;
};

class DatabaseHost : public RFHostEvents {
public:
    int32_t Send(int32_t, int32_t, int32_t) override { return 0; }
    int32_t SendDatabase(int32_t event, RFDatabaseEventArgs& args) override
    {
        events.push_back({event, args});
        auto it = answers.find(event);
        if (it == answers.end())
            return 0;
        return it->second(args);
    }
    std::vector<int32_t> codes() const
    {
        std::vector<int32_t> out;
        for (const RecordedEvent& e : events)
            out.push_back(e.event);
        return out;
    }
    // The statements the preview event showed, in order.
    std::vector<std::u16string> previews() const
    {
        std::vector<std::u16string> out;
        for (const RecordedEvent& e : events)
            if (e.event == RF_EVENT_SQL_PREVIEW)
                out.push_back(e.args.sql);
        return out;
    }
    const RecordedEvent* last(int32_t event) const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->event == event)
                return &*it;
        return nullptr;
    }
    std::vector<RecordedEvent> events;
    std::map<int32_t, std::function<int32_t(RFDatabaseEventArgs&)>> answers;
};

// Columns: id (long, key), customer (char(40)), amount (number), due (date).
inline std::u16string ordersSource(const std::u16string& settings = u"updatewhere=0",
    const std::u16string& rows = u"1, \"Ada\", 10.5, 2024-03-01, 2, \"Bob\", 20, 2024-03-02, "
                                 u"3, \"Cy\", 30, 2024-03-03,")
{
    return u"release 11;\r\n"
           u"table(column=(type=long key=yes update=yes name=id dbname=\"orders.id\")\r\n"
           u" column=(type=char(40) update=yes name=customer dbname=\"orders.customer\")\r\n"
           u" column=(type=number update=yes name=amount dbname=\"orders.amount\")\r\n"
           u" column=(type=date update=yes name=due dbname=\"orders.due\")\r\n"
           u" retrieve=\"SELECT id, customer, amount, due FROM orders\" update=\"orders\" " +
        settings + u")\r\ndata(" + rows + u")\r\n";
}

class UpdateTest : public model_fixture::ReportTest {
protected:
    RFReportRecord* report = nullptr;
    DatabaseHost host;

    RFReportRecord* open(const std::u16string& source)
    {
        report = compileReady(source);
        if (report)
            report->object->SetHostEvents(&host);
        return report;
    }
    RFTableRecord* table() const { return report->table; }
    RFDataBuffer* primary() const { return report->table->primary; }

    // Item changes through the setters, rows and columns from 1.
    void setString(int32_t row, int32_t column, const char16_t* value)
    {
        ASSERT_EQ(tblSetItemString(report, 0, row, column, value), 0);
    }
    void setDouble(int32_t row, int32_t column, double value)
    {
        ASSERT_EQ(tblSetItemDouble(report, 0, row, column, &value), 0);
    }
    void setLong(int32_t row, int32_t column, int32_t value)
    {
        ASSERT_EQ(tblSetItemLong(report, 0, row, column, &value), 0);
    }
    void setNull(int32_t row, int32_t column)
    {
        ASSERT_EQ(tblSetItemNull(report, 0, row, column), 0);
    }
    // Moves a row of the primary buffer to the delete buffer.
    void deleteRow(int32_t row)
    {
        RFDataBuffer* rows = primary();
        RFRowRecord* r = rows->Row(row - 1);
        rows->RemoveAt(row - 1);
        if (!table()->deleteBuffer)
            table()->deleteBuffer = tblNewDeleteBuffer(table(), report);
        table()->deleteBuffer->Push(r);
        r->trailer->status |= RF_ROW_DELETED;
    }
    // Appends a new row to the primary buffer; its row number.
    int32_t appendRow()
    {
        RFDataBuffer* rows = primary();
        const int32_t index = rows->Count();
        RFRowRecord* r = rows->NewRowRecord(index);
        rows->Push(r);
        r->trailer->status = RF_ROW_NEW;
        return index + 1;
    }
    uint16_t status(RFDataBuffer* rows, int32_t row) const
    {
        return rows->Row(row - 1)->trailer->status;
    }
};

}  // namespace update_fixture
