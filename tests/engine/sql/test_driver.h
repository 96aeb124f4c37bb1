/*
 * Stands in for a database driver: code under test puts a request in the block and calls its
 * callback, dispatch, which passes the block to the current TestDriver. The answer goes back in
 * the block's result, error or argument fields, or into a buffer the block points to. DriverTest
 * wires this up before each test and takes it down afterwards, so a test only sets the driver's
 * fields before calling the code.
 */
#pragma once
// A small driver behind a transaction block that answers the requests of
// the select converter, the SQL scanners and query mode as the examples of
// the syntax assume: no owner qualification, no FROM-join and no outer-mark
// mode, no name recognised, no mapping, no extra words; each of them can be
// switched on.  Outer joins become "left op right" predicates, or an
// "{oj ...}" FROM text in FROM-join mode; dates become ISO literals.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/database/transaction.h"
#include "platform/base/wide_string.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"
#include "runtime/values/date_time.h"

namespace sql_test {

// Copies unit by unit without converting, so it suits ASCII text only.
inline std::string narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}
inline std::u16string widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

struct TestDriver {
    int16_t ownerQualification = 0;
    int32_t fromJoinMode = 0;
    int32_t outerMarkMode = 0;
    std::vector<std::u16string> recognised;  // names the name test takes for no plain name
    std::function<std::u16string(const std::u16string&)> map;    // request 172
    std::vector<std::u16string> endWords, hintWords, skipWords;  // requests 184, 185, 186
    // Each request number in the order of arrival, including those the switch does not handle.
    std::vector<int32_t> requests;
    std::u16string literal;   // the last date literal
    std::u16string joinText;  // the last FROM text of outer joins
    // One slot per word list, so answering one request leaves the other two lists intact. The
    // pointers lead into the word vectors, which must stay unchanged while a list is in use.
    std::vector<const char16_t*> lists[3];
    ShList* parsedWhere = nullptr;  // request 238: the driver's own predicates

    void answer(DBITransaction* block);
};

// The callback receives nothing but the block, so it finds its driver here; only one can be active
// at a time.
inline TestDriver* g_driver = nullptr;

inline int32_t dispatch(DBITransaction* block)
{
    g_driver->answer(block);
    return 0;
}

inline std::u16string text(const WCHAR* p) { return p ? p : u""; }

