#pragma once
// The EMBED elements of an HTML page: each one's attributes in the order
// written (a name written without "=" has no value), and the faults that
// stop an element from being read (an element left open, too many
// attributes).  Everything else of the page is passed over.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct PageEmbed {
    int line = 0;  // where the element starts, from 1
    std::vector<std::pair<std::string, std::optional<std::string>>> attributes;

    // The value of an attribute (the first with the name, any case).
    std::optional<std::string> attribute(std::string_view name) const;
};

struct PageFault {
    int line = 0;
    std::string text;
};

struct PageReading {
    std::vector<PageEmbed> embeds;
    std::vector<PageFault> faults;
};

// The most attributes an element may carry.
inline constexpr size_t PAGE_MAX_ATTRIBUTES = 256;

PageReading readPage(std::string_view html);
