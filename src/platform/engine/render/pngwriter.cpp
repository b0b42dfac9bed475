#include "engine/render/pngwriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
struct FileCloser_t
{
	void operator()(FILE *pFile) const { std::fclose(pFile); }
};

// libpng reports errors by longjmp back into the writer; nothing with a
// destructor may live between setjmp and the calls that can fail.
bool WriteRows(FILE *pFile, const CRenderPicture &picture, png_bytep *pRows)
{
	png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop pInfo = pPng ? png_create_info_struct(pPng) : nullptr;
	if (!pInfo)
	{
		png_destroy_write_struct(&pPng, nullptr);
		return false;
	}
	if (setjmp(png_jmpbuf(pPng)))
	{
		png_destroy_write_struct(&pPng, &pInfo);
		return false;
	}
	png_init_io(pPng, pFile);
	png_set_IHDR(pPng, pInfo, static_cast<png_uint_32>(picture.m_nWidth), static_cast<png_uint_32>(picture.m_nHeight),
				 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(pPng, pInfo);
	png_write_image(pPng, pRows);
	png_write_end(pPng, nullptr);
	png_destroy_write_struct(&pPng, &pInfo);
	return true;
}
} // namespace

bool WritePng(const std::string &path, const CRenderPicture &picture, std::string &error)
{
	const size_t nRow = static_cast<size_t>(picture.m_nWidth) * 4;
	if (picture.m_nWidth < 1 || picture.m_nHeight < 1 || picture.m_Pixels.size() != nRow * picture.m_nHeight)
	{
		error = path + ": no picture to write";
		return false;
	}
	std::unique_ptr<FILE, FileCloser_t> pFile(std::fopen(path.c_str(), "wb"));
	if (!pFile)
	{
		error = path + ": cannot open for writing";
		return false;
	}
	std::vector<png_bytep> rows(picture.m_nHeight);
	for (int y = 0; y < picture.m_nHeight; ++y)
		rows[y] = const_cast<png_bytep>(&picture.m_Pixels[y * nRow]);
	const bool bWritten = WriteRows(pFile.get(), picture, rows.data()) && std::fclose(pFile.release()) == 0;
	if (!bWritten)
	{
		// No half-written picture is left behind.
		pFile.reset();
		std::remove(path.c_str());
		error = path + ": the PNG could not be written";
	}
	return bWritten;
}
