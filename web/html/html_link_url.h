#pragma once
// Whether a URL that a report or its data give may become a link or a
// picture's source in a page: a URL whose scheme runs script
// ("javascript:", "vbscript:") or embeds a document ("data:") may not,
// however its letters are cased and whatever blanks and control
// characters come before or inside the scheme.

#include <string_view>

bool rfHtmlSafeURL(std::u16string_view url);
