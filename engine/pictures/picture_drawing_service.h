#pragma once
// The painter's picture drawing done by the pictures: a picture control's
// file, a computed field's picture, a tree node's picture or icon and a
// button's bitmap are loaded with the report's memory context, library list
// and the host's name resolver, and drawn by the screen and printer drawers.

#include "platform/base/handles.h"
#include "platform/base/types.h"

class OsPictureResolver;

// Installs the pictures as the painter's picture drawing (once).
void rfRegisterPictureDrawing();

// The host's name resolver for every report's pictures, tried after the
// libraries and, for a trusted report, the name as a file; null for none.
// The caller keeps it alive while it is set.
void rfSetPictureResolver(OsPictureResolver* resolver);
OsPictureResolver* rfPictureResolver();
