/*
 * Decodes TGA images to RGBA8888 and converts them from there to the format a caller wants. The
 * functions that read a whole image from a file load it into a stream and go on with their stream
 * counterparts, while GetTGAInfo reads just the header bytes. ReadTGAStreamAsRGBA8888 consumes
 * header, image id, colour map and rows in stored order, each step leaving the stream where the
 * next one starts. File access goes through one shared file system pointer and fails until
 * BindTGAReaderFileSystem has set it; the stream functions need no binding.
 */
#include "cl_dll/imagelib/tgareader.h"

#include "cl_dll/imagelib/imageconvert.h"
#include "cl_dll/imagelib/tgaheader.h"
#include "cl_dll/imagelib/tgarowreader.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum1/text/utlstreambuffer.h"

#include <climits>
#include <cstring>
#include <memory>

namespace
{
IBaseFileSystem *s_pTGAReaderFileSystem = nullptr;

bool ReportTGAInfo(const ImageLib::TGAHeader &header, int &nWidth, int &nHeight, ImageLib::ImageFormat &format,
				   float &flSrcGamma)
{
	ImageLib::ImageFormat headerFormat;
	if (!ImageLib::GetTGAHeaderFormat(header, headerFormat))
		return false;
	// The outputs are assigned only once the format is known, so a refused header leaves all four
	// as they were.
	nWidth = header.m_nWidth;
	nHeight = header.m_nHeight;
	format = headerFormat;
	flSrcGamma = ImageLib::TGA_SOURCE_GAMMA;
	return true;
}

// Passes over the image id; false when the stream ends inside it.
bool SkipTGAImageId(CUtlStreamBuffer &stream, int nIdLength)
{
	if (!stream.CheckRead(nIdLength))
		return false;
	stream.SeekRead(CUtlStreamBuffer::SEEK_CURRENT, nIdLength);
	return true;
}

// Measured up to the buffer's Size(), not its write position, so it serves for an early refusal
// only; ReadRow still checks the stream for every row.
int64_t BytesLeftIn(const CUtlStreamBuffer &stream)
{
	return static_cast<int64_t>(stream.Size()) - stream.TellRead();
}
} // namespace

