#pragma once
// What the command shows of the engine's message boxes: nobody answers them
// on the command line, so each box is printed on the verb's error stream
// with its caption and text and takes its default button (or the answer of
// the responder that was installed before, which still sees every showing).
// The responder is the command's while it lives.

#include <ostream>

#include "platform/ui/responder.h"

class CommandResponder : public vx::ui::Responder {
public:
    explicit CommandResponder(std::ostream& err);
    ~CommandResponder() override;
    CommandResponder(const CommandResponder&) = delete;
    CommandResponder& operator=(const CommandResponder&) = delete;

    int messageBox(const vx::ui::MessageBoxShown& box) override;
    vx::ui::DialogAnswer dialog(const vx::ui::DialogShown& shown) override;
    UINT menu(const vx::ui::MenuShown& shown) override;
    vx::ui::FileDialogAnswer fileDialog(const vx::ui::FileDialogShown& shown) override;
    vx::ui::PrintDialogAnswer printDialog(const vx::ui::PrintDialogShown& shown) override;

private:
    std::ostream& err_;
    vx::ui::Responder* previous_;
};
