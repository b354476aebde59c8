/*
 * Deletes a render object here, where xObject's type is complete.
 */
#include "render/LinkRenderState.h"

#include "render/RenderObject.h"

void RenderChainDeleter::operator()(xObject* object) const
{
    delete object;
}
