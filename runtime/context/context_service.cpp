/*
 * Keeps a table of five service pointers that a host can replace one by one, with built-in
 * services as its starting content. The built-in operations ignore their arguments and answer
 * constants, so a call through a slot nobody has replaced still gets an answer. Setting and
 * getting turn a number from 1 to 5 into an index from 0 to 4, while the host kind is asked
 * directly of the first slot. All of them work on the one table inside slots().
 */
#include "runtime/context/context_service.h"

int32_t ContextService::operation0() { return 0; }
int32_t ContextService::operation1() { return 0; }
ContextService::~ContextService() = default;

int32_t HostContextService::operation0() { return 0; }
int32_t HostContextService::operation3() { return 0; }
int32_t HostContextService::operation4() { return 0; }
int32_t HostContextService::operation5() { return 0; }
int32_t HostContextService::operation6() { return 0; }
int32_t HostContextService::operation7() { return 0; }
int32_t HostContextService::operation8() { return 1; }

int32_t ContextService2::operation3() { return 0; }
int32_t ContextService2::operation4() { return -1; }
int32_t ContextService2::operation5() { return -1; }
int32_t ContextService2::operation6() { return 0; }
int32_t ContextService2::operation7() { return 0; }
int32_t ContextService2::operation8() { return 57; }
int32_t ContextService2::operation9() { return -1; }

int32_t ContextService3::operation3(const char16_t*) { return 0; }

int32_t ContextService4::operation3() { return 0; }
int32_t ContextService4::operation4() { return 0; }
int32_t ContextService4::operation5() { return 0; }
int32_t ContextService4::operation6(int32_t, int32_t) { return 0; }

// Operations 3 to 7 answer 1001 without looking at their arguments, so null texts do no harm here.
int32_t ContextService5::operation3(const char*, int32_t) { return 1001; }
int32_t ContextService5::operation4(const char*, const char*, const char*, const char*, int32_t)
{
    return 1001;
}
int32_t ContextService5::operation5(
    int32_t, const char*, const char*, const char*, const char*, int32_t, int32_t, int32_t)
{
    return 1001;
}
int32_t ContextService5::operation6(
    int32_t, const char*, const char*, const char*, const char*, const char*, int32_t, int32_t)
{
    return 1001;
}
int32_t ContextService5::operation7(
    int32_t, const char*, const char*, const char*, const char*, int32_t, int32_t)
{
    return 1001;
}
int32_t ContextService5::operation8(int32_t, int32_t) { return 0; }

namespace {

constexpr int32_t kSlotCount = 5;

// The default services live as long as the library; the slots point at them
// until a host installs its own.
struct Defaults {
    HostContextService host;
    ContextService2 service2;
    ContextService3 service3;
    ContextService4 service4;
    ContextService5 service5;
};

Defaults& defaults()
{
    static Defaults instance;
    return instance;
}

ContextService** slots()
{
    // Filled once, on the first call, which also builds the defaults; later calls see whatever
    // VX_SetContextService has stored. As both are local statics, they are ready even if another
    // file's static initialiser calls in first.
    static ContextService* table[kSlotCount] = {
        &defaults().host,
        &defaults().service2,
        &defaults().service3,
        &defaults().service4,
        &defaults().service5,
    };
    return table;
}

int32_t g_cachedHostKind = 0;

bool validNumber(int32_t number) { return number >= 1 && number <= kSlotCount; }

}  // namespace

// A null answer has two meanings: the number was out of range, or the slot was empty.
ContextService* VX_SetContextService(int32_t number, ContextService* service)
{
    if (!validNumber(number))
        return nullptr;
    // Must be a reference, so that the assignment below changes the table itself; number 3 reaches
    // index 2.
    ContextService*& slot = slots()[number - 1];
    ContextService* previous = slot;
    slot = service;
    return previous;
}

ContextService* VX_GetContextService(int32_t number)
{
    return validNumber(number) ? slots()[number - 1] : nullptr;
}

int32_t ctxGetHostKind()
{
    // Slot 1 is null after a host installs null there; the answer is then 0, the same as the
    // default host's.
    ContextService* host = slots()[0];
    return host ? host->operation0() : 0;
}

void ctxCacheHostKind() { g_cachedHostKind = ctxGetHostKind(); }
