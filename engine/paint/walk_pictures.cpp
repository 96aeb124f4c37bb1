/*
 * Keeps loaded pictures in a vector ordered from least to most recently used, so eviction takes
 * the front and a hit moves to the back.
 */
#include "engine/paint/walk_pictures.h"

#include <algorithm>

namespace {

constexpr size_t kKeptPictures = 8;

bool sameRequest(const RFPictureRequest& a, const RFPictureRequest& b)
{
    return a.report == b.report && a.dc == b.dc && a.flags == b.flags &&
        a.transparent == b.transparent && a.width == b.width && a.height == b.height &&
        a.page == b.page && a.rotation == b.rotation;
}

}  // namespace

RFWalkPictures::~RFWalkPictures()
{
    while (!entries_.empty())
        FreeOldest();
}

OsPicture* RFWalkPictures::Load(RFPictureDrawing* service, const RFPictureRequest& request)
{
    if (!service || !request.name)
        return nullptr;
    const std::u16string name = request.name;
    auto found = std::find_if(entries_.begin(), entries_.end(),
        [&](const Entry& e) { return e.name == name && sameRequest(e.request, request); });
    if (found != entries_.end()) {
        // Moves the hit to the back and keeps the others in order: A B C with a hit on B becomes A
        // C B.
        std::rotate(found, found + 1, entries_.end());
        return entries_.back().picture;
    }
    OsPicture* picture = service->Load(request);
    if (!picture)
        return nullptr;
    // Makes room only after a successful load, so a failed one evicts nothing.
    if (entries_.size() >= kKeptPictures)
        FreeOldest();
    service_ = service;
    entries_.push_back({name, request, picture});
    entries_.back().request.name = nullptr;  // `name` holds it
    return picture;
}

void RFWalkPictures::Take(OsPicture* picture)
{
    // Drops the entry without freeing its picture, so the destructor will not free it either.
    std::erase_if(entries_, [&](const Entry& e) { return e.picture == picture; });
}

void RFWalkPictures::FreeOldest()
{
    service_->Free(entries_.front().picture);
    entries_.erase(entries_.begin());
}
