/*
 * Holds the one picture service shared by the program, as a plain unowned pointer.
 */
#include "engine/paint/picture_drawing.h"

namespace {

RFPictureDrawing* g_pictureDrawing = nullptr;

}  // namespace

void rfSetPictureDrawing(RFPictureDrawing* service) { g_pictureDrawing = service; }

RFPictureDrawing* rfPictureDrawing() { return g_pictureDrawing; }
