// Packs a studio model image and its optional collision text into the bytes of
// a compiled model file, and the data of its animation blocks into the bytes of
// its ".ani" file (see modelfileformat.h).
#pragma once

#include "studioimagewriter.h"

#include <string>
#include <vector>

std::vector<unsigned char> WriteModelFile(const StudioImageBytes_t &image, const std::string &collision);

std::vector<unsigned char> WriteAnimBlockFile(const std::vector<unsigned char> &blockData);
