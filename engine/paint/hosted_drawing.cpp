/*
 * Holds the one slot table in a function-local static, made on first call.
 */
#include "engine/paint/hosted_drawing.h"

RFHostedDrawing& rfHostedDrawing()
{
    static RFHostedDrawing slots;
    return slots;
}
