// The one name of the table that is not a constant.

#include "export/xml_name_table.h"

#include "platform/nls/code_pages.h"

namespace rfxml {

std::u16string processCodePageSuffix()
{
    const std::string digits = "." + std::to_string(GetACP());
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace rfxml
