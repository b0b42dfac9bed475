// CTGARowReader: the pixel rows of one TGA image, uncompressed or run-length
// coded, turned into RGBA8888. A reader serves one image: its colour map and its
// run-length packet state (a packet may carry over into the next row) belong to it.
#pragma once

#include "cl_dll/imagelib/tgaheader.h"

#include <cstdint>

class CUtlStreamBuffer;

namespace ImageLib
{
// The widest run-length coded row the reader decodes.
constexpr int TGA_ROW_BUFFER_PIXELS = 2048;
// The largest colour map (256 entries of 32 bits).
constexpr int TGA_COLOR_MAP_BYTES = 1024;

class CTGARowReader
{
public:
	// Picks the row rule of the header's type and depth; false when there is none,
	// or for a run-length row wider than the row buffer.
	bool Setup(const TGAHeader &header);
	// Reads the header's colour map (the stream stands just after the id); false
	// when it is larger than 1024 bytes or the stream ends inside it.
	bool ReadColorMap(CUtlStreamBuffer &stream, const TGAHeader &header);
	// Bytes of stored pixel data the image needs at the least, for a stream that
	// cannot hold the image to be refused before anything is made for it.
	int64_t FewestBytesFor(const TGAHeader &header) const;
	// The next row of the image into width RGBA8888 pixels; false when the stream
	// ends inside it.
	bool ReadRow(CUtlStreamBuffer &stream, uint8_t *pRGBA);

private:
	enum TGARowRule
	{
		ROW_GREY,
		ROW_MAPPED,
		ROW_BGR,
		ROW_BGRA
	};

	// Decodes width pixels of packets into the row buffer.
	bool DecodeRunLengthRow(CUtlStreamBuffer &stream);
	// Width stored pixels, laid out as the rule reads them, into RGBA8888.
	void ConvertRow(const uint8_t *pStored, uint8_t *pRGBA) const;
	void LookUpColor(uint8_t nIndex, uint8_t *pRGBA) const;

	TGARowRule m_Rule = ROW_GREY;
	bool m_bRunLength = false;
	int m_nWidth = 0;
	// Bytes of one stored pixel: what a run-length packet copies per pixel.
	int m_nPixelBytes = 0;
	int m_nMapEntryBits = 0;
	int m_nPacketLeft = 0;
	bool m_bRunPacket = false;
	uint8_t m_RunValue[4] = {};
	uint8_t m_ColorMap[TGA_COLOR_MAP_BYTES] = {};
	uint8_t m_RowBuffer[TGA_ROW_BUFFER_PIXELS * 4] = {};
};
} // namespace ImageLib
