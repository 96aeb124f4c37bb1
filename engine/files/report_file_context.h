#pragma once
// What a report read from a report file keeps of it, so that the file's
// later reads (rows, child definitions, nested rows) use the same coder and
// a save writes back what this system keeps but does not use yet: the
// file's path and coder, the child-definition names of "rflookup", the
// nested-data storage of the last rows load, and copies of the storages
// whose objects come with later subsystems ("olestg" of the OLE objects,
// "neststg" and "nestdata_*" of nested reports, "rfstg" of the child
// definitions), which a save puts back unchanged.

#include <string>
#include <vector>

#include "engine/base/report_record.h"
#include "engine/files/report_file_coder.h"
#include "platform/com/storage.h"

class RFStorage;

struct RFReportFileContext {
    std::vector<RFChildName> childNames;  // read from "rflookup"
    bool namesRead = false;
    RFStorage* childStorage = nullptr;  // "rfstg" while in use
    RFStorage* rootStorage = nullptr;   // the file's root while in use
    std::u16string path;
    RFRFRFile* coder = nullptr;
    IStorage* nestedStorage = nullptr;  // "neststg" of the last rows load
    IStorage* kept = nullptr;           // a memory tree of the storages kept for a save
    IStorage* memoryStorage = nullptr;  // the memory image the report was built from
};

// The report's context; made (and held by the report) when `make` is set.
// Null without one, or when memory runs out.
RFReportFileContext* rfReportFileContext(RFReportRecord* report, bool make);
// Lets go of all the report's context holds, and of the context; a step of
// the report's destruction.
void rfReleaseReportFileContext(RFReportRecord* report);

// The names of the storages a save writes back as they were read.
inline constexpr const char16_t* RF_KEPT_STORAGES[] = {
    u"olestg", u"neststg", u"nestdata_deleted", u"nestdata_filtered", u"rfstg"};
