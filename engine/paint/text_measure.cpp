/*
 * Measures with whatever font is selected in the device context, so the caller selects it first. A
 * text's extent is found in one of three ways: line by line, with its mnemonic signs removed, or
 * as it stands. The carriage return test comes first, so in a text of several lines the "&" signs
 * are measured too.
 */
#include "engine/paint/text_measure.h"

#include <algorithm>
#include <string>

#include "platform/base/wide_string.h"

int32_t paintLineHeight(HDC dc)
{
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

void paintTextExtent(HDC dc, const WCHAR* text, SIZE* size, bool stripMnemonics)
{
    *size = SIZE{0, 0};
    if (!text)
        return;
    const std::u16string_view all(text);
    if (all.size() > 1 && all.find(u'\r') != std::u16string_view::npos) {
        int32_t lines = 0, widest = 0, tallest = 0;
        size_t start = 0;
        while (true) {
            size_t end = all.find(u'\r', start);
            std::u16string_view line = all.substr(
                start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
            SIZE s{0, 0};
            GetTextExtentPointW(dc, line.data(), static_cast<int>(line.size()), &s);
            widest = std::max<int32_t>(widest, s.cx);
            tallest = std::max<int32_t>(tallest, s.cy);
            // Empty lines count as well: "A\r" has two lines and is twice as tall as "A".
            ++lines;
            if (end == std::u16string_view::npos)
                break;
            start = end + 1;
        }
        *size = SIZE{widest, tallest * lines};
        return;
    }
    if (stripMnemonics && all.size() < 256 && all.find(u'&') != std::u16string_view::npos) {
        std::u16string shown;
        for (size_t i = 0; i < all.size(); ++i) {
            // A single "&" is dropped, also at the end, and a pair leaves one: "&Save && E&xit" is
            // measured as "Save & Exit".
            if (all[i] == u'&') {
                if (i + 1 < all.size() && all[i + 1] == u'&')
                    shown += all[++i];
                continue;
            }
            shown += all[i];
        }
        GetTextExtentPointW(dc, shown.c_str(), static_cast<int>(shown.size()), size);
        return;
    }
    GetTextExtentPointW(dc, text, static_cast<int>(all.size()), size);
}

void paintSetTextMapMode(HDC dc) { SetMapMode(dc, MM_TEXT); }
