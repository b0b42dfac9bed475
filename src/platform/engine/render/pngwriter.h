// Writes a read-back picture as an 8-bit RGBA PNG file.
#pragma once

#include "engine/render/renderpicture.h"

#include <string>

// Writes the picture to the path as given; false with the reason in error.
bool WritePng(const std::string &path, const CRenderPicture &picture, std::string &error);
