// The GL layout of a recorded vertex (DrawVertex_t): its position at attribute
// 0, its colour at 1 and its texture coordinate at 2, the attributes the
// programs the painter runs read (programregistry.h).
#pragma once

// Points attributes 0 to 2 of the bound vertex array into the buffer bound to
// GL_ARRAY_BUFFER, one DrawVertex_t after another, and enables them. Needs a
// current CRenderScope.
void SetDrawVertexLayout();
