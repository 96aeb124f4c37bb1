#pragma once
// The caption form of a text, a button's or a label's text in a page: the
// accelerator mark "&" is dropped, "&&" stands for one "&" and "&nbsp;"
// for a blank that does not break.  The result is plain text for the tag
// writer to escape, so a caption never carries markup into the page.

#include <string>
#include <string_view>

std::u16string rfHtmlCaption(std::u16string_view text);
