// Reading a texture's picture: a PNG file of the game directory (any of
// libpng's colour types, turned to 8-bit RGBA) with its mip-maps made by
// averaging each 2 x 2 block of the level above. Pictures over
// MAX_TEXTURE_SIDE texels a side are refused.
#pragma once

#include "engine/render/textureimage.h"

#include <cstddef>
#include <cstdint>
#include <string>

class IQFileSystem;

constexpr int MAX_TEXTURE_SIDE = 4096;

// The PNG bytes as a picture of one level; false with the reason.
bool DecodePngImage(const uint8_t *pData, size_t size, CTextureImage &image, std::string &reason);

// Adds the levels below level 0, each half the one before (rounded down, at
// least 1), down to 1 x 1.
void AddMipLevels(CTextureImage &image);

// Reads the PNG file (relative to the game directory, through the file system,
// which keeps it inside that directory) with its mip-maps; false with the reason.
bool LoadTextureImage(IQFileSystem *pFileSystem, const std::string &path, CTextureImage &image, std::string &reason);
