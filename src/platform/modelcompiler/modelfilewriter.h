// Packs a studio model image and its optional collision text into the bytes of
// a compiled model file (see modelfileformat.h).
#pragma once

#include "studioimagewriter.h"

#include <string>
#include <vector>

std::vector<unsigned char> WriteModelFile(const StudioImageBytes_t &image, const std::string &collision);
