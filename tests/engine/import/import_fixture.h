/*
 * Turns report source text into a windowless report, runs an import on it and reads the primary
 * rows back as strings such as "a|1|-|-", which tests compare whole. The compile helper keeps each
 * report it makes and TearDown destroys them, so a test must not destroy one itself. Message boxes
 * are handled apart from that, by a BoxAnswer that a test creates around the import.
 */
#pragma once
// Reports to import into, and their rows read back as text.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"
#include "engine/import/import_file.h"
#include "platform/base/utf.h"
#include "platform/ui/responder.h"
#include "runtime/loaders/loader_directory.h"
#include "runtime/memory/mem_context.h"
#include "tests/support/scratch_directory.h"

namespace import_fixture {

// A table of four columns: a string, a number, a date and a long.
inline const char16_t* const kFourColumns =
    u"release 11;\r\n"
    u"table(column=(type=char(40) name=name dbname=\"name\") "
    u"column=(type=number name=amount dbname=\"amount\") "
    u"column=(type=date name=day dbname=\"day\") "
    u"column=(type=long name=n dbname=\"n\"))\r\n";

// Answers every message box with one button and records the boxes.
class BoxAnswer : public vx::ui::Responder {
public:
    // The object is the responder for just as long as it lives. Its destructor sets none rather
    // than the one before, so two of them should not overlap.
    explicit BoxAnswer(int button) : button_(button) { vx::ui::setResponder(this); }
    ~BoxAnswer() override { vx::ui::setResponder(nullptr); }
    int messageBox(const vx::ui::MessageBoxShown& box) override
    {
        boxes.push_back(box);
        return button_;
    }
    std::vector<vx::ui::MessageBoxShown> boxes;

private:
    int button_;
};

// The item's text with the default formats; "-" for a null item.
inline std::string itemText(RFReportRecord* r, int32_t row, int32_t column)
{
    WCHAR* text = nullptr;
    int32_t length = 0;
    // The text is allocated in the report's context and has to go back to that same context once
    // it is copied.
    const int32_t status = tblGetItemValue(r, 0, row, column, &text, false, 0, &length, r->context);
    // The status is checked first, so an empty string gives "" and a null item "-"; "?" marks an
    // item that is not null yet gave no text.
    std::string out = status == RF_ITEM_NULL ? "-" : text ? utf16ToUtf8(text) : "?";
    if (text)
        memFree(r->context, text);
    return out;
}

// Every primary row, its items joined by "|".
inline std::vector<std::string> rowTexts(RFReportRecord* r)
{
    std::vector<std::string> out;
    // A report may have no primary buffer, which counts as no rows.
    const int32_t count = r->table->primary ? r->table->primary->Count() : 0;
    for (int32_t row = 1; row <= count; ++row) {
        std::string line;
        // Columns are numbered from 1 and slot 0 is passed over, so four columns mean five slots.
        for (int32_t c = 1; c < r->table->columnSlots; ++c)
            line += (c > 1 ? "|" : "") + itemText(r, row, c);
        out.push_back(line);
    }
    return out;
}

class ImportTest : public ::testing::Test {
protected:
    // Set anew before each test, so a test may point the loader elsewhere without affecting the
    // next.
    void SetUp() override { shSetLoaderDirectory(utf8ToUtf16(VX_XML_LIBRARY_DIR).c_str()); }
    void TearDown() override
    {
        for (RFReportRecord* r : reports_)
            rfDestroyReport(r);
        shSetLoaderDirectory(nullptr);
    }

    RFReportRecord* compile(const char16_t* source)
    {
        WCHAR error[256] = {};
        RFReportRecord* r = rfCompile(source, error, nullptr, RF_COMPILE_TRUSTED);
        // A failed compile is reported with the compiler's message but does not end the test here;
        // the caller gets null and must check it.
        EXPECT_NE(r, nullptr) << utf16ToUtf8(error);
        if (r) {
            // Recorded before it is prepared, so TearDown frees it whatever the test does next.
            reports_.push_back(r);
            RFWindowlessSetup setup{r, nullptr};
            rfPrepareWindowless(&setup);
        }
        return r;
    }

    // Imports a text given in place.
    static int32_t importText(RFReportRecord* r, const char16_t* text, uint16_t format,
        int32_t firstLine = 1, int32_t lastLine = 0, int16_t firstColumn = 1,
        int16_t lastColumn = 0, int16_t firstReportColumn = 1)
    {
        // The cast is needed because the OR yields an int, which braces would not narrow to
        // uint16_t. A last line or column of 0 means no upper limit, so the defaults take in
        // everything.
        RFImportArgs args{text, static_cast<uint16_t>(RF_IMPORT_TEXT | format), firstLine, lastLine,
            firstColumn, lastColumn, firstReportColumn};
        return rfImportFile(r, &args);
    }
    static int32_t importFile(RFReportRecord* r, const std::u16string& name, uint16_t flags)
    {
        // The arguments only borrow the name's characters, which is enough because the import
        // finishes within this function.
        RFImportArgs args{name.c_str(), flags, 1, 0, 1, 0, 1};
        return rfImportFile(r, &args);
    }

    static std::string item(RFReportRecord* r, int32_t row, int32_t column)
    {
        return itemText(r, row, column);
    }
    static std::vector<std::string> rows(RFReportRecord* r) { return rowTexts(r); }
    static std::u16string describe(RFReportRecord* r, const char16_t* request)
    {
        // The answer belongs to the report's context, so it is copied and then freed there; a null
        // answer becomes an empty string.
        WCHAR* answer = Get_Describe(r, request);
        std::u16string out = answer ? answer : u"";
        if (answer)
            memFree(r->context, answer);
        return out;
    }

private:
    std::vector<RFReportRecord*> reports_;
};

}  // namespace import_fixture
