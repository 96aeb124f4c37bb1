/*
 * Puts itself in front of the responder installed before it, writes message boxes to the given
 * stream and passes every showing on. With no earlier responder, the answer is 0 or a default-made
 * one.
 */
#include "host/command/command_responder.h"

#include "platform/base/utf.h"

CommandResponder::CommandResponder(std::ostream& err) : err_(err), previous_(vx::ui::responder())
{
    // previous_ has to be read before this call, or forwarding would call this object without end.
    vx::ui::setResponder(this);
}

// Nested instances must go in reverse order of their making.
CommandResponder::~CommandResponder() { vx::ui::setResponder(previous_); }

int CommandResponder::messageBox(const vx::ui::MessageBoxShown& box)
{
    err_ << "reportflow: message box \"" << utf16ToUtf8(box.caption)
         << "\": " << utf16ToUtf8(box.text) << "\n";
    return previous_ ? previous_->messageBox(box) : 0;
}

vx::ui::DialogAnswer CommandResponder::dialog(const vx::ui::DialogShown& shown)
{
    return previous_ ? previous_->dialog(shown) : vx::ui::DialogAnswer{};
}

UINT CommandResponder::menu(const vx::ui::MenuShown& shown)
{
    return previous_ ? previous_->menu(shown) : 0;
}

vx::ui::FileDialogAnswer CommandResponder::fileDialog(const vx::ui::FileDialogShown& shown)
{
    return previous_ ? previous_->fileDialog(shown) : vx::ui::FileDialogAnswer{};
}

vx::ui::PrintDialogAnswer CommandResponder::printDialog(const vx::ui::PrintDialogShown& shown)
{
    return previous_ ? previous_->printDialog(shown) : vx::ui::PrintDialogAnswer{};
}
