/*
 * Converts the 18 stored header bytes to a TGAHeader and back one field at a time, so neither the
 * byte order of the machine nor padding inside the struct matters. ReadTGAHeader fetches the bytes
 * from a stream and passes them to ParseTGAHeader, which also serves callers that already hold
 * them. PutTGAHeader writes the fields in the order ParseTGAHeader expects, so a change to one
 * needs the same change in the other.
 */
#include "cl_dll/imagelib/tgaheader.h"

#include "ostrum1/text/utlstreambuffer.h"

namespace
{
// Low byte first: the bytes 0x80 0x02 give 0x0280, which is 640.
uint16_t TGAWordAt(const uint8_t *p)
{
	return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void PutTGAWord(CUtlStreamBuffer &stream, uint16_t nWord)
{
	const uint8_t bytes[2] = {static_cast<uint8_t>(nWord), static_cast<uint8_t>(nWord >> 8)};
	stream.Write(bytes, 2);
}
} // namespace

namespace ImageLib
{
void ParseTGAHeader(const uint8_t (&bytes)[TGA_HEADER_SIZE], TGAHeader &header)
{
	header.m_nIdLength = bytes[0];
	header.m_nColorMapType = bytes[1];
	header.m_nImageType = bytes[2];
	header.m_nColorMapFirst = TGAWordAt(bytes + 3);
	header.m_nColorMapLength = TGAWordAt(bytes + 5);
	header.m_nColorMapEntryBits = bytes[7];
	header.m_nOriginX = TGAWordAt(bytes + 8);
	header.m_nOriginY = TGAWordAt(bytes + 10);
	header.m_nWidth = TGAWordAt(bytes + 12);
	header.m_nHeight = TGAWordAt(bytes + 14);
	header.m_nPixelBits = bytes[16];
	header.m_nDescriptor = bytes[17];
}

bool ReadTGAHeader(CUtlStreamBuffer &stream, TGAHeader &header)
{
	uint8_t bytes[TGA_HEADER_SIZE];
	if (!stream.Read(bytes, TGA_HEADER_SIZE))
		return false;
	ParseTGAHeader(bytes, header);
	return true;
}

void PutTGAHeader(const TGAHeader &header, CUtlStreamBuffer &stream)
{
	// The order of these calls is the file layout: 3 + 4 + 1 + 8 + 2 bytes make 18. No result is
	// returned, so a caller has to ask the stream whether it took them.
	stream.Put(header.m_nIdLength);
	stream.Put(header.m_nColorMapType);
	stream.Put(header.m_nImageType);
	PutTGAWord(stream, header.m_nColorMapFirst);
	PutTGAWord(stream, header.m_nColorMapLength);
	stream.Put(header.m_nColorMapEntryBits);
	PutTGAWord(stream, header.m_nOriginX);
	PutTGAWord(stream, header.m_nOriginY);
	PutTGAWord(stream, header.m_nWidth);
	PutTGAWord(stream, header.m_nHeight);
	stream.Put(header.m_nPixelBits);
	stream.Put(header.m_nDescriptor);
}

bool GetTGAHeaderFormat(const TGAHeader &header, ImageFormat &format)
{
	switch (header.m_nImageType)
	{
	case TGA_TYPE_COLOR_MAPPED:
	case TGA_TYPE_GREY:
	case TGA_TYPE_RUN_LENGTH_COLOR_MAPPED:
		// The colour map is not looked at, so an image with coloured map entries is reported as I8
		// too.
		format = IMAGE_FORMAT_I8;
		return true;
	case TGA_TYPE_TRUE_COLOR:
	case TGA_TYPE_RUN_LENGTH_TRUE_COLOR:
		if (header.m_nPixelBits == 32)
			format = IMAGE_FORMAT_ABGR8888;
		else if (header.m_nPixelBits == 24)
			format = IMAGE_FORMAT_BGR888;
		else
			return false;
		return true;
	default:
		return false;
	}
}
} // namespace ImageLib
