#include "engine/sql/sql_names.h"

#include <string>
#include <vector>

#include "engine/database/transaction.h"
#include "engine/sql/select_requests.h"
#include "engine/sql/sql_lexical.h"

using vx::sql::isBlank;

namespace {

constexpr int32_t kMostParts = 5;

WCHAR quoteOf(const DBITransaction* block) { return block->quoteChar ? block->quoteChar : u'"'; }

// The characters of one part at `p`: a quoted part with its quotes (a
// doubled quote stays in it), or a run up to a blank, comma, dot or the end.
std::u16string scanPart(RFNameParts* parts, const WCHAR*& p)
{
    const WCHAR* begin = p;
    if (*p == u'"') {
        for (++p;; ++p) {
            if (!*p) {
                parts->malformed = 1;
                return {};
            }
            if (*p == u'"') {
                if (p[1] != u'"')
                    break;
                ++p;
            }
        }
        ++p;
    } else {
        while (*p && !isBlank(*p) && *p != u',' && *p != u'.')
            ++p;
    }
    if (p - begin > RF_NAME_PART_MAX) {
        parts->malformed = 1;
        return {};
    }
    return std::u16string(begin, p);
}

// One part of the name: empty parts between two dots are passed over (or,
// past the second part of a column name, stand for the owner); a part the
// driver does not take for a plain name stops the reading.
std::u16string readPart(DBITransaction* block, RFNameParts* parts, const WCHAR*& p, size_t read)
{
    for (;;) {
        std::u16string part = scanPart(parts, p);
        if (parts->malformed) {
            parts->stop = 1;
            return {};
        }
        if (!part.empty()) {
            const WCHAR quote = quoteOf(block);
            if ((part[0] != quote || (part.size() > 1 && part[1] == quote)) &&
                rfSqlNameTest(block, part.c_str(), true))
                parts->stop = 1;
            return part;
        }
        if (*p != u'.') {
            parts->stop = 1;
            return {};
        }
        if (!parts->tableMode && read >= 2)
            return sqlOwnerName(block);
        ++p;
    }
}

void store(WCHAR (&field)[RF_NAME_PART_CHARS], std::u16string part)
{
    if (part.size() >= 2 && part.front() == u'"' && part.back() == u'"')
        part = part.substr(1, part.size() - 2);
    const size_t n = part.size() < RF_NAME_PART_MAX ? part.size() : RF_NAME_PART_MAX;
    part.copy(field, n);
    field[n] = 0;
}

}  // namespace

const WCHAR* sqlOwnerName(const DBITransaction* block)
{
    return block && block->logId ? block->logId : u"";
}

void sqlReadName(DBITransaction* block, RFNameParts* parts)
{
    const WCHAR* p = parts->position;
    std::vector<std::u16string> read;
    for (;;) {
        read.push_back(readPart(block, parts, p, read.size()));
        if (parts->stop || read.back().empty() || *p != u'.')
            break;
        if (read.size() == kMostParts) {
            parts->malformed = 1;
            parts->stop = 1;
            break;
        }
        ++p;
        while (isBlank(*p))
            ++p;
    }
    parts->position = p;
    if (parts->stop)
        return;
    WCHAR(*slots[4])
    [RF_NAME_PART_CHARS] = {&parts->column, &parts->table, &parts->owner, &parts->database};
    size_t slot = parts->tableMode ? 1 : 0;
    for (auto part = read.rbegin(); part != read.rend() && slot < 4; ++part, ++slot)
        store(*slots[slot], *part);
    if (!parts->owner[0])
        store(parts->owner, sqlOwnerName(block));
}
