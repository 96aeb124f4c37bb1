// Whole report files: any bytes as a file (a compound file or the portable
// format) loaded with its rows and its child definitions.  A report that
// loads must save into a new report file (a memory tree) that loads again
// with as many rows.

#include "engine/files/report_file.h"

#include <cstdlib>
#include <vector>

#include <stdlib.h>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/files/portable_storage.h"
#include "engine/files/report_file_context.h"
#include "engine/files/report_file_loaders.h"
#include "engine/files/storage_wrappers.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

const int g_debugHeap = setenv("VX_HEAP_DEBUG", "true", 0);

int32_t rowsOf(RFReportRecord* report)
{
    return report->table && report->table->primary ? report->table->primary->Count() : 0;
}

// Rows loaded after the set-up; a damaged file loads no row.
bool loadRows(RFReportRecord* report, IStorage* root)
{
    RFWindowlessSetup setup{report, nullptr};
    rfPrepareWindowless(&setup);
    if (rfLoadDataFromStorage(root, report, false) == RF_FILE_OK)
        return true;
    if (rowsOf(report) != 0)
        std::abort();
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static const fuzz::ScratchFile file(".rfr");
    file.write(data, size);
    RFReportRecord* report = rfLoadReportFile(file.wide(), nullptr, false, nullptr);
    if (!report)
        return 0;
    // The child definitions the file names, each read from the file again.
    if (RFReportFileContext* context = rfReportFileContext(report, false)) {
        const std::vector<RFChildName> names = context->childNames;
        for (size_t i = 0; i < names.size() && i < 4; ++i)
            rfDestroyReport(rfrLoadChildDefinition(context->coder, report, names[i].name.c_str()));
    }
    IStorage* root = nullptr;
    if (FAILED(rfOpenStorage(file.wide(), nullptr, 0x20, nullptr, 0, &root)) ||
        !loadRows(report, root)) {
        if (root)
            root->Release();
        rfDestroyReport(report);
        return 0;
    }
    root->Release();
    const int32_t rows = rowsOf(report);
    IStorage* tree = nullptr;
    rfPortableCreateMemory(nullptr, 0, 0, &tree);
    RFStorage* saved = nullptr;
    rfCreateWinStorage(tree, 0, &saved);
    RFRFRFile* coder = rfrNewUnicodeFile();
    const int32_t written = rfrSaveToStorage(coder, saved, report, true);
    rfDestroyReport(report);
    // A report whose definition cannot be written again is refused whole.
    if (written != RF_FILE_NO_DEFINITION) {
        if (written != rows)
            std::abort();
        RFRFRFile* again = rfrNewUnicodeFile();
        RFReportRecord* back = rfrLoadFileBlob(again, saved, nullptr, false, nullptr);
        if (!back)
            std::abort();
        RFWindowlessSetup setup{back, nullptr};
        rfPrepareWindowless(&setup);
        if (rfLoadDataFromStorage(tree, back, true) != RF_FILE_OK || rowsOf(back) != rows)
            std::abort();
        rfDestroyReport(back);
    }
    coder->Release();
    saved->Release();
    tree->Release();
    return 0;
}
