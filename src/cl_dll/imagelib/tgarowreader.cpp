/*
 * Turns stored TGA rows into RGBA8888, one ReadRow call per row. ReadColorMap and Setup fill in
 * the state the rows depend on. ReadRow converts an uncompressed row directly from the stream's
 * memory, and expands a run-length one into m_RowBuffer first; ConvertRow then applies the rule
 * Setup chose. Rows have to be requested in stored order, as both the stream position and an
 * unfinished packet carry over between calls.
 */
#include "cl_dll/imagelib/tgarowreader.h"

#include "ostrum1/text/utlstreambuffer.h"

#include <algorithm>
#include <cstring>

namespace
{
// Pixels one run-length packet holds at the most.
constexpr int TGA_MAX_PACKET_PIXELS = 128;
} // namespace

namespace ImageLib
{
bool CTGARowReader::Setup(const TGAHeader &header)
{
	// The presence of a map, not the image type, decides between map indices and grey values. A
	// colour-mapped header with a map length of 0 is therefore read as grey, which is how
	// WriteTGAToStream stores I8.
	const bool bMapped = header.m_nColorMapLength > 0;
	m_nWidth = header.m_nWidth;
	// With no pixels left over, the first row begins by reading a packet header.
	m_nPacketLeft = 0;
	m_bRunPacket = false;
	switch (header.m_nImageType)
	{
	case TGA_TYPE_COLOR_MAPPED:
	case TGA_TYPE_GREY:
		m_Rule = bMapped ? ROW_MAPPED : ROW_GREY;
		m_bRunLength = false;
		m_nPixelBytes = 1;
		return true;
	case TGA_TYPE_TRUE_COLOR:
	case TGA_TYPE_RUN_LENGTH_TRUE_COLOR:
		// Uncompressed true colour may come with a colour map: ReadColorMap has already moved past
		// it, and the rows do not use it.
		if ((header.m_nImageType == TGA_TYPE_RUN_LENGTH_TRUE_COLOR && bMapped) ||
			(header.m_nPixelBits != 24 && header.m_nPixelBits != 32))
			return false;
		m_Rule = header.m_nPixelBits == 32 ? ROW_BGRA : ROW_BGR;
		m_bRunLength = header.m_nImageType == TGA_TYPE_RUN_LENGTH_TRUE_COLOR;
		m_nPixelBytes = header.m_nPixelBits / 8;
		break;
	case TGA_TYPE_RUN_LENGTH_COLOR_MAPPED:
		m_Rule = bMapped ? ROW_MAPPED : ROW_GREY;
		m_bRunLength = true;
		m_nPixelBytes = header.m_nPixelBits / 8;
		break;
	default:
		return false;
	}
	// A decoded row must fit the row buffer: pixels of up to four bytes, up to its width.
	return !m_bRunLength || (m_nPixelBytes <= 4 && m_nWidth <= TGA_ROW_BUFFER_PIXELS);
}

bool CTGARowReader::ReadColorMap(CUtlStreamBuffer &stream, const TGAHeader &header)
{
	m_nMapEntryBits = header.m_nColorMapEntryBits;
	const int nBytes = header.m_nColorMapLength * (header.m_nColorMapEntryBits / 8);
	// Tested before the read because m_ColorMap has exactly this much room: 256 entries of 4 bytes
	// fit, 257 would need 1028.
	if (nBytes > TGA_COLOR_MAP_BYTES)
		return false;
	return stream.Read(m_ColorMap, nBytes);
}

// Needs Setup first. Run-length data is smallest when made of full runs: 300 pixels of 3 bytes
// take (300 + 127) / 128 = 3 packets of 1 + 3 bytes, so 12 bytes, against 900 uncompressed.
int64_t CTGARowReader::FewestBytesFor(const TGAHeader &header) const
{
	const int64_t nPixels = static_cast<int64_t>(header.m_nWidth) * header.m_nHeight;
	if (!m_bRunLength)
		return nPixels * m_nPixelBytes;
	// Every packet has a header byte and, for a run, one pixel value.
	return (nPixels + TGA_MAX_PACKET_PIXELS - 1) / TGA_MAX_PACKET_PIXELS * (1 + m_nPixelBytes);
}

bool CTGARowReader::ReadRow(CUtlStreamBuffer &stream, uint8_t *pRGBA)
{
	if (m_bRunLength)
	{
		if (!DecodeRunLengthRow(stream))
			return false;
		ConvertRow(m_RowBuffer, pRGBA);
		return true;
	}
	const int nBytes = m_nWidth * m_nPixelBytes;
	// ConvertRow reads the stream's memory directly, without a bounds check of its own, so the
	// whole row must be known to be there first.
	if (!stream.CheckRead(nBytes))
		return false;
	ConvertRow(stream.Base() + stream.TellRead(), pRGBA);
	stream.SeekRead(CUtlStreamBuffer::SEEK_CURRENT, nBytes);
	return true;
}

bool CTGARowReader::DecodeRunLengthRow(CUtlStreamBuffer &stream)
{
	int nFilled = 0;
	while (nFilled < m_nWidth)
	{
		if (m_nPacketLeft == 0)
		{
			uint8_t nPacketHeader;
			if (!stream.Get(nPacketHeader))
				return false;
			// The low seven bits hold the count less one and the top bit marks a run: 0x83 is a
			// run of 4 pixels, 0x02 is 3 pixels stored singly.
			m_nPacketLeft = (nPacketHeader & 0x7F) + 1;
			m_bRunPacket = (nPacketHeader & 0x80) != 0;
			if (m_bRunPacket && !stream.Read(m_RunValue, m_nPixelBytes))
				return false;
		}
		// A packet may be longer than the rest of the row. With a width of 100, a run of 128 fills
		// this row and leaves 28 pixels in m_nPacketLeft, which the next call takes from the same
		// m_RunValue.
		const int nCount = std::min(m_nPacketLeft, m_nWidth - nFilled);
		uint8_t *pDest = m_RowBuffer + nFilled * m_nPixelBytes;
		if (!m_bRunPacket)
		{
			// Only the pixels this row needs are read; the rest of the packet stays in the stream
			// for the next row.
			if (!stream.Read(pDest, nCount * m_nPixelBytes))
				return false;
		}
		else if (m_nPixelBytes > 0)
		{
			for (int i = 0; i < nCount; ++i)
				memcpy(pDest + i * m_nPixelBytes, m_RunValue, static_cast<size_t>(m_nPixelBytes));
		}
		nFilled += nCount;
		m_nPacketLeft -= nCount;
	}
	return true;
}

// The index is not compared with the map's length. The highest, 255, ends at byte 255 * 4 + 3 =
// 1023 at most, still inside m_ColorMap, and entries the file did not supply are 0.
void CTGARowReader::LookUpColor(uint8_t nIndex, uint8_t *pRGBA) const
{
	const uint8_t *pEntry;
	switch (m_nMapEntryBits)
	{
	case 8:
		pEntry = m_ColorMap + nIndex;
		pRGBA[0] = pRGBA[1] = pRGBA[2] = pEntry[0];
		pRGBA[3] = 255;
		break;
	case 24:
		pEntry = m_ColorMap + nIndex * 3;
		pRGBA[0] = pEntry[2];
		pRGBA[1] = pEntry[1];
		pRGBA[2] = pEntry[0];
		pRGBA[3] = 255;
		break;
	case 32:
		pEntry = m_ColorMap + nIndex * 4;
		pRGBA[0] = pEntry[2];
		pRGBA[1] = pEntry[1];
		pRGBA[2] = pEntry[0];
		pRGBA[3] = pEntry[3];
		break;
	default:
		// Entries of another size give no colour: the pixel stays as it was.
		break;
	}
}

void CTGARowReader::ConvertRow(const uint8_t *pStored, uint8_t *pRGBA) const
{
	for (int x = 0; x < m_nWidth; ++x, pRGBA += 4)
	{
		switch (m_Rule)
		{
		case ROW_GREY:
			pRGBA[0] = pRGBA[1] = pRGBA[2] = pStored[x];
			pRGBA[3] = 255;
			break;
		case ROW_MAPPED:
			LookUpColor(pStored[x], pRGBA);
			break;
		case ROW_BGR:
			// Colours are stored blue first: the bytes 10, 20, 30 become R 30, G 20, B 10, with
			// alpha set to 255.
			pRGBA[0] = pStored[3 * x + 2];
			pRGBA[1] = pStored[3 * x + 1];
			pRGBA[2] = pStored[3 * x];
			pRGBA[3] = 255;
			break;
		case ROW_BGRA:
			pRGBA[0] = pStored[4 * x + 2];
			pRGBA[1] = pStored[4 * x + 1];
			pRGBA[2] = pStored[4 * x];
			pRGBA[3] = pStored[4 * x + 3];
			break;
		}
	}
}
} // namespace ImageLib
