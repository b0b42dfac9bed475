// Reading TGA images (uncompressed or run-length coded; colour-mapped, grey and
// 24- or 32-bit true colour) from a byte stream or from a file of the engine's
// base file system, into RGBA8888 or into any format of the image library.
// Every operation returns false on failure and prints nothing; a stream that ends
// early or an image the reader cannot hold gives false with nothing written.
#pragma once

#include "cl_dll/imagelib/imageformat.h"
#include "ostrum1/interface/interface.h"

#include <cstdint>

class CUtlStreamBuffer;

namespace ImageLib
{
// Asks the factory for "QBaseFileSystem007" and keeps what it gives (null
// included) for the file operations below; true when it gave one.
bool BindTGAReaderFileSystem(InterfaceFactory factory);

// The size and native format of a TGA file (I8, ABGR8888 or BGR888) and its
// source gamma (always 2.2), from its 18-byte header.
bool GetTGAInfo(const char *pszFileName, int &nWidth, int &nHeight, ImageFormat &format, float &flSrcGamma);
// The same from the next 18 bytes of a stream.
bool GetTGAInfoFromStream(CUtlStreamBuffer &stream, int &nWidth, int &nHeight, ImageFormat &format,
						  float &flSrcGamma);

// The image as nWidth x nHeight RGBA8888 pixels, top row first, at the start of
// the work buffer, which is grown to hold them when it can be.
bool ReadTGAStreamAsRGBA8888(CUtlStreamBuffer &work, CUtlStreamBuffer &stream, int &nWidth, int &nHeight);
bool ReadTGAFileAsRGBA8888(const char *pszFileName, CUtlStreamBuffer &work, int &nWidth, int &nHeight);

// The image in the target format at pTarget, with its mip chain when bMipMaps is
// set; false when the target (of nTargetWidth x nTargetHeight pixels) is smaller
// than the image, or the image cannot be converted.
bool ReadTGAStream(uint8_t *pTarget, CUtlStreamBuffer &stream, int nTargetWidth, int nTargetHeight,
				   ImageFormat targetFormat, float flTargetGamma, bool bMipMaps);
bool ReadTGAFile(uint8_t *pTarget, const char *pszFileName, int nTargetWidth, int nTargetHeight,
				 ImageFormat targetFormat, float flTargetGamma, bool bMipMaps);

// Reads nSize bytes of the file (the whole file when nSize is negative) into the
// stream from its start; true when all of them were read.
bool LoadFileIntoStream(int nSize, const char *pszFileName, CUtlStreamBuffer &stream);
} // namespace ImageLib
