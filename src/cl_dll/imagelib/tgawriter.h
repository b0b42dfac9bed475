// Writing uncompressed TGA images of 32-bit (RGBA8888), 24-bit (RGB888) or 8-bit
// (I8) pixels into a byte stream or into a file of the engine's base file system.
#pragma once

#include "cl_dll/imagelib/imageformat.h"
#include "ostrum1/interface/interface.h"

#include <cstdint>

class CUtlStreamBuffer;

namespace ImageLib
{
// Asks the factory for "QBaseFileSystem007" and keeps what it gives (null
// included) for WriteTGAFile; true when it gave one.
bool BindTGAWriterFileSystem(InterfaceFactory factory);

// Appends the header and the rows (last image row first) of nWidth x nHeight
// pixels, top row first in memory. The source format must equal the file format
// and be one of the three above; false as well for sides outside 0 .. 65535 or a
// stream that cannot take the data.
bool WriteTGAToStream(const uint8_t *pPixels, CUtlStreamBuffer &stream, int nWidth, int nHeight,
					  ImageFormat srcFormat, ImageFormat fileFormat);
// The same data as one write to the named file; false without a binding, for data
// that cannot be written (the file is then left alone), a failed open or a short
// write.
bool WriteTGAFile(const uint8_t *pPixels, const char *pszFileName, int nWidth, int nHeight, ImageFormat srcFormat,
				  ImageFormat fileFormat);
} // namespace ImageLib
