/*
 * Loads a message text from the module's string table and puts numbers in place of its "%d" marks.
 */
#include "engine/base/messages.h"

#include "platform/resources/load_string.h"
#include "runtime/module/module_instance.h"

namespace {

std::u16string fill(const std::u16string& format, const int32_t* numbers, int count)
{
    std::u16string out;
    int used = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        // Once the numbers run out, a further "%d" stays as text: 5 and 7 turn "%d of %d, %d" into
        // "5 of 7, %d".
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'd' && used < count) {
            for (char c : std::to_string(numbers[used++]))
                out += static_cast<char16_t>(c);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace

std::u16string rfMessage(uint32_t id, int32_t first, int32_t second)
{
    WCHAR text[512];
    int n = LoadStringW(shInstance(), id, text, 512);
    int32_t numbers[2] = {first, second};
    // LoadStringW answers 0 for an id it can't find.
    if (n <= 0) {
        int32_t idNumber = static_cast<int32_t>(id);
        return fill(u"Message %d not in resource file.", &idNumber, 1);
    }
    return fill(std::u16string(text, static_cast<size_t>(n)), numbers, 2);
}
