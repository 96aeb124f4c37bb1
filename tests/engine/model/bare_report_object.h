#pragma once
// A report object over a record that a test made by hand: the object is
// made without the record's table (the test keeps that), the record is
// served by the engine's port as a report the engine makes, and with the
// object go the template chains it made.

#include <memory>

#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/model/blocks/list_blocks.h"
#include "engine/model/report_object.h"

template <typename Object = RFReportflow>
class BareReportObject {
public:
    explicit BareReportObject(RFReportRecord& record) : record_(record)
    {
        RFTableRecord* table = record.table;
        record.table = nullptr;
        object_ = std::make_unique<Object>(&record);
        record.table = table;
        record.object = object_.get();
        rfSetReportPort(&record, rfEnginePort());
    }
    ~BareReportObject()
    {
        rfSetReportPort(&record_, nullptr);
        record_.object = nullptr;
        object_.reset();
        rfReleaseTemplateChains(&record_);
    }
    BareReportObject(const BareReportObject&) = delete;
    BareReportObject& operator=(const BareReportObject&) = delete;

    Object* operator->() const { return object_.get(); }

private:
    RFReportRecord& record_;
    std::unique_ptr<Object> object_;
};
