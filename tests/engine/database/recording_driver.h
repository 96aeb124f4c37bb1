#pragma once
// A driver that lives in the test: the block's callback records every
// request with the texts it carried and answers from a table the test
// fills (result, error code, error text, or an action of its own).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/database/transaction.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/date_time.h"

struct RecordedRequest {
    int32_t code;
    std::u16string statement;  // the statement text when the request carried one
};

struct RecordingAnswer {
    intptr_t result = 0;
    int32_t error = 0;
    std::u16string errorText;
    // Runs instead of the fixed answer when set.
    std::function<void(DBITransaction*)> action;
};

class RecordingDriver {
public:
    RecordingDriver()
    {
        context_ = memContextCreate(0);
        block_ = {};
        block_.callback = &RecordingDriver::dispatch;
        block_.context = context_;
        current() = this;
    }
    ~RecordingDriver()
    {
        current() = nullptr;
        memContextDestroy(context_);
    }
    RecordingDriver(const RecordingDriver&) = delete;
    RecordingDriver& operator=(const RecordingDriver&) = delete;

    DBITransaction* block() { return &block_; }
    MemContext* context() const { return context_; }
    void answer(int32_t code, RecordingAnswer a) { answers_[code] = std::move(a); }
    // Date-time literals as this driver writes them: D'2024-3-1' for a date,
    // with a "T" after it for a datetime.
    void answerDates()
    {
        answer(DBI_REQ_DATETIME_LITERAL, {.action = [this](DBITransaction* b) {
            const auto* v = reinterpret_cast<const ShDateTime*>(b->argument2);
            const std::string text = "D'" + std::to_string(v->year + 1900) + "-" +
                std::to_string(v->month + 1) + "-" + std::to_string(v->day) + "'" +
                (v->hour == DT_NO_TIME ? "" : "T");
            dateLiteral_.assign(text.begin(), text.end());
            b->result = reinterpret_cast<intptr_t>(dateLiteral_.c_str());
        }});
    }
    const std::vector<RecordedRequest>& requests() const { return requests_; }
    std::vector<int32_t> codes() const
    {
        std::vector<int32_t> out;
        for (const RecordedRequest& r : requests_)
            out.push_back(r.code);
        return out;
    }
    // The statements of the requests with `code`, in order.
    std::vector<std::u16string> statements(int32_t code) const
    {
        std::vector<std::u16string> out;
        for (const RecordedRequest& r : requests_)
            if (r.code == code)
                out.push_back(r.statement);
        return out;
    }
    void clear() { requests_.clear(); }

private:
    static RecordingDriver*& current()
    {
        static RecordingDriver* driver = nullptr;
        return driver;
    }
    static int32_t dispatch(DBITransaction* block)
    {
        RecordingDriver* self = current();
        RecordedRequest r{block->request, {}};
        if (block->statement)
            r.statement = block->statement;
        self->requests_.push_back(r);
        block->error = 0;
        auto it = self->answers_.find(block->request);
        if (it == self->answers_.end())
            return 0;
        const RecordingAnswer& a = it->second;
        if (a.action) {
            a.action(block);
            return 0;
        }
        block->result = a.result;
        block->error = a.error;
        size_t n = 0;
        for (; n < a.errorText.size() && n + 1 < DBI_ERROR_TEXT_CHARS; ++n)
            block->errorText[n] = a.errorText[n];
        block->errorText[n] = 0;
        return 0;
    }

    MemContext* context_ = nullptr;
    DBITransaction block_;
    std::map<int32_t, RecordingAnswer> answers_;
    std::vector<RecordedRequest> requests_;
    std::u16string dateLiteral_;
};
