/*
 * Converts whole images between formats, choosing one path before it touches any pixel. ChoosePath
 * checks the arguments and sends pairs with a DXT format to ChooseBlockPath; other pairs are
 * copied by rows or converted through a working row. CanConvertImageFormat and ConvertImageFormat
 * both rely on that choice, so their answers agree. A new format pair has to be admitted there as
 * well as handled by the function that does the work.
 */
#include "cl_dll/imagelib/imageconvert.h"

#include "cl_dll/imagelib/blockcodec.h"
#include "cl_dll/imagelib/imagedxtdecode.h"
#include "cl_dll/imagelib/imagerowconvert.h"

#include <cstddef>
#include <cstring>

namespace ImageLib
{
namespace
{
bool IsDxtFormat(ImageFormat format)
{
	return format == IMAGE_FORMAT_DXT1 || format == IMAGE_FORMAT_DXT3 || format == IMAGE_FORMAT_DXT5;
}

bool IsBlockEncodeSource(ImageFormat format)
{
	return format == IMAGE_FORMAT_RGBA8888 || format == IMAGE_FORMAT_RGB888 || format == IMAGE_FORMAT_BGRA8888 ||
		   format == IMAGE_FORMAT_BGRX8888;
}

bool FitsWholeBlocks(int nSide)
{
	// 1, 2, 3, 4 and 8 pass, 6 does not.
	return nSide < 4 || nSide % 4 == 0;
}

// The paths of ConvertImageFormat, in the order it decides them.
enum class EConversionPath
{
	None,
	BlockCopy,
	BlockEncode,
	BlockDecode,
	RowCopy,
	RowConvert
};

EConversionPath ChooseBlockPath(ImageFormat srcFormat, ImageFormat dstFormat, int nWidth, int nHeight, int nSrcStride,
								int nDstStride)
{
	// Decided before the stride and side checks, so a 6 x 6 DXT1 image can be copied to DXT1
	// though it could not be encoded or decoded. Strides are ignored on this path.
	if (srcFormat == dstFormat)
		return EConversionPath::BlockCopy;
	if (nSrcStride != 0 || nDstStride != 0 || !FitsWholeBlocks(nWidth) || !FitsWholeBlocks(nHeight))
		return EConversionPath::None;
	if (IsBlockEncodeSource(srcFormat) && IsDxtFormat(dstFormat))
		return EConversionPath::BlockEncode;
	if ((srcFormat == IMAGE_FORMAT_DXT1 || srcFormat == IMAGE_FORMAT_DXT5) && IsBlockDecodeTarget(dstFormat))
		return EConversionPath::BlockDecode;
	return EConversionPath::None;
}

EConversionPath ChoosePath(ImageFormat srcFormat, ImageFormat dstFormat, int nWidth, int nHeight, int nSrcStride,
						   int nDstStride)
{
	if (!IsValidImageFormat(srcFormat) || !IsValidImageFormat(dstFormat) || nWidth < 1 || nHeight < 1)
		return EConversionPath::None;
	// Must precede the IsCompressed test below, which refuses whatever compressed format gets that
	// far, even when source and target are the same.
	if (IsDxtFormat(srcFormat) || IsDxtFormat(dstFormat))
		return ChooseBlockPath(srcFormat, dstFormat, nWidth, nHeight, nSrcStride, nDstStride);
	if (IsCompressed(srcFormat) || IsCompressed(dstFormat))
		return EConversionPath::None;
	// A plain copy needs no working row, so it is chosen before the width limit and the converter
	// lookups are applied.
	if (srcFormat == dstFormat)
		return EConversionPath::RowCopy;
	// ConvertRows relies on this test: it calls both converters without checking them and keeps
	// its row in a buffer of fixed width.
	if (!FindRowToWorking(srcFormat) || !FindRowFromWorking(dstFormat) || nWidth > IMAGE_WORKING_ROW_PIXELS)
		return EConversionPath::None;
	return EConversionPath::RowConvert;
}

void EncodeBlocks(const uint8_t *pSrc, ImageFormat srcFormat, uint8_t *pDst, ImageFormat dstFormat, int nWidth,
				  int nHeight)
{
	// Pixels are read with the first byte lowest, so formats that begin with red have it in the
	// low byte.
	const bool bRedLow = srcFormat == IMAGE_FORMAT_RGBA8888 || srcFormat == IMAGE_FORMAT_RGB888;
	SurfaceDescription source{};
	source.m_nSize = SURFACE_DESC_SIZE;
	source.m_nFlags = SURFACE_DESC_VALID;
	source.m_nWidth = static_cast<uint32_t>(nWidth);
	source.m_nHeight = static_cast<uint32_t>(nHeight);
	source.m_nPitch = nWidth * SizeInBytes(srcFormat);
	// The cast only satisfies the field's type; BlockCompressImage reads the pixels through a
	// const pointer.
	source.m_pSurface = const_cast<uint8_t *>(pSrc);
	SurfacePixelFormat &pixels = source.m_PixelFormat;
	pixels.m_nSize = SURFACE_PIXEL_FORMAT_SIZE;
	const bool bAlpha = srcFormat == IMAGE_FORMAT_RGBA8888 || srcFormat == IMAGE_FORMAT_BGRA8888;
	// Without the alpha flags the block encoder takes alpha as 1.0, so the spare byte of BGRX8888
	// is ignored although the alpha mask is set for it too.
	pixels.m_nFlags = bAlpha ? SURFACE_PIXELS_RGB_ALPHA : SURFACE_PIXELS_RGB;
	pixels.m_nBitCount = srcFormat == IMAGE_FORMAT_RGB888 ? 24 : 32;
	pixels.m_nRedMask = bRedLow ? 0x000000FFu : 0x00FF0000u;
	pixels.m_nGreenMask = 0x0000FF00u;
	pixels.m_nBlueMask = bRedLow ? 0x00FF0000u : 0x000000FFu;
	pixels.m_nAlphaMask = 0xFF000000u;
	// These modes carry no transparency bits, so a DXT1 target is encoded with every pixel opaque,
	// whatever the source's alpha.
	const uint32_t nMode = dstFormat == IMAGE_FORMAT_DXT1	? BLOCK_MODE_DXT1
						   : dstFormat == IMAGE_FORMAT_DXT3 ? BLOCK_MODE_DXT3
															: BLOCK_MODE_DXT5;
	SurfaceDescription target{};
	// The weights add up to 1, with green counting most in the colour error. The description
	// filled in target is not used afterwards.
	BlockCompressImage(source, nullptr, target, pDst, nMode, BlockColourWeights{0.3086f, 0.6094f, 0.0820f});
}

void CopyRows(const uint8_t *pSrc, uint8_t *pDst, int nRowBytes, int nHeight, int nSrcStride, int nDstStride)
{
	// Only the pixels of a row are copied; padding between target rows is left as it was.
	for (int y = 0; y < nHeight; ++y, pSrc += nSrcStride, pDst += nDstStride)
		std::memcpy(pDst, pSrc, static_cast<size_t>(nRowBytes));
}

void ConvertRows(const uint8_t *pSrc, ImageFormat srcFormat, uint8_t *pDst, ImageFormat dstFormat, int nWidth,
				 int nHeight, int nSrcStride, int nDstStride)
{
	// Four bytes per pixel at the widest permitted row, 2048 * 4 = 8192 bytes on the stack.
	alignas(16) uint8_t workingRow[IMAGE_WORKING_ROW_PIXELS * 4];
	const PixelRowToWorkingFn pfnToWorking = FindRowToWorking(srcFormat);
	const PixelRowFromWorkingFn pfnFromWorking = FindRowFromWorking(dstFormat);
	for (int y = 0; y < nHeight; ++y, pSrc += nSrcStride, pDst += nDstStride)
	{
		// Each format needs only a converter to and one from the working layout, not one for every
		// pair of formats.
		pfnToWorking(pSrc, workingRow, nWidth);
		pfnFromWorking(workingRow, pDst, nWidth);
	}
}
} // namespace

bool CanConvertImageFormat(ImageFormat srcFormat, ImageFormat dstFormat, int nWidth, int nHeight, int nSrcStride,
						   int nDstStride)
{
	return ChoosePath(srcFormat, dstFormat, nWidth, nHeight, nSrcStride, nDstStride) != EConversionPath::None;
}

bool ConvertImageFormat(const uint8_t *pSrc, ImageFormat srcFormat, uint8_t *pDst, ImageFormat dstFormat, int nWidth,
						int nHeight, int nSrcStride, int nDstStride)
{
	const EConversionPath path = ChoosePath(srcFormat, dstFormat, nWidth, nHeight, nSrcStride, nDstStride);
	if (path == EConversionPath::None)
		return false;
	if (path == EConversionPath::BlockCopy)
	{
		std::memcpy(pDst, pSrc, static_cast<size_t>(GetMemRequired(nWidth, nHeight, srcFormat, false)));
		return true;
	}
	if (path == EConversionPath::BlockEncode)
	{
		EncodeBlocks(pSrc, srcFormat, pDst, dstFormat, nWidth, nHeight);
		return true;
	}
	if (path == EConversionPath::BlockDecode)
		return DecodeBlockImage(pSrc, srcFormat, pDst, dstFormat, nWidth, nHeight);
	// A stride of 0 becomes the packed row size: 100 pixels of RGB888 at three bytes each give
	// 300.
	const int nSrcStrideBytes = nSrcStride ? nSrcStride : nWidth * SizeInBytes(srcFormat);
	const int nDstStrideBytes = nDstStride ? nDstStride : nWidth * SizeInBytes(dstFormat);
	if (path == EConversionPath::RowCopy)
		CopyRows(pSrc, pDst, nWidth * SizeInBytes(srcFormat), nHeight, nSrcStrideBytes, nDstStrideBytes);
	else
		ConvertRows(pSrc, srcFormat, pDst, dstFormat, nWidth, nHeight, nSrcStrideBytes, nDstStrideBytes);
	return true;
}
} // namespace ImageLib
