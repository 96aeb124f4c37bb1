/*
 * Serves a host that keeps a report's rows in its own storage. One entry finds the report behind a
 * window and hands the storage to the file loaders; the other reads just the first bytes of the
 * "data" stream to learn the version, without needing a report. The version reader releases its
 * stream and its storage wrapper before it judges the bytes.
 */
#include "engine/api/data_streams.h"

#include <cstring>

#include "engine/api/handle_functions.h"
#include "engine/files/report_file.h"
#include "engine/files/report_file_loaders.h"
#include "engine/files/row_data_stream.h"
#include "engine/files/storage_wrappers.h"
#include "platform/window/window.h"

namespace {

constexpr int32_t kNoVersion = -1;
constexpr char kRowDataSignature[] = "DAT";
constexpr size_t kSignatureLength = sizeof kRowDataSignature - 1;

}  // namespace

int16_t rfLoadDataOfWindow(IStorage* storage, HWND window)
{
    if (!storage || !window || !IsWindow(window))
        return RF_FILE_MISSING;
    RFReportRecord* report = rfReportRecordOf(window);
    if (!report)
        return RF_FILE_MISSING;
    return rfLoadDataFromStorage(storage, report, false);
}

int32_t rfDataStreamVersion(IStorage* storage)
{
    if (!storage)
        return kNoVersion;
    RFStorage* root = nullptr;
    if (FAILED(rfCreateWinStorage(storage, 0, &root)))
        return kNoVersion;
    RFStream* stream = nullptr;
    uint8_t head[RF_ROW_DATA_HEADER_SIZE] = {};
    uint32_t got = 0;
    if (SUCCEEDED(root->OpenStream(u"data", nullptr, RF_OPEN_ELEMENT, 0, &stream))) {
        ULONG read = 0;
        // A read may give fewer bytes than asked for, so the loop goes on until the header is
        // full. A failed or empty read ends it, and the short count then answers -1.
        while (got < sizeof head && SUCCEEDED(stream->Read(head + got, sizeof head - got, &read)) &&
            read > 0)
            got += read;
        stream->Release();
    }
    root->Release();
    if (got < sizeof head || std::memcmp(head, kRowDataSignature, kSignatureLength) != 0)
        return kNoVersion;
    return rfrHeaderVersion(head);
}
