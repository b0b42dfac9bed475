/*
 * Builds uncompressed TGA images from pixels held in memory. WriteTGAToStream makes all its
 * argument and size checks before it appends anything, then puts the header and the rows, each
 * passed through StoreTGARow for the channel order of the file. WriteTGAFile has it fill a memory
 * stream and opens the file only when that succeeded. Only WriteTGAFile needs the file system
 * pointer to be bound.
 */
#include "cl_dll/imagelib/tgawriter.h"

#include "cl_dll/imagelib/tgaheader.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum1/text/utlstreambuffer.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
// Separate from the pointer the TGA reader keeps, so binding one does not bind the other.
IBaseFileSystem *s_pTGAWriterFileSystem = nullptr;

// The image type and depth a format is written with; false for one the writer
// does not write.
bool TGAFileLayout(ImageLib::ImageFormat format, uint8_t &nImageType, uint8_t &nPixelBits)
{
	switch (format)
	{
	case ImageLib::IMAGE_FORMAT_RGBA8888:
		nImageType = ImageLib::TGA_TYPE_TRUE_COLOR;
		nPixelBits = 32;
		return true;
	case ImageLib::IMAGE_FORMAT_RGB888:
		nImageType = ImageLib::TGA_TYPE_TRUE_COLOR;
		nPixelBits = 24;
		return true;
	case ImageLib::IMAGE_FORMAT_I8:
		// Goes out as a colour-mapped type with a map length of 0, which CTGARowReader takes as
		// plain grey values.
		nImageType = ImageLib::TGA_TYPE_COLOR_MAPPED;
		nPixelBits = 8;
		return true;
	default:
		return false;
	}
}

// One memory row of pixels of nPixelBytes each in file order: B, G, R (and A)
// for colour, intensity bytes unchanged.
void StoreTGARow(const uint8_t *pRow, int nWidth, int nPixelBytes, uint8_t *pOut)
{
	if (nPixelBytes == 1)
	{
		std::copy(pRow, pRow + nWidth, pOut);
		return;
	}
	for (int x = 0; x < nWidth; ++x, pRow += nPixelBytes, pOut += nPixelBytes)
	{
		// Swaps red and blue: 10, 20, 30, 40 becomes 30, 20, 10, 40. The output must not be the
		// source row itself, since this first store would overwrite the red still needed for
		// pOut[2].
		pOut[0] = pRow[2];
		pOut[1] = pRow[1];
		pOut[2] = pRow[0];
		if (nPixelBytes == 4)
			pOut[3] = pRow[3];
	}
}

// The largest value of the header's 16-bit size fields; 65536 would be cast to 0.
constexpr int TGA_MAX_SIDE = 65535;
} // namespace

namespace ImageLib
{
bool BindTGAWriterFileSystem(InterfaceFactory factory)
{
	s_pTGAWriterFileSystem =
		factory ? static_cast<IBaseFileSystem *>(factory(QBASEFILESYSTEM_INTERFACE_VERSION, nullptr)) : nullptr;
	return s_pTGAWriterFileSystem != nullptr;
}

bool WriteTGAToStream(const uint8_t *pPixels, CUtlStreamBuffer &stream, int nWidth, int nHeight,
					  ImageFormat srcFormat, ImageFormat fileFormat)
{
	// Fields not set below stay 0: no image id, no colour map, and a descriptor without
	// TGA_TOP_FIRST_BIT, which is why the rows have to go out bottom first.
	TGAHeader header;
	if (srcFormat != fileFormat || !TGAFileLayout(fileFormat, header.m_nImageType, header.m_nPixelBits))
		return false;
	// Null pixels are accepted only when a side is 0; the result is then a header alone.
	if (nWidth < 0 || nHeight < 0 || nWidth > TGA_MAX_SIDE || nHeight > TGA_MAX_SIDE || (!pPixels && nWidth && nHeight))
		return false;
	const int nPixelBytes = header.m_nPixelBits / 8;
	// The sum is made in 64 bits and counts what the stream already holds, so the final write
	// position still fits an int.
	if (TGA_HEADER_SIZE + static_cast<int64_t>(nWidth) * nHeight * nPixelBytes > INT_MAX - stream.TellWrite())
		return false;

	header.m_nWidth = static_cast<uint16_t>(nWidth);
	header.m_nHeight = static_cast<uint16_t>(nHeight);
	PutTGAHeader(header, stream);
	const int nRowBytes = nWidth * nPixelBytes;
	std::vector<uint8_t> row(static_cast<size_t>(nRowBytes));
	for (int y = nHeight - 1; y >= 0 && stream.IsValid(); --y)
	{
		StoreTGARow(pPixels + static_cast<int64_t>(y) * nRowBytes, nWidth, nPixelBytes, row.data());
		stream.Write(row.data(), nRowBytes);
	}
	return stream.IsValid();
}

bool WriteTGAFile(const uint8_t *pPixels, const char *pszFileName, int nWidth, int nHeight, ImageFormat srcFormat,
				  ImageFormat fileFormat)
{
	if (!s_pTGAWriterFileSystem || !pszFileName)
		return false;
	// Four bytes a pixel is the most any written format takes, and 20 covers the 18 header bytes,
	// so the buffer should not need to grow. Sizes that make no sense start it at 0 and are left
	// for WriteTGAToStream to refuse.
	const int64_t nFirstSize = static_cast<int64_t>(nWidth) * nHeight * 4 + 20;
	CUtlStreamBuffer stream(0, nFirstSize > 0 && nFirstSize <= INT_MAX ? static_cast<int>(nFirstSize) : 0);
	if (!WriteTGAToStream(pPixels, stream, nWidth, nHeight, srcFormat, fileFormat))
		return false;
	FileHandle_t file = s_pTGAWriterFileSystem->Open(pszFileName, "wb");
	if (file == FILESYSTEM_INVALID_HANDLE)
		return false;
	const int nWritten = s_pTGAWriterFileSystem->Write(stream.Base(), stream.TellWrite(), file);
	s_pTGAWriterFileSystem->Close(file);
	// Compared after closing, so the handle is released on a short write too.
	return nWritten == stream.TellWrite();
}
} // namespace ImageLib
