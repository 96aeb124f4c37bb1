/*
 * Adapts a save-as row writer to the BGRDataWriter interface. It keeps the RFSaveAsFile between
 * calls, so the graph side deals only in names, values and success. file_ is set from a successful
 * `begin` until `end`; outside that span the other calls return false.
 */
#include "export/graph_data_writer.h"

#include "export/save_as_file.h"
#include "export/save_as_writer.h"

namespace {

class SaveAsDataWriter final : public BGRDataWriter {
public:
    explicit SaveAsDataWriter(std::unique_ptr<RFSaveAsWriter> writer) : writer_(std::move(writer))
    {
    }
    ~SaveAsDataWriter() override
    {
        // A writer given up before its end leaves the target as it was.
        end(false);
    }

    bool begin(MemContext* context, MemSubPool* owner, const WCHAR* path, int32_t rowCount,
        int32_t columnCount, int32_t options, int32_t encoding) override
    {
        file_ = writer_->begin(context, owner, path, rowCount, columnCount, options, encoding);
        return file_ != nullptr;
    }
    bool addField(const WCHAR* name, int32_t width, int32_t kind) override
    {
        return file_ && writer_->addField(file_, name, width, kind) != 0;
    }
    bool writeValue(const void* value) override
    {
        return file_ && writer_->writeValue(file_, value) != 0;
    }
    bool end(bool complete) override
    {
        if (!file_)
            return false;
        // The mark tells the row writer's `end` to give up the output and just release what it
        // holds.
        if (!complete)
            file_->failed = true;
        RFSaveAsFile* file = file_;
        // Cleared before the writer frees the file, so that the destructor's `end` after a normal
        // one finds nothing to do.
        file_ = nullptr;
        return writer_->end(file) != 0 && complete;
    }

private:
    std::unique_ptr<RFSaveAsWriter> writer_;
    RFSaveAsFile* file_ = nullptr;
};

}  // namespace

std::unique_ptr<BGRDataWriter> rfCreateGraphDataWriter(int32_t type)
{
    // A type without a row writer gives null.
    std::unique_ptr<RFSaveAsWriter> writer = rfSaveAsCreateWriter(type);
    if (!writer)
        return nullptr;
    return std::make_unique<SaveAsDataWriter>(std::move(writer));
}
