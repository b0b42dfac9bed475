// The image library's readers of outside data. TGA: any bytes, as a stream, as
// stream pixels and as a file of the base file system, read without fault; the file and stream
// readers agree, a header the reader takes is one the header test takes, a failed
// read into a target leaves the target as it was, and an image read writes and
// reads back unchanged. Block data: any bytes as DXT1, DXT3 or DXT5 blocks of a
// chosen size convert to a chosen format without reading or writing outside
// their buffers.
// Input: byte 0 chooses. When its low two bits are 3, bytes 1-3 give the width,
// the height and the target format and the rest is block data of the format
// (byte 0 >> 2) % 3; otherwise the rest is the TGA file, (byte 0 >> 3) the target
// format and bit 2 the mip chain.
#include "cl_dll/imagelib/imageconvert.h"
#include "cl_dll/imagelib/imageformat.h"
#include "cl_dll/imagelib/tgapixelwriters.h"
#include "cl_dll/imagelib/tgareader.h"
#include "cl_dll/imagelib/tgawriter.h"
#include "fuzzentrypoints.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum1/text/utlstreambuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using namespace ImageLib;

constexpr uint8_t IMAGELIB_FUZZ_BLOCK_MODE = 3;
constexpr uint8_t IMAGELIB_FUZZ_UNTOUCHED = 0xA5;
constexpr const char *IMAGELIB_FUZZ_FILE = "fuzz.tga";

// One read-only file, the fuzzer's bytes, under one name.
class CFuzzFileSystem final : public IBaseFileSystem
{
public:
	void SetFile(const uint8_t *pData, size_t size)
	{
		m_pData = pData;
		m_nSize = static_cast<int64_t>(size);
	}

	int Read(void *pOutput, int size, FileHandle_t file) override
	{
		if (file != Handle() || size <= 0)
			return 0;
		const int64_t nCount = std::min<int64_t>(size, m_nSize - m_nPosition);
		if (nCount <= 0)
			return 0;
		memcpy(pOutput, m_pData + m_nPosition, static_cast<size_t>(nCount));
		m_nPosition += nCount;
		return static_cast<int>(nCount);
	}
	int Write(const void *, int, FileHandle_t) override { return 0; }
	FileHandle_t Open(const char *pFileName, const char *pOptions, const char *) override
	{
		if (!pFileName || strcmp(pFileName, IMAGELIB_FUZZ_FILE) != 0 || !pOptions || strcmp(pOptions, "rb") != 0)
			return FILESYSTEM_INVALID_HANDLE;
		m_nPosition = 0;
		return Handle();
	}
	void Close(FileHandle_t) override {}
	void Seek(FileHandle_t file, int64_t pos, FileSystemSeek_t seekType) override
	{
		if (file == Handle() && seekType == FILESYSTEM_SEEK_HEAD)
			m_nPosition = std::clamp<int64_t>(pos, 0, m_nSize);
	}
	int64_t Tell(FileHandle_t file) override { return file == Handle() ? m_nPosition : 0; }
	int64_t Size(FileHandle_t file) override { return file == Handle() ? m_nSize : 0; }
	int64_t Size(const char *pFileName, const char *) override
	{
		return FileExists(pFileName, nullptr) ? m_nSize : 0;
	}
	void Flush(FileHandle_t) override {}
	bool FileExists(const char *pFileName, const char *) override
	{
		return pFileName && strcmp(pFileName, IMAGELIB_FUZZ_FILE) == 0;
	}
	long GetFileTime(const char *, const char *) override { return 0; }

private:
	FileHandle_t Handle() { return this; }

	const uint8_t *m_pData = nullptr;
	int64_t m_nSize = 0;
	int64_t m_nPosition = 0;
};

CFuzzFileSystem s_FuzzFileSystem;

void *FuzzFileSystemFactory(const char *pszName, int *)
{
	return strcmp(pszName, QBASEFILESYSTEM_INTERFACE_VERSION) == 0 ? &s_FuzzFileSystem : nullptr;
}

// A stream over an exact-size copy, so that a read past the data is caught.
struct CInputStream
{
	CInputStream(const uint8_t *pData, size_t size) : m_Bytes(pData, pData + size) {}
	std::vector<uint8_t> m_Bytes;
	CUtlStreamBuffer m_Stream{m_Bytes.data(), static_cast<int>(m_Bytes.size())};
};

std::vector<uint8_t> ReadStreamAsRGBA(const uint8_t *pData, size_t size, bool &bRead, int &nWidth, int &nHeight)
{
	CInputStream input(pData, size);
	CUtlStreamBuffer work;
	bRead = ReadTGAStreamAsRGBA8888(work, input.m_Stream, nWidth, nHeight);
	if (!bRead)
		return {};
	return std::vector<uint8_t>(work.Base(), work.Base() + static_cast<size_t>(nWidth) * nHeight * 4);
}

void FuzzTargetRead(const uint8_t *pData, size_t size, int nWidth, int nHeight, ImageFormat format, bool bMipMaps)
{
	std::vector<uint8_t> target(static_cast<size_t>(std::max(GetMemRequired(nWidth, nHeight, format, bMipMaps), 1)),
								IMAGELIB_FUZZ_UNTOUCHED);
	const std::vector<uint8_t> before = target;
	CInputStream input(pData, size);
	if (!ReadTGAStream(target.data(), input.m_Stream, nWidth, nHeight, format, 2.2f, bMipMaps) && target != before)
		__builtin_trap();
	ReadTGAFile(target.data(), IMAGELIB_FUZZ_FILE, nWidth, nHeight, format, 1.0f, bMipMaps);
}

