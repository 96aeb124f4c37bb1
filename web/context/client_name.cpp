/*
 * Evaluates the page's object name, if there is one, and sanitizes it for use in the page.
 */
#include "web/context/client_name.h"

#include "engine/base/block_records.h"
#include "engine/base/report_record.h"
#include "engine/expr/cell_eval.h"
#include "web/html/web_gen_args.h"

namespace {

constexpr const char16_t* kDefaultName = u"htmlrf";

}  // namespace

std::u16string rfWebClientName(RFReportRecord* report)
{
    const RFHtmlGenRecord* gen = report ? report->htmlGen : nullptr;
    const WCHAR* text =
        gen && gen->objectName ? rfCellEvalString(report, gen->objectName) : nullptr;
    std::u16string name = text ? text : u"";
    RFWebGenArgs::sanitizeObjectName(name);
    // Tested after sanitizing, so a null or empty evaluation also ends at the default.
    return name.empty() ? kDefaultName : name;
}
