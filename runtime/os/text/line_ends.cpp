/*
 * Rewrites the line ends of wide text by one shared walk, convert, which hands each resulting unit
 * to a callback. osLineEndCount counts those units and osLineEndConvert stores them, so a buffer
 * sized by the first fits the second when both get the same arguments.
 */
#include "runtime/os/text/line_ends.h"

namespace {

constexpr WCHAR CR = 13;
constexpr WCHAR LF = 10;

bool dropping(int kind) { return kind == LINE_END_DROP_LF || kind == LINE_END_DROP_CR; }

// Calls emit (unit) for every unit the conversion yields; stops when emit
// answers false.
template <class Emit>
void convert(const WCHAR* text, int32_t count, int remove, int kind, int add, Emit emit)
{
    const bool pair = kind == LINE_END_PAIR && add;
    const bool dropLf = kind == LINE_END_DROP_LF && remove;
    const bool dropCr = kind == LINE_END_DROP_CR && remove;
    for (int32_t i = 0; i < count; ++i) {
        const WCHAR c = text[i];
        if ((c == LF && dropLf) || (c == CR && dropCr))
            continue;
        // A CR in the last place counts as lone, since nothing after count is looked at. "a\n\r"
        // has two lone ends and grows from 3 units to 5.
        if (pair && c == CR && (i + 1 >= count || text[i + 1] != LF)) {
            if (!emit(CR) || !emit(LF))
                return;
            continue;
        }
        if (pair && c == LF && (i == 0 || text[i - 1] != CR)) {
            if (!emit(CR) || !emit(LF))
                return;
            continue;
        }
        if (!emit(c))
            return;
    }
}

}  // namespace

int32_t osLineEndCount(const WCHAR* text, int32_t count, int remove, int kind, int add)
{
    if (!text || count <= 0)
        return 0;
    // Without the remove switch nothing is dropped, so the count is unchanged; osLineEndConvert
    // refuses the same case and leaves target untouched.
    if (dropping(kind) && !remove)
        return count;
    int32_t n = 0;
    convert(text, count, remove, kind, add, [&](WCHAR) {
        ++n;
        return true;
    });
    return n;
}

int osLineEndConvert(const WCHAR* source, int32_t count, WCHAR* target, int32_t capacity,
    int remove, int kind, int add)
{
    if (dropping(kind) && !remove)
        return 0;
    if (!source || !target)
        return 0;
    int32_t n = 0;
    convert(source, count, remove, kind, add, [&](WCHAR c) {
        // Stopping here can cut a pair: "\n\n" with a capacity of 3 gives CR LF CR.
        if (n >= capacity)
            return false;
        target[n++] = c;
        return true;
    });
    return 1;
}