// The bytes as pixels of four bytes for the format's stream pixel writer, one
// pixel more than they hold.
void FuzzStreamPixels(const uint8_t *pData, size_t size, ImageFormat format)
{
	TGAStreamPixelWriterFn pfnWrite = FindTGAStreamPixelWriter(format);
	if (!pfnWrite)
		return;
	CInputStream input(pData, size);
	const int nCount = static_cast<int>(size / 4) + 1;
	std::vector<uint8_t> out(static_cast<size_t>(nCount) * 4);
	pfnWrite(input.m_Stream, out.data(), nCount);
}

void FuzzTGA(const uint8_t *pData, size_t size, ImageFormat format, bool bMipMaps)
{
	FuzzStreamPixels(pData, size, format);
	s_FuzzFileSystem.SetFile(pData, size);
	int nInfoWidth = 0, nInfoHeight = 0, nFileWidth = 0, nFileHeight = 0;
	ImageFormat infoFormat;
	float flGamma;
	CInputStream header(pData, size);
	const bool bInfo = GetTGAInfoFromStream(header.m_Stream, nInfoWidth, nInfoHeight, infoFormat, flGamma);
	if (bInfo != GetTGAInfo(IMAGELIB_FUZZ_FILE, nFileWidth, nFileHeight, infoFormat, flGamma) ||
		nInfoWidth != nFileWidth || nInfoHeight != nFileHeight)
		__builtin_trap();

	bool bRead;
	int nWidth = 0, nHeight = 0;
	const std::vector<uint8_t> rgba = ReadStreamAsRGBA(pData, size, bRead, nWidth, nHeight);
	CUtlStreamBuffer work;
	if (ReadTGAFileAsRGBA8888(IMAGELIB_FUZZ_FILE, work, nFileWidth, nFileHeight) != bRead)
		__builtin_trap();
	if (!bRead)
	{
		FuzzTargetRead(pData, size, nInfoWidth % 64, nInfoHeight % 64, format, bMipMaps);
		return;
	}
	if (!bInfo || nWidth != nInfoWidth || nHeight != nInfoHeight ||
		memcmp(work.Base(), rgba.data(), rgba.size()) != 0)
		__builtin_trap();
	FuzzTargetRead(pData, size, nWidth, nHeight, format, bMipMaps);

	// What was read writes and reads back as it was.
	CUtlStreamBuffer written;
	if (!WriteTGAToStream(rgba.data(), written, nWidth, nHeight, IMAGE_FORMAT_RGBA8888, IMAGE_FORMAT_RGBA8888))
		__builtin_trap();
	bool bReread;
	int nWidthBack, nHeightBack;
	const size_t nWritten = static_cast<size_t>(written.TellWrite());
	const std::vector<uint8_t> reread = ReadStreamAsRGBA(written.Base(), nWritten, bReread, nWidthBack, nHeightBack);
	if (!bReread || reread != rgba)
		__builtin_trap();
}

// 1, 2 and 3, then multiples of 4 up to 64: the sides block data converts at.
int BlockSide(uint8_t nCode)
{
	const int n = nCode % 19;
	return n < 3 ? n + 1 : 4 * (n - 2);
}

void FuzzBlocks(const uint8_t *pData, size_t size, ImageFormat blockFormat)
{
	if (size < 3)
		return;
	const int nWidth = BlockSide(pData[0]);
	const int nHeight = BlockSide(pData[1]);
	const ImageFormat targetFormat = static_cast<ImageFormat>(pData[2] % IMAGE_FORMAT_COUNT);
	pData += 3;
	size -= 3;
	const size_t nBlockBytes = static_cast<size_t>(GetMemRequired(nWidth, nHeight, blockFormat, false));
	if (size < nBlockBytes)
		return;
	const std::vector<uint8_t> blocks(pData, pData + nBlockBytes);
	for (ImageFormat format : {IMAGE_FORMAT_RGBA8888, targetFormat})
	{
		const int nBytes = GetMemRequired(nWidth, nHeight, format, false);
		if (nBytes <= 0)
			continue;
		std::vector<uint8_t> out(static_cast<size_t>(nBytes));
		ConvertImageFormat(blocks.data(), blockFormat, out.data(), format, nWidth, nHeight);
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	if (size < 1)
		return 0;
	BindTGAReaderFileSystem(FuzzFileSystemFactory);
	const uint8_t nChoice = pData[0];
	if ((nChoice & 3) == IMAGELIB_FUZZ_BLOCK_MODE)
	{
		static const ImageFormat s_BlockFormats[] = {IMAGE_FORMAT_DXT1, IMAGE_FORMAT_DXT3, IMAGE_FORMAT_DXT5};
		FuzzBlocks(pData + 1, size - 1, s_BlockFormats[(nChoice >> 2) % 3]);
		return 0;
	}
	FuzzTGA(pData + 1, size - 1, static_cast<ImageFormat>((nChoice >> 3) % IMAGE_FORMAT_COUNT), (nChoice & 4) != 0);
	return 0;
}
