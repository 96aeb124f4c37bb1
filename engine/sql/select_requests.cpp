/*
 * Wraps driver requests in plain calls: arguments go into fields of the transaction block, the
 * request is sent, and the answer is read from the block or from the returned value. The block is
 * shared state, so the name test resets the fields it borrows.
 */
#include "engine/sql/select_requests.h"

#include <iterator>
#include <string_view>

#include "engine/base/messages.h"
#include "engine/database/requests.h"
#include "engine/database/transaction.h"

namespace {

// Characters of the buffer a mapped name is written into.
constexpr int32_t kMappedChars = 1024;

}  // namespace

bool rfSqlNameTest(DBITransaction* block, const WCHAR* part, bool clear)
{
    // The part up to its next dot.
    std::u16string_view text(part);
    text = text.substr(0, text.find(u'.'));
    WCHAR shortName[128];
    std::u16string longName;
    const WCHAR* name = shortName;
    if (text.size() < std::size(shortName)) {
        text.copy(shortName, text.size());
        shortName[text.size()] = 0;
    } else {
        longName = text;
        name = longName.c_str();
    }
    // The driver answers through the error code, so an older error must not pass for a recognised
    // name.
    block->error = 0;
    block->argument2 = reinterpret_cast<intptr_t>(name);
    dbiSend(block, DBI_REQ_NAME_TEST);
    // The name lives in local storage, so the block must not keep its address after the return.
    block->argument2 = 0;
    const bool recognised = block->error != 0;
    if (clear)
        block->error = 0;
    return recognised;
}

std::u16string rfQueryMapOrCopy(DBITransaction* block, const WCHAR* name)
{
    if (!name)
        return {};
    WCHAR mapped[kMappedChars];
    dbiMapName(block, name, mapped, kMappedChars);
    return mapped[0] ? std::u16string(mapped) : std::u16string(name);
}

const WCHAR* const* rfSqlDriverWords(DBITransaction* block, int32_t code)
{
    return reinterpret_cast<const WCHAR* const*>(dbiAsk(block, code));
}

void rfSqlDeclareError(DBITransaction* block, uint32_t message, int32_t code)
{
    dbiDeclareError(block, rfMessage(message).c_str());
    // Set last, so that the caller's code is the one that remains.
    block->error = code;
}
