/*
 * Parse tokenizes the text into entries_ in the order read, then builds merged_ from them, sorted
 * and joined. Contains searches only merged_, while count_ tells an empty list from one whose
 * pairs hold no page. Both arrays come from the report's memory context, so the report has to
 * outlive the range or its last Free.
 */
#include "engine/print/page_range.h"

#include <algorithm>
#include <climits>

#include "engine/base/lexer.h"
#include "engine/base/report_record.h"
#include "platform/base/wide_string.h"

namespace {

// The next token when it is an integer, as a page number (a number too
// large counts as the largest).
bool readNumber(RFLexer* lexer, int32_t* value)
{
    RFToken* token = rfLexGetToken(lexer, TK_INTEGER);
    if (!token)
        return false;
    int64_t v = 0;
    // The cap is applied at each digit, so v * 10 + 9 stays within 64 bits however long the number
    // is: "99999999999" gives 2147483647.
    for (const WCHAR* c = token->text(); *c >= u'0' && *c <= u'9'; ++c)
        v = std::min<int64_t>(v * 10 + (*c - u'0'), INT32_MAX);
    rfLexRecycle(lexer, token);
    *value = static_cast<int32_t>(v);
    return true;
}

// Takes the operator `text` when it comes next.
bool takeOperator(RFLexer* lexer, const WCHAR* text)
{
    RFToken* token = rfLexGetToken(lexer, TK_OPERATOR);
    if (!token)
        return false;
    const bool same = crt::wcscmp(token->text(), text) == 0;
    // A different operator goes back to the lexer, so the next read meets it instead of skipping
    // it.
    if (same)
        rfLexRecycle(lexer, token);
    else
        rfLexPushBack(lexer, token, TK_OPERATOR);
    return same;
}

}  // namespace

RFPageRange::~RFPageRange() { Free(); }

void RFPageRange::Free()
{
    if (report_) {
        memFree(report_->context, entries_);
        memFree(report_->context, merged_);
    }
    entries_ = merged_ = nullptr;
    count_ = mergedCount_ = 0;
}

bool RFPageRange::Parse(RFReportRecord* report, const WCHAR* text)
{
    Free();
    report_ = report;
    if (!text || !*text)
        return true;
    // Every entry takes a digit and a separator.
    const size_t room = crt::wcslen(text) / 2 + 1;
    entries_ = static_cast<RFPageRangeEntry*>(
        memAlloc(report->context, room * sizeof(RFPageRangeEntry), nullptr));
    RFLexer* lexer = entries_ ? rfLexCreate(report->context, nullptr, text) : nullptr;
    // A failed allocation and a failed lexer both end here, and Free leaves count_ at 0, so
    // Contains then accepts every page.
    if (!lexer) {
        Free();
        return false;
    }
    lexer->datesAllowed = 0;
    int32_t from = 0;
    while (static_cast<size_t>(count_) < room && readNumber(lexer, &from)) {
        if (rfLexPeekKind(lexer) != TK_END && takeOperator(lexer, u"-")) {
            int32_t to = 0;
            if (!readNumber(lexer, &to))
                break;
            const bool ends = rfLexPeekKind(lexer) == TK_END;
            if (!ends && !takeOperator(lexer, u","))
                break;
            entries_[count_++] = {from, to};
            if (ends)
                break;
            continue;
        }
        entries_[count_++] = {from, from};
        // The result is ignored because the comma is optional here; the next readNumber decides
        // whether reading goes on.
        takeOperator(lexer, u",");
    }
    rfLexFree(lexer);

    // The pages as sorted intervals without overlaps.
    merged_ = count_ ? static_cast<RFPageRangeEntry*>(memAlloc(report->context,
                           static_cast<size_t>(count_) * sizeof(RFPageRangeEntry), nullptr))
                     : nullptr;
    if (count_ && !merged_) {
        Free();
        return false;
    }
    // "5-3" is left out here but still counts in count_, so a list of only that pair prints
    // nothing rather than everything.
    for (int32_t i = 0; i < count_; ++i)
        if (entries_[i].from <= entries_[i].to)
            merged_[mergedCount_++] = entries_[i];
    std::sort(merged_, merged_ + mergedCount_,
        [](const RFPageRangeEntry& a, const RFPageRangeEntry& b) { return a.from < b.from; });
    int32_t kept = 0;
    for (int32_t i = 0; i < mergedCount_; ++i) {
        // Touching intervals join too: "8-10,2,5,9-12,3" becomes 2-3, 5-5, 8-12. The sum is 64-bit
        // because `to` can be INT32_MAX.
        if (kept && static_cast<int64_t>(merged_[i].from) <= int64_t{merged_[kept - 1].to} + 1)
            merged_[kept - 1].to = std::max(merged_[kept - 1].to, merged_[i].to);
        else
            merged_[kept++] = merged_[i];
    }
    mergedCount_ = kept;
    return true;
}

bool RFPageRange::Contains(int32_t page) const
{
    if (count_ == 0)
        return true;
    const RFPageRangeEntry* begin = merged_;
    const RFPageRangeEntry* end = merged_ + mergedCount_;
    // Since the intervals are disjoint, only the last one starting at or before the page can hold
    // it. With 2-3, 5-5, 8-12, page 6 finds 5-5 and fails, page 9 finds 8-12 and passes.
    const RFPageRangeEntry* after = std::upper_bound(
        begin, end, page, [](int32_t p, const RFPageRangeEntry& e) { return p < e.from; });
    return after != begin && page <= (after - 1)->to;
}
