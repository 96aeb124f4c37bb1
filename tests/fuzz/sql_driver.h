#pragma once
// A driver for the fuzz targets of the select syntax and the SQL scanners:
// the first byte of the input picks its SQL dialect (owner qualification,
// outer joins in the FROM clause, outer marks, name mapping, extra words),
// and it answers the requests of the converter and the scanners the way a
// real driver would, writing no more than the buffers it is given.

#include <cstdint>
#include <string>

#include "engine/database/transaction.h"
#include "runtime/memory/mem_context.h"

namespace fuzz {

class SqlDriver {
public:
    explicit SqlDriver(uint8_t dialect) : dialect_(dialect) { current() = this; }
    ~SqlDriver() { current() = nullptr; }
    SqlDriver(const SqlDriver&) = delete;
    SqlDriver& operator=(const SqlDriver&) = delete;

    static int32_t dispatch(DBITransaction* block)
    {
        current()->answer(block);
        return 0;
    }

    // A block in the memory context with this driver behind it.
    DBITransaction block(MemContext* memory)
    {
        DBITransaction block{};
        block.context = memory;
        block.callback = dispatch;
        block.noNameMapping = on(5);
        block.logId = owner_;
        return block;
    }

private:
    static SqlDriver*& current()
    {
        static SqlDriver* driver = nullptr;
        return driver;
    }
    bool on(int bit) const { return (dialect_ >> bit) & 1; }

    void answer(DBITransaction* block)
    {
        switch (block->request) {
        case DBI_REQ_OWNER_QUALIFICATION:
            block->result = on(0);
            break;
        case DBI_REQ_OUTER_JOIN_LIST:
            block->result = on(1);
            break;
        case DBI_REQ_OUTER_MARK_MODE:
            block->result = on(2);
            break;
        case DBI_REQ_NAME_TEST: {
            const std::u16string name = reinterpret_cast<const char16_t*>(block->argument2);
            block->error = name.find(u'(') != std::u16string::npos ? 1 : 0;
            break;
        }
        case DBI_REQ_MAP_NAME: {
            auto* out = reinterpret_cast<char16_t*>(block->argument2);
            const std::u16string mapped =
                on(3) ? u"\"" + std::u16string(block->statement) + u"\"" : u"";
            const size_t n = std::min<size_t>(mapped.size(), block->argument5 - 1);
            mapped.copy(out, n);
            out[n] = 0;
            break;
        }
        case DBI_REQ_SELECT_WORDS:
        case DBI_REQ_FROM_WORDS:
        case DBI_REQ_WHERE_WORDS:
            block->result = on(4) ? reinterpret_cast<intptr_t>(kWords) : 0;
            break;
        case DBI_REQ_OUTER_JOIN_TEXT:
            if (on(1)) {
                text_ = u"{oj joined}";
                block->result = reinterpret_cast<intptr_t>(text_.c_str());
            } else {
                auto* r = reinterpret_cast<RFJoinRecord*>(const_cast<char16_t*>(block->statement));
                const std::u16string predicate =
                    std::u16string(r->leftColumn) + u" = " + r->rightColumn;
                const size_t n =
                    std::min<size_t>(predicate.size(), r->predicateBytes / sizeof(char16_t) - 1);
                predicate.copy(r->predicate, n);
                r->predicate[n] = 0;
            }
            break;
        default:
            break;
        }
    }

    static constexpr const char16_t* kWords[] = {u"holdlock", u"limit", u"nolock", u""};
    uint8_t dialect_;
    std::u16string text_;
    char16_t owner_[6] = u"owner";
};

}  // namespace fuzz
