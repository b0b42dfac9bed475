// The 18-byte header of a TGA file (little-endian fields), its reading from and
// writing to a byte stream, and the image format a header is reported as.
#pragma once

#include "cl_dll/imagelib/imageformat.h"

#include <cstdint>

class CUtlStreamBuffer;

namespace ImageLib
{
constexpr int TGA_HEADER_SIZE = 18;
// Image descriptor bit: the first stored row is the top row.
constexpr uint8_t TGA_TOP_FIRST_BIT = 0x20;
// The gamma every TGA image is taken to be stored in.
constexpr float TGA_SOURCE_GAMMA = 2.2f;

// Image types.
enum : uint8_t
{
	TGA_TYPE_COLOR_MAPPED = 1,
	TGA_TYPE_TRUE_COLOR = 2,
	TGA_TYPE_GREY = 3,
	TGA_TYPE_RUN_LENGTH_COLOR_MAPPED = 9,
	TGA_TYPE_RUN_LENGTH_TRUE_COLOR = 10,
};

struct TGAHeader
{
	uint8_t m_nIdLength = 0;
	uint8_t m_nColorMapType = 0;
	uint8_t m_nImageType = 0;
	uint16_t m_nColorMapFirst = 0;
	uint16_t m_nColorMapLength = 0;
	uint8_t m_nColorMapEntryBits = 0;
	uint16_t m_nOriginX = 0;
	uint16_t m_nOriginY = 0;
	uint16_t m_nWidth = 0;
	uint16_t m_nHeight = 0;
	uint8_t m_nPixelBits = 0;
	uint8_t m_nDescriptor = 0;
};

void ParseTGAHeader(const uint8_t (&bytes)[TGA_HEADER_SIZE], TGAHeader &header);
// The next 18 bytes of the stream; false, the header untouched, when fewer remain.
bool ReadTGAHeader(CUtlStreamBuffer &stream, TGAHeader &header);
void PutTGAHeader(const TGAHeader &header, CUtlStreamBuffer &stream);

// I8 for the colour-mapped and grey types, ABGR8888 and BGR888 for 32- and 24-bit
// true colour; false for any other type or depth.
bool GetTGAHeaderFormat(const TGAHeader &header, ImageFormat &format);
} // namespace ImageLib
