#pragma once
// The pictures one walk of the painter draws: a picture that a field names
// in every row is loaded (and converted for the device) once for all the
// rows that show it, and freed when the walk ends.  At most a few pictures
// are kept, the one used longest ago freed first, so that a walk over rows
// of different pictures holds no more than those.

#include <string>
#include <vector>

#include "engine/paint/picture_drawing.h"

class RFWalkPictures {
public:
    RFWalkPictures() = default;
    ~RFWalkPictures();
    RFWalkPictures(const RFWalkPictures&) = delete;
    RFWalkPictures& operator=(const RFWalkPictures&) = delete;

    // The picture of the request, loaded by `service` the first time; the
    // walk frees it.  Null when it cannot be had.
    OsPicture* Load(RFPictureDrawing* service, const RFPictureRequest& request);
    // The caller keeps the picture from now on (an animation does).
    void Take(OsPicture* picture);

private:
    struct Entry {
        std::u16string name;
        RFPictureRequest request;  // without its name, which `name` holds
        OsPicture* picture;
    };
    void FreeOldest();

    RFPictureDrawing* service_ = nullptr;
    std::vector<Entry> entries_;  // the one used last at the back
};
