/*
 * Holds the installed responder, as a pointer it does not own, and a bounded log of what was
 * shown.
 */
#include "platform/ui/responder.h"

namespace vx::ui {
namespace {

constexpr size_t kLogLimit = 256;

Responder* g_installed = nullptr;

std::vector<Shown>& log()
{
    static std::vector<Shown> entries;
    return entries;
}

}  // namespace

void setResponder(Responder* responder) { g_installed = responder; }

Responder* responder() { return g_installed; }

const std::vector<Shown>& shownLog() { return log(); }

void clearShownLog() { log().clear(); }

void record(Shown shown)
{
    auto& entries = log();
    // Makes room before adding, so the log never exceeds its limit; earlier entries shift down one
    // index.
    if (entries.size() >= kLogLimit)
        entries.erase(entries.begin());
    entries.push_back(std::move(shown));
}

}  // namespace vx::ui
