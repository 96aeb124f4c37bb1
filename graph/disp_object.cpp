/*
 * Lets display objects share one set of attributes until one of them changes it. The setters go
 * through setOwn, which has bgrMakeOwnDisp copy shared attributes first, so a change does not
 * reach the other holders. The owned flag decides who deletes: the destructor frees the attributes
 * only when they are the object's own.
 */
#include "graph/disp_object.h"

#include "graph/draw_context.h"

BGRDispObject::BGRDispObject(BGRPlace place, BGRDrawContext* context, BGRDisp* shared)
    : BGRObject(place), drawContext(context), disp(shared)
{
}

BGRDispObject::~BGRDispObject()
{
    if (!release)
        return;
    bgrDeleteElements(this);
    if (owned)
        delete disp;
    disp = nullptr;
}

BGRDisp* bgrMakeOwnDisp(BGRDispObject* object, const BGRDisp* source)
{
    // Without a source, shared attributes are not handed out for changing.
    if (!source)
        return object->owned ? object->disp : nullptr;
    if (!object->owned) {
        BGRDisp* own = bgrNew<BGRDisp>(object, *source);
        if (!own)
            return nullptr;
        object->disp = own;
        object->owned = true;
        return own;
    }
    // The setters pass the object's own attributes as the source; once owned, both pointers are
    // equal and nothing needs copying.
    if (object->disp != source) {
        BGRDisp* own = object->disp;
        bgrColorSetColor(&own->first, source->first.value);
        bgrColorSetColor(&own->second, source->second.value);
        bgrColorSetColor(&own->third, source->third.value);
        bgrDispSetPattern(own, source->pattern);
    }
    return object->disp;
}

namespace {

template <class Set>
int32_t setOwn(BGRDispObject* object, Set set)
{
    BGRDisp* own = bgrMakeOwnDisp(object, object->disp);
    return own ? set(own) : -1;
}

}  // namespace

int32_t bgrSetFirstColor(BGRDispObject* object, uint32_t value)
{
    return setOwn(object, [&](BGRDisp* d) { return bgrDispSetFirstColor(d, value); });
}

int32_t bgrSetSecondColor(BGRDispObject* object, uint32_t value)
{
    return setOwn(object, [&](BGRDisp* d) { return bgrDispSetSecondColor(d, value); });
}

int32_t bgrSetObjPattern(BGRDispObject* object, int32_t pattern)
{
    return setOwn(object, [&](BGRDisp* d) { return bgrDispSetPattern(d, pattern); });
}
