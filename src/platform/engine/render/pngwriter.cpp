/*
 * Encodes an RGBA picture as PNG in memory and opens the file only afterwards, so an encoding
 * failure leaves the disk untouched. WritePng calls EncodePng, which checks the size, builds a
 * table of row pointers and hands it to WriteRows; libpng then passes its output through
 * AppendPngBytes into the caller's vector.
 */
#include "engine/render/pngwriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace
{
struct FileCloser_t
{
	void operator()(FILE *pFile) const { std::fclose(pFile); }
};

void AppendPngBytes(png_structp pPng, png_bytep pData, png_size_t nLength)
{
	auto *pBytes = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(pPng));
	pBytes->insert(pBytes->end(), pData, pData + nLength);
}

void FlushPngBytes(png_structp)
{
}

// libpng reports errors by longjmp back into the writer; nothing with a
// destructor may live between setjmp and the calls that can fail.
bool WriteRows(std::vector<uint8_t> *pBytes, const CRenderPicture &picture, png_bytep *pRows)
{
	png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop pInfo = pPng ? png_create_info_struct(pPng) : nullptr;
	// pInfo is null when either create call failed, so one test covers both.
	if (!pInfo)
	{
		png_destroy_write_struct(&pPng, nullptr);
		return false;
	}
	// setjmp returns 0 at first and non-zero when libpng jumps back. pPng and pInfo are not
	// assigned after this point, so the clean-up can still rely on their values.
	if (setjmp(png_jmpbuf(pPng)))
	{
		png_destroy_write_struct(&pPng, &pInfo);
		return false;
	}
	png_set_write_fn(pPng, pBytes, AppendPngBytes, FlushPngBytes);
	png_set_IHDR(pPng, pInfo, static_cast<png_uint_32>(picture.m_nWidth), static_cast<png_uint_32>(picture.m_nHeight),
				 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(pPng, pInfo);
	png_write_image(pPng, pRows);
	png_write_end(pPng, nullptr);
	png_destroy_write_struct(&pPng, &pInfo);
	return true;
}
} // namespace

bool EncodePng(const CRenderPicture &picture, std::vector<uint8_t> &bytes, std::string &error)
{
	const size_t nRow = static_cast<size_t>(picture.m_nWidth) * 4;
	bytes.clear();
	// A 3 x 2 picture has nRow 12 and must hold exactly 24 bytes; this keeps the row pointers
	// below inside m_Pixels.
	if (picture.m_nWidth < 1 || picture.m_nHeight < 1 || picture.m_Pixels.size() != nRow * picture.m_nHeight)
	{
		error = "no picture to write";
		return false;
	}
	std::vector<png_bytep> rows(picture.m_nHeight);
	for (int y = 0; y < picture.m_nHeight; ++y)
		rows[y] = const_cast<png_bytep>(&picture.m_Pixels[y * nRow]);
	if (WriteRows(&bytes, picture, rows.data()))
		return true;
	// libpng may have appended part of a file before it failed.
	bytes.clear();
	error = "the PNG could not be made";
	return false;
}

bool WritePng(const std::string &path, const CRenderPicture &picture, std::string &error)
{
	std::vector<uint8_t> bytes;
	if (!EncodePng(picture, bytes, error))
	{
		error = path + ": " + error;
		return false;
	}
	std::unique_ptr<FILE, FileCloser_t> pFile(std::fopen(path.c_str(), "wb"));
	if (!pFile)
	{
		error = path + ": cannot open for writing";
		return false;
	}
	// Buffered bytes may fail to reach the file only at the close, so its result counts too. After
	// a short write release() is not reached, and reset() below closes the file before it is
	// removed.
	const bool bWritten =
		std::fwrite(bytes.data(), 1, bytes.size(), pFile.get()) == bytes.size() && std::fclose(pFile.release()) == 0;
	if (!bWritten)
	{
		// No half-written picture is left behind.
		pFile.reset();
		std::remove(path.c_str());
		error = path + ": the PNG could not be written";
	}
	return bWritten;
}
