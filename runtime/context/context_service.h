#pragma once
// Context services: up to five service objects that the program loading the
// engine installs by number (1 to 5).  Every slot starts with a default
// service that answers constants.  The engine asks the host kind (service 1)
// and hands SQL texts to services 3 and 5 (engine/database/context_forwarders.h);
// what those services do with the texts is the host's business.

#include <cstdint>

#include "platform/base/types.h"

// Common head of every service: two operations of the derived type, then the
// destructor.
class __attribute__((visibility("default"))) ContextService {
public:
    virtual int32_t operation0();
    virtual int32_t operation1();
    virtual ~ContextService();
};

// Service 1: the host.  Operation 0 answers the host kind.
class __attribute__((visibility("default"))) HostContextService : public ContextService {
public:
    int32_t operation0() override;  // host kind
    virtual int32_t operation3();
    virtual int32_t operation4();
    virtual int32_t operation5();
    virtual int32_t operation6();
    virtual int32_t operation7();
    virtual int32_t operation8();
};

class __attribute__((visibility("default"))) ContextService2 : public ContextService {
public:
    virtual int32_t operation3();
    virtual int32_t operation4();
    virtual int32_t operation5();
    virtual int32_t operation6();
    virtual int32_t operation7();
    virtual int32_t operation8();
    virtual int32_t operation9();
};

// Service 3.  Operation 3 takes a UTF-16 text.
class __attribute__((visibility("default"))) ContextService3 : public ContextService {
public:
    virtual int32_t operation3(const char16_t* text);
};

class __attribute__((visibility("default"))) ContextService4 : public ContextService {
public:
    virtual int32_t operation3();
    virtual int32_t operation4();
    virtual int32_t operation5();
    virtual int32_t operation6(int32_t a, int32_t b);
};

// Service 5.  Operations 3 to 7 take SQL texts as multibyte texts (the
// system code page or UTF-8, as the driver's character set asks); a text may
// be null.
class __attribute__((visibility("default"))) ContextService5 : public ContextService {
public:
    virtual int32_t operation3(const char* text, int32_t value);
    virtual int32_t operation4(
        const char* text1, const char* text2, const char* text3, const char* text4, int32_t value);
    virtual int32_t operation5(int32_t value, const char* text1, const char* text2,
        const char* text3, const char* text4, int32_t value1, int32_t value2, int32_t value3);
    virtual int32_t operation6(int32_t value, const char* text1, const char* text2,
        const char* text3, const char* text4, const char* text5, int32_t value1, int32_t value2);
    virtual int32_t operation7(int32_t value, const char* text1, const char* text2,
        const char* text3, const char* text4, int32_t value1, int32_t value2);
    virtual int32_t operation8(int32_t a, int32_t b);
};

// Installs `service` in slot `number` (1 to 5; null empties the slot) and
// answers the service that was there; other numbers answer null and change
// nothing.  The host keeps ownership of what it installs.
VX_EXPORT ContextService* VX_SetContextService(int32_t number, ContextService* service);

// The service in slot `number` (1 to 5), null for other numbers.
VX_EXPORT ContextService* VX_GetContextService(int32_t number);

// The host kind answered by service 1; 0 when slot 1 is empty.  A non-zero
// kind means the host manages the database driver libraries itself.
int32_t ctxGetHostKind();

// Reads the host kind once, when the library is loaded.
void ctxCacheHostKind();
