#pragma once
// The copying loops shared by the buffered files and stream buffers: bytes
// go out of or into a buffer whose state is the bytes left (unread, or
// free) and the position of the next byte.

#include <cstdint>
#include <cstring>

// Delivers up to n bytes, calling refill() whenever the buffer is used up;
// refill answers the bytes it put at the start of the buffer, 0 to end.
// The bytes delivered.
template <class Refill>
uint32_t bufferedRead(
    uint8_t* buffer, uint32_t& left, uint32_t& position, void* target, uint32_t n, Refill refill)
{
    auto* out = static_cast<uint8_t*>(target);
    uint32_t delivered = 0;
    while (delivered < n) {
        if (left == 0) {
            const uint32_t got = refill();
            if (got == 0)
                break;
            left = got;
            position = 0;
        }
        const uint32_t take = n - delivered < left ? n - delivered : left;
        std::memcpy(out + delivered, buffer + position, take);
        delivered += take;
        position += take;
        left -= take;
    }
    return delivered;
}

// Collects n bytes, calling flush() (which empties the buffer, or answers
// false) whenever no free byte is left; false when a flush failed.
template <class Flush>
bool bufferedWrite(
    uint8_t* buffer, uint32_t& left, uint32_t& position, const void* data, uint32_t n, Flush flush)
{
    const auto* in = static_cast<const uint8_t*>(data);
    for (uint32_t done = 0; done < n;) {
        if (left == 0 && !flush())
            return false;
        const uint32_t take = n - done < left ? n - done : left;
        std::memcpy(buffer + position, in + done, take);
        done += take;
        position += take;
        left -= take;
    }
    return true;
}
