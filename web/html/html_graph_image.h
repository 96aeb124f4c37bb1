#pragma once
// The picture of a graph control in an HTML form page.  The graph is built
// through the graph engine's function interface at the control's size,
// painted into a memory bitmap, and handed to the image service the host
// installs, which keeps the picture and answers the URL the page links.
// Without a service, or when it fails, the image has an empty source.
//
// The folder service keeps each picture as a PNG file
// "OBJECT_CONTROL_ROW.png" in one folder (letters, digits and "_" only in
// the name, so that no name leaves the folder) and answers that file name
// as the URL, for a page saved in the same folder.

#include <cstdint>
#include <string>

#include "platform/base/handles.h"

class RFHTMLRenderer;
struct RFObjectRecord;
struct RFRenderCell;

// The host's image service: the bitmap, the page's object name, the
// control's name and the row; true with the URL in `url`.
using RFHTMLImageService = bool (*)(HBITMAP bitmap, const std::u16string& objectName,
    const std::u16string& control, int32_t row, std::u16string& url);

// Installs the service (null: none).
void rfSetHTMLImageService(RFHTMLImageService service);
// Installs the folder service for `folder` (empty: no service).
void rfSetHTMLImageFolder(const std::string& folder);

// Draws the graph of the control at the current row and answers the URL
// of its picture; empty when there is none.
std::u16string rfHtmlGraphImage(
    RFHTMLRenderer& renderer, RFObjectRecord* control, RFRenderCell& cell);