inline void TestDriver::answer(DBITransaction* block)
{
    requests.push_back(block->request);
    auto words = [&](std::vector<std::u16string>& from, int slot) {
        lists[slot].clear();
        for (const std::u16string& w : from)
            lists[slot].push_back(w.c_str());
        // An empty string ends the list. With no words at all the result is 0 instead of an empty
        // list.
        lists[slot].push_back(u"");
        block->result = from.empty() ? 0 : reinterpret_cast<intptr_t>(lists[slot].data());
    };
    switch (block->request) {
    case DBI_REQ_OWNER_QUALIFICATION:
        block->result = ownerQualification;
        break;
    case DBI_REQ_OUTER_JOIN_LIST:
        block->result = fromJoinMode;
        break;
    case DBI_REQ_OUTER_MARK_MODE:
        block->result = outerMarkMode;
        break;
    // Answers through error, not result: 1 for a name with an opening parenthesis or one in
    // recognised, compared without regard to case.
    case DBI_REQ_NAME_TEST: {
        const std::u16string name = reinterpret_cast<const WCHAR*>(block->argument2);
        bool known = name.find(u'(') != std::u16string::npos;
        for (const std::u16string& r : recognised)
            known = known || crt::_wcsicmp(r.c_str(), name.c_str()) == 0;
        block->error = known ? 1 : 0;
        break;
    }
    case DBI_REQ_MAP_NAME: {
        auto* out = reinterpret_cast<WCHAR*>(block->argument2);
        // An empty string in the caller's buffer means no mapping. No size comes with the request,
        // so a mapped name must fit together with its terminator.
        out[0] = 0;
        if (map) {
            const std::u16string mapped = map(block->statement);
            mapped.copy(out, mapped.size());
            out[mapped.size()] = 0;
        }
        break;
    }
    case DBI_REQ_SELECT_WORDS:
        words(endWords, 0);
        break;
    case DBI_REQ_FROM_WORDS:
        words(hintWords, 1);
        break;
    case DBI_REQ_WHERE_WORDS:
        words(skipWords, 2);
        break;
    case DBI_REQ_DATETIME_LITERAL: {
        const auto* when = reinterpret_cast<const ShDateTime*>(block->argument2);
        char buffer[64];
        // Years count from 1900 and months from 0: year 99, month 11, day 31 gives '1999-12-31'.
        // The time is added only if the hour is set.
        if (when->hour == DT_NO_TIME)
            std::snprintf(buffer, sizeof buffer, "'%04d-%02d-%02d'", when->year + 1900,
                when->month + 1, when->day);
        else
            std::snprintf(buffer, sizeof buffer, "'%04d-%02d-%02d %02d:%02d:%02d'",
                when->year + 1900, when->month + 1, when->day, when->hour, when->minute,
                when->second);
        // Kept in the driver because the result points at it after this call returns; the next
        // date literal replaces it.
        literal = widen(buffer);
        block->result = reinterpret_cast<intptr_t>(literal.c_str());
        break;
    }
    case DBI_REQ_OUTER_JOIN_TEXT:
        // statement carries no text here: it is a list of join records in FROM-join mode,
        // otherwise a single record whose predicate buffer is filled.
        if (fromJoinMode) {
            auto* list = reinterpret_cast<ShList*>(const_cast<WCHAR*>(block->statement));
            std::u16string from;
            for (void* data = shListFirst(list); data; data = shListNext(list)) {
                const auto* r = static_cast<const RFJoinRecord*>(data);
                const bool left = text(r->outerColumn) == text(r->leftColumn);
                from += u"{oj " + text(r->leftTable) + u" " + text(r->leftAlias) +
                    (left ? u" LEFT OUTER JOIN " : u" RIGHT OUTER JOIN ") + text(r->rightTable) +
                    u" " + text(r->rightAlias) + u" ON " + text(r->leftColumn) + u" " +
                    text(r->op) + u" " + text(r->rightColumn) + u"}";
            }
            block->result =
                reinterpret_cast<intptr_t>(osStrDup(block->context, from.c_str(), block->subPool));
        } else {
            auto* r = reinterpret_cast<RFJoinRecord*>(const_cast<WCHAR*>(block->statement));
            // The (+) goes on the side opposite the outer column: e.dept = d.id with e.dept outer
            // becomes "e.dept = d.id(+) ".
            const bool left = text(r->outerColumn) == text(r->leftColumn);
            const std::u16string predicate = text(r->leftColumn) + (left ? u"" : u"(+)") + u" " +
                text(r->op) + u" " + text(r->rightColumn) + (left ? u"(+)" : u"") + u" ";
            // predicateBytes counts bytes and includes the terminator: 64 bytes leave room for 31
            // characters, and a longer predicate is cut.
            const size_t n =
                std::min<size_t>(predicate.size(), r->predicateBytes / sizeof(char16_t) - 1);
            predicate.copy(r->predicate, n);
            r->predicate[n] = 0;
        }
        break;
    case DBI_REQ_PARSE_TEXT:
        // Without a list the block stays untouched, and the scanner has to split the text itself.
        // The list is handed over by pointer, so the test still owns it.
        if (parsedWhere) {
            block->result = 1;
            block->argument1 = static_cast<int32_t>(shListCount(parsedWhere));
            block->argument2 = reinterpret_cast<intptr_t>(parsedWhere);
        }
        break;
    default:
        break;
    }
}

// A block with the test driver behind it, in a memory context of its own.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        memory = memContextCreate(0);
        block.context = memory;
        block.callback = dispatch;
        // The name that tables without an owner receive in the expected results.
        block.logId = owner;
        g_driver = &driver;
    }
    void TearDown() override
    {
        g_driver = nullptr;
        // The block and its strings use this context, so a test must be done with them before it
        // ends.
        memContextDestroy(memory);
    }

    MemContext* memory = nullptr;
    DBITransaction block{};
    TestDriver driver;
    char16_t owner[4] = u"dbo";
};

}  // namespace sql_test
