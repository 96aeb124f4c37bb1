/*
 * Turns a graphic select into SQL by running one RFSelectConversion over a lexer, with the text
 * gathered in an RFSelectOutput. Text that is already SQL skips all this, and a failed conversion
 * falls back to a copy of the input.
 */
#include "engine/sql/select_to_sql.h"

#include <algorithm>
#include <string>

#include "engine/base/lexer.h"
#include "engine/database/sql_helpers.h"
#include "engine/database/transaction.h"
#include "engine/sql/select_conversion.h"
#include "engine/sql/select_requests.h"
#include "platform/base/wide_string.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

int32_t rfSelectToSQL(const WCHAR* select, MemContext* context, MemSubPool* subPool,
    DBITransaction* block, WCHAR** out)
{
    *out = nullptr;
    if (!select)
        select = u"";
    // SQL already.
    if (sqlStartsWithWord(select, u"select")) {
        *out = osStrDup(context, select, subPool);
        return 0;
    }
    // The SQL is about as long as the select.
    RFSelectOutput output{context, subPool};
    output.capacityHint = static_cast<int32_t>(std::min<size_t>(crt::wcslen(select), 1 << 24));
    bool converted = false;
    if (RFLexer* lexer = rfLexCreate(context, subPool, select)) {
        {
            // The inner scope ends the conversion before the lexer it reads from is freed.
            RFSelectConversion conversion(block, lexer, &output);
            converted = conversion.readStatement() && conversion.writeClosing();
        }
        rfLexFree(lexer);
    }
    if (converted && !output.failed && output.text) {
        *out = output.text;
        return 0;
    }
    // A failure can come after part of the SQL was written; that part is dropped before the input
    // is copied.
    memFree(context, output.text);
    rfSqlDeclareError(block, RF_MSG_CONVERSION, static_cast<int32_t>(RF_MSG_CONVERSION));
    *out = osStrDup(context, select, subPool);
    return 0;
}
