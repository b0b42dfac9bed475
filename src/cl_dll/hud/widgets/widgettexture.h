// The surface texture id the client's panel widgets draw a picture file with:
// one id per file, shared by every widget showing it.
#pragma once

#include "interfaces/qguihandles.h"

// The id already holding the file, or a new one bound to it (filtered, read
// afresh); NO_TEXTURE_ID without a surface or once the surface makes no more.
HTextureId WidgetTextureForFile(const char *pszFileName);
