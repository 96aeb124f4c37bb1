#pragma once
// The rows the save-as benchmarks save: a window-less report of six columns
// (char(20), number, long, number, char(10), long) filled by importing a
// CSV file, the requests that save it, and the scratch files and their bytes
// the benchmarks compare.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/save_as_args.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/import/import_file.h"
#include "engine/model/report_object.h"
#include "platform/base/utf.h"

inline const char16_t* const kSaveAsBenchTable =
    u"release 11;\ntable(column=(type=char(20) name=s dbname=\"s\") "
    u"column=(type=number name=n dbname=\"n\") column=(type=long name=l dbname=\"l\") "
    u"column=(type=number name=x dbname=\"x\") column=(type=char(10) name=t dbname=\"t\") "
    u"column=(type=long name=k dbname=\"k\"))\n";

// The count of rows the variable names, or `fallback` when it is not set.
inline int64_t saveAsBenchRows(const char* variable, int64_t fallback)
{
    const char* rows = std::getenv(variable);
    return rows ? std::atoll(rows) : fallback;
}

// A scratch file of this process: "<TMPDIR>/<prefix><pid><suffix>".
inline std::string saveAsBenchScratch(const char* prefix, const char* suffix)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + std::to_string(getpid()) +
        suffix;
}

// The rows as CSV: every tenth text holds a comma and is quoted.
inline std::string saveAsBenchCsv(int64_t rows)
{
    std::string text;
    char line[128];
    for (int64_t i = 1; i <= rows; ++i) {
        const bool comma = i % 10 == 0;
        std::snprintf(line, sizeof line, "%s%s%lld%s,%lld.5,%lld,%lld.25,tag%lld,%lld\r\n",
            comma ? "\"" : "", comma ? "a,b" : "name", static_cast<long long>(i), comma ? "\"" : "",
            static_cast<long long>(i), static_cast<long long>(i), static_cast<long long>(i % 1000),
            static_cast<long long>(i % 100), static_cast<long long>(i * 3));
        text += line;
    }
    return text;
}

inline std::string saveAsBenchFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The report with the rows, imported from the CSV file (null when it could
// not be made).
inline RFReportRecord* saveAsBenchReport(const std::string& csv)
{
    RFReportRecord* r = rfCompile(kSaveAsBenchTable, nullptr, nullptr, RF_COMPILE_TRUSTED);
    if (!r)
        return nullptr;
    RFWindowlessSetup setup{r, nullptr};
    if (!rfPrepareWindowless(&setup)) {
        rfDestroyReport(r);
        return nullptr;
    }
    const std::u16string name = utf8ToUtf16(csv);
    const RFImportArgs args{
        name.c_str(), static_cast<uint16_t>(RF_IMPORT_FILE | RF_IMPORT_CSV), 1, 0, 1, 0, 1};
    rfImportFile(r, &args);
    return r;
}

// The same for the CSV text, written to `input` first: null also when the
// report did not import every one of the `rows`.
inline RFReportRecord* saveAsBenchImport(
    const std::string& input, const std::string& csv, int64_t rows)
{
    std::ofstream(input, std::ios::binary) << csv;
    RFReportRecord* r = saveAsBenchReport(input);
    if (r && r->table->primary->Count() != rows) {
        rfDestroyReport(r);
        return nullptr;
    }
    return r;
}

// A request that saves the rows to the path as `type`, text in UTF-8.
inline RFSaveAsArgs saveAsBenchRequest(const std::string& path, int32_t type)
{
    RFSaveAsArgs request{};
    const std::u16string wide = utf8ToUtf16(path);
    wide.copy(request.path, wide.size());
    request.type = type;
    request.encoding = RF_ENCODING_UTF8;
    return request;
}
