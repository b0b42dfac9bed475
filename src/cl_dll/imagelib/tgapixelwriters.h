// Pixel writers of the TGA reader's interface: each reads n pixels of four bytes
// (R, G, B, A) from a stream and writes them in one target format. A byte past
// the end of the stream reads as 0.
#pragma once

#include "cl_dll/imagelib/imageformat.h"

#include <cstdint>

class CUtlStreamBuffer;

namespace ImageLib
{
using TGAStreamPixelWriterFn = void (*)(CUtlStreamBuffer &stream, uint8_t *pDst, int nCount);

// RGBA8888, ABGR8888, RGB888, BGR888, I8, IA88, A8, the two blue-screen formats,
// ARGB8888, BGRA8888, BGRX8888, BGR565 and BGRX5551 have a writer; any other
// format gives null.
TGAStreamPixelWriterFn FindTGAStreamPixelWriter(ImageFormat format);
} // namespace ImageLib