namespace ImageLib
{
bool BindTGAReaderFileSystem(InterfaceFactory factory)
{
	s_pTGAReaderFileSystem =
		factory ? static_cast<IBaseFileSystem *>(factory(QBASEFILESYSTEM_INTERFACE_VERSION, nullptr)) : nullptr;
	return s_pTGAReaderFileSystem != nullptr;
}

bool GetTGAInfo(const char *pszFileName, int &nWidth, int &nHeight, ImageFormat &format, float &flSrcGamma)
{
	if (!s_pTGAReaderFileSystem || !pszFileName)
		return false;
	FileHandle_t file = s_pTGAReaderFileSystem->Open(pszFileName, "rb");
	if (file == FILESYSTEM_INVALID_HANDLE)
		return false;
	uint8_t bytes[TGA_HEADER_SIZE];
	const int nRead = s_pTGAReaderFileSystem->Read(bytes, TGA_HEADER_SIZE, file);
	// Closed before the count is tested, so a short read does not leave the file open.
	s_pTGAReaderFileSystem->Close(file);
	if (nRead != TGA_HEADER_SIZE)
		return false;
	TGAHeader header;
	ParseTGAHeader(bytes, header);
	return ReportTGAInfo(header, nWidth, nHeight, format, flSrcGamma);
}

bool GetTGAInfoFromStream(CUtlStreamBuffer &stream, int &nWidth, int &nHeight, ImageFormat &format,
						  float &flSrcGamma)
{
	TGAHeader header;
	return ReadTGAHeader(stream, header) && ReportTGAInfo(header, nWidth, nHeight, format, flSrcGamma);
}

bool ReadTGAStreamAsRGBA8888(CUtlStreamBuffer &work, CUtlStreamBuffer &stream, int &nWidth, int &nHeight)
{
	TGAHeader header;
	if (!ReadTGAHeader(stream, header) || !SkipTGAImageId(stream, header.m_nIdLength))
		return false;
	// The reader keeps a colour map and a row buffer of some kilobytes.
	auto pRows = std::make_unique<CTGARowReader>();
	// ReadColorMap moves the stream on to the pixel data. Setup has to succeed before
	// FewestBytesFor and ReadRow, which depend on the pixel size and packing it stores.
	if (!pRows->ReadColorMap(stream, header) || !pRows->Setup(header))
		return false;

	const int nImageWidth = header.m_nWidth;
	const int nImageHeight = header.m_nHeight;
	// Computed in 64 bits, since two sides of 65535 at 4 bytes a pixel come to 17179344900, far
	// beyond an int.
	const int64_t nBytes = static_cast<int64_t>(nImageWidth) * nImageHeight * 4;
	// Nothing is made for an empty image, one whose pixels do not fit one buffer,
	// or a stream too short to hold it.
	if (nBytes == 0 || nBytes > INT_MAX || pRows->FewestBytesFor(header) > BytesLeftIn(stream))
		return false;
	// EnsureCapacity is not asked for a result; comparing the size afterwards shows whether the
	// buffer really grew.
	work.EnsureCapacity(static_cast<int>(nBytes));
	if (work.Size() < nBytes)
		return false;

	uint8_t *pPixels = work.Base();
	// Colour map entries of an unsupported size leave their pixels unwritten, and clearing first
	// makes those come out as 0 in all four channels instead of old buffer contents.
	memset(pPixels, 0, static_cast<size_t>(nBytes));
	const bool bTopFirst = (header.m_nDescriptor & TGA_TOP_FIRST_BIT) != 0;
	for (int k = 0; k < nImageHeight; ++k)
	{
		// Rows are read in stored order and only their destination changes: with 4 rows stored
		// bottom first, k = 0 goes to row 3 and k = 3 to row 0.
		const int nRow = bTopFirst ? k : nImageHeight - 1 - k;
		if (!pRows->ReadRow(stream, pPixels + static_cast<int64_t>(nRow) * nImageWidth * 4))
			return false;
	}
	// The pixels went in through Base(), which does not move the write position, so it is set here
	// to the end of the image.
	work.SeekWrite(CUtlStreamBuffer::SEEK_HEAD, static_cast<int>(nBytes));
	nWidth = nImageWidth;
	nHeight = nImageHeight;
	return true;
}

bool ReadTGAFileAsRGBA8888(const char *pszFileName, CUtlStreamBuffer &work, int &nWidth, int &nHeight)
{
	CUtlStreamBuffer stream;
	return LoadFileIntoStream(-1, pszFileName, stream) && ReadTGAStreamAsRGBA8888(work, stream, nWidth, nHeight);
}

bool ReadTGAStream(uint8_t *pTarget, CUtlStreamBuffer &stream, int nTargetWidth, int nTargetHeight,
				   ImageFormat targetFormat, float flTargetGamma, bool bMipMaps)
{
	CUtlStreamBuffer work;
	int nWidth, nHeight;
	// Negative sides are refused here because two of them would multiply to a positive count and
	// pass the size test below.
	if (!pTarget || nTargetWidth < 0 || nTargetHeight < 0 || !ReadTGAStreamAsRGBA8888(work, stream, nWidth, nHeight))
		return false;
	// Pixel counts are compared, not sides: a 64 x 64 image is accepted for a 32 x 128 target. The
	// conversion below uses the image's own width and height.
	if (static_cast<int64_t>(nTargetWidth) * nTargetHeight < static_cast<int64_t>(nWidth) * nHeight)
		return false;
	// A last argument of 1 stops at the image itself; 0 asks for the whole mip chain.
	return ConvertToFormatWithMips(work.Base(), pTarget, nWidth, nHeight, targetFormat, TGA_SOURCE_GAMMA,
								   flTargetGamma, bMipMaps ? 0 : 1);
}

bool ReadTGAFile(uint8_t *pTarget, const char *pszFileName, int nTargetWidth, int nTargetHeight,
				 ImageFormat targetFormat, float flTargetGamma, bool bMipMaps)
{
	CUtlStreamBuffer stream;
	return LoadFileIntoStream(-1, pszFileName, stream) &&
		   ReadTGAStream(pTarget, stream, nTargetWidth, nTargetHeight, targetFormat, flTargetGamma, bMipMaps);
}

bool LoadFileIntoStream(int nSize, const char *pszFileName, CUtlStreamBuffer &stream)
{
	if (!s_pTGAReaderFileSystem || !pszFileName)
		return false;
	FileHandle_t file = s_pTGAReaderFileSystem->Open(pszFileName, "rb");
	if (file == FILESYSTEM_INVALID_HANDLE)
		return false;
	const int64_t nWanted = nSize < 0 ? s_pTGAReaderFileSystem->Size(file) : nSize;
	// The buffer and the file read both take their sizes as int, so a larger file is refused
	// before the cast.
	bool bFits = nWanted <= INT_MAX;
	if (bFits)
	{
		stream.EnsureCapacity(static_cast<int>(nWanted));
		bFits = stream.Size() >= nWanted;
	}
	int nRead = 0;
	if (bFits)
	{
		nRead = s_pTGAReaderFileSystem->Read(stream.Base(), static_cast<int>(nWanted), file);
		// The bytes were read straight into the buffer, so both positions are set by hand: reading
		// starts at 0 and writing continues after what arrived.
		stream.SeekRead(CUtlStreamBuffer::SEEK_HEAD, 0);
		stream.SeekWrite(CUtlStreamBuffer::SEEK_HEAD, nRead);
	}
	s_pTGAReaderFileSystem->Close(file);
	// A file shorter than a requested nSize gives false, though the bytes that were read stay in
	// the stream.
	return bFits && nRead == nWanted;
}
} // namespace ImageLib
