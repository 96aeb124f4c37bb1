#pragma once
// A responder that answers every open and save dialog with the answer the
// test sets, and keeps what each dialog showed; installed for its scope.

#include <vector>

#include "platform/ui/responder.h"

struct FileChooser : vx::ui::Responder {
    FileChooser() { vx::ui::setResponder(this); }
    ~FileChooser() override { vx::ui::setResponder(nullptr); }
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;
    vx::ui::FileDialogAnswer fileDialog(const vx::ui::FileDialogShown& shown) override
    {
        seen.push_back(shown);
        return answer;
    }
    vx::ui::FileDialogAnswer answer;
    std::vector<vx::ui::FileDialogShown> seen;
};
