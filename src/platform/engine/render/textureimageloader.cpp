/*
 * Turns a PNG file into a chain of RGBA levels. LoadTextureImage reads the bytes, has
 * DecodePngImage make level 0, then has AddMipLevels build the rest from it. A failing step ends
 * the load with false and its reason.
 */
#include "engine/render/textureimageloader.h"

#include "engine/host/gamefiles.h"

#include <png.h>

#include <algorithm>

bool DecodePngImage(const uint8_t *pData, size_t size, CTextureImage &image, std::string &reason)
{
	// Cleared first, so a failed decode leaves an image without levels, not the picture it held
	// before.
	image.m_Levels.clear();
	png_image png{};
	png.version = PNG_IMAGE_VERSION;
	if (!pData || !png_image_begin_read_from_memory(&png, pData, size))
	{
		reason = std::string("not a PNG picture (") + (pData ? png.message : "no data") + ")";
		png_image_free(&png);
		return false;
	}
	// The size is known from the header alone, so an oversized picture is refused before its
	// pixels are allocated; the largest allowed takes 4096 * 4096 * 4 bytes, 64 MiB.
	if (png.width < 1 || png.height < 1 || png.width > MAX_TEXTURE_SIDE || png.height > MAX_TEXTURE_SIDE)
	{
		reason = std::to_string(png.width) + " x " + std::to_string(png.height) + " texels (1 to " +
				 std::to_string(MAX_TEXTURE_SIDE) + " a side)";
		png_image_free(&png);
		return false;
	}
	// The format must be set before PNG_IMAGE_SIZE, which works out the byte count from it.
	png.format = PNG_FORMAT_RGBA;
	CTextureImage::Level level;
	level.m_nWidth = static_cast<int>(png.width);
	level.m_nHeight = static_cast<int>(png.height);
	level.m_Pixels.resize(PNG_IMAGE_SIZE(png));
	// A row stride of 0 means tightly packed rows, top row first, as Level asks.
	if (!png_image_finish_read(&png, nullptr, level.m_Pixels.data(), 0, nullptr))
	{
		reason = std::string("a damaged PNG picture (") + png.message + ")";
		png_image_free(&png);
		return false;
	}
	image.m_Levels.push_back(std::move(level));
	return true;
}

void AddMipLevels(CTextureImage &image)
{
	if (image.m_Levels.empty())
		return;
	// Lower levels already there are discarded, so a second call rebuilds the chain, not extends
	// it.
	image.m_Levels.resize(1);
	while (image.m_Levels.back().m_nWidth > 1 || image.m_Levels.back().m_nHeight > 1)
	{
		// This reference into m_Levels is good only until the push_back below, which may move the
		// levels.
		const CTextureImage::Level &above = image.m_Levels.back();
		CTextureImage::Level level;
		// A 5 x 3 level is followed by 2 x 1, then 1 x 1.
		level.m_nWidth = std::max(1, above.m_nWidth / 2);
		level.m_nHeight = std::max(1, above.m_nHeight / 2);
		level.m_Pixels.resize(static_cast<size_t>(level.m_nWidth) * level.m_nHeight * 4);
		for (int y = 0; y < level.m_nHeight; ++y)
			for (int x = 0; x < level.m_nWidth; ++x)
				for (int c = 0; c < 4; ++c)
				{
					// The 2 x 2 block above, clamped at the edge of a side of 1.
					int nSum = 0;
					for (int dy = 0; dy < 2; ++dy)
						for (int dx = 0; dx < 2; ++dx)
						{
							const int sx = std::min(x * 2 + dx, above.m_nWidth - 1);
							const int sy = std::min(y * 2 + dy, above.m_nHeight - 1);
							nSum += above.m_Pixels[(static_cast<size_t>(sy) * above.m_nWidth + sx) * 4 + c];
						}
					// Adding 2 rounds to the nearest value: a sum of 7 gives 2, where plain
					// division would give 1.
					level.m_Pixels[(static_cast<size_t>(y) * level.m_nWidth + x) * 4 + c] =
						static_cast<uint8_t>((nSum + 2) / 4);
				}
		image.m_Levels.push_back(std::move(level));
	}
}

bool LoadTextureImage(IQFileSystem *pFileSystem, const std::string &path, CTextureImage &image, std::string &reason)
{
	std::string bytes;
	if (!ReadGameFile(pFileSystem, path, bytes, reason))
		return false;
	if (!DecodePngImage(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), image, reason))
		return false;
	image.m_strName = path;
	AddMipLevels(image);
	return true;
}
