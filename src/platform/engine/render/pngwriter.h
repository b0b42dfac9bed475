// Writes a read-back picture as an 8-bit RGBA PNG file.
#pragma once

#include "engine/render/renderpicture.h"

#include <cstdint>
#include <string>
#include <vector>

// The picture as the bytes of a PNG file; false with the reason in error.
bool EncodePng(const CRenderPicture &picture, std::vector<uint8_t> &bytes, std::string &error);
// Writes the picture to the path as given; false with the reason in error.
bool WritePng(const std::string &path, const CRenderPicture &picture, std::string &error);
