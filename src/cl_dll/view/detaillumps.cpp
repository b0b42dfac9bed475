/*
 * Decodes the two detail lumps from raw bytes into vectors of records. A bounds-checked reader
 * walks the bytes from front to back; ReadTable takes a count from it, checks that the whole table
 * fits and only then decodes entry by entry. The entry functions do no checks themselves and rely
 * on getting a full entry. A table that does not fit ends the reading with a warning, and the
 * tables before it are kept.
 */
#include "cl_dll/view/detaillumps.h"

#include "ostrum0/dbg.h"

#include <bit>
#include <cstring>

namespace
{
// Reads little-endian fields from caller-owned bytes; a read past the end
// fails and leaves the position where it was.
class CDetailLumpReader
{
public:
	// Null data or a size not above 0 becomes an empty reader, whose first Take fails before the
	// pointer is used.
	CDetailLumpReader(const unsigned char *pData, int nSize) : m_pData(pData), m_nSize(pData && nSize > 0 ? nSize : 0)
	{
	}

	int Remaining() const { return m_nSize - m_nPos; }
	const unsigned char *Take(int nBytes)
	{
		// Comparing with what remains, instead of adding to the position, cannot overflow for a
		// huge nBytes.
		if (nBytes < 0 || nBytes > Remaining())
			return nullptr;
		const unsigned char *pAt = m_pData + m_nPos;
		m_nPos += nBytes;
		return pAt;
	}
	// The table's count when it is not negative and its entries all fit.
	bool ReadCount(int nEntryBytes, int &nCount)
	{
		const unsigned char *pAt = Take(4);
		if (!pAt)
			return false;
		// Counts from 2^31 up turn negative here and are refused. The limit divides rather than
		// multiplies, so a large count cannot overflow: with 100 bytes left and 52-byte entries at
		// most 1 entry passes.
		nCount = static_cast<int>(ReadUInt32(pAt));
		return nCount >= 0 && nCount <= Remaining() / nEntryBytes;
	}

	static uint32_t ReadUInt32(const unsigned char *pAt)
	{
		// Built byte by byte, so neither the host's byte order nor the alignment of pAt matters.
		// The casts come before the shifts because a byte of 128 or more shifted by 24 would not
		// fit a signed int.
		return static_cast<uint32_t>(pAt[0]) | (static_cast<uint32_t>(pAt[1]) << 8) |
			   (static_cast<uint32_t>(pAt[2]) << 16) | (static_cast<uint32_t>(pAt[3]) << 24);
	}
	static uint16_t ReadUInt16(const unsigned char *pAt)
	{
		return static_cast<uint16_t>(pAt[0] | (pAt[1] << 8));
	}
	static float ReadFloat(const unsigned char *pAt) { return std::bit_cast<float>(ReadUInt32(pAt)); }
	static Vector2D ReadVector2D(const unsigned char *pAt) { return {ReadFloat(pAt), ReadFloat(pAt + 4)}; }
	static Vector ReadVector(const unsigned char *pAt)
	{
		return {ReadFloat(pAt), ReadFloat(pAt + 4), ReadFloat(pAt + 8)};
	}
	static DetailLightingColour_t ReadColour(const unsigned char *pAt)
	{
		// The fourth byte is signed: 255 is read as exponent -1, which halves the colour.
		return {pAt[0], pAt[1], pAt[2], static_cast<int8_t>(pAt[3])};
	}

private:
	const unsigned char *m_pData;
	int m_nSize;
	int m_nPos = 0;
};

bool ReportShortLump(const char *pszLump, const char *pszTable)
{
	// Returns false so that the readers can warn and fail in one statement.
	DevWarning("Detail lump '%s': the %s table runs past the lump's end; the rest is ignored\n", pszLump, pszTable);
	return false;
}

std::string ReadModelName(const unsigned char *pAt)
{
	// The search stops at the field's 128 bytes, so a name that fills it does not run on into the
	// next entry.
	const void *pEnd = std::memchr(pAt, 0, DETAIL_MODEL_NAME_BYTES);
	const size_t nLength = pEnd ? static_cast<const unsigned char *>(pEnd) - pAt : DETAIL_MODEL_NAME_BYTES;
	return std::string(reinterpret_cast<const char *>(pAt), nLength);
}

DetailSpriteEntry_t ReadSpriteEntry(const unsigned char *pAt)
{
	// The order follows the fields of DetailSpriteEntry_t: 8 bytes for each of the four corners,
	// 32 in all.
	return {CDetailLumpReader::ReadVector2D(pAt), CDetailLumpReader::ReadVector2D(pAt + 8),
			CDetailLumpReader::ReadVector2D(pAt + 16), CDetailLumpReader::ReadVector2D(pAt + 24)};
}

DetailObjectRecord_t ReadObjectRecord(const unsigned char *pAt)
{
	DetailObjectRecord_t record;
	record.m_vecOrigin = CDetailLumpReader::ReadVector(pAt);
	const Vector angles = CDetailLumpReader::ReadVector(pAt + 12);
	record.m_angAngles = QAngle(angles.x, angles.y, angles.z);
	record.m_nDictIndex = CDetailLumpReader::ReadUInt16(pAt + 24);
	record.m_nLeaf = CDetailLumpReader::ReadUInt16(pAt + 26);
	record.m_Lighting = CDetailLumpReader::ReadColour(pAt + 28);
	record.m_nFirstStyle = static_cast<int32_t>(CDetailLumpReader::ReadUInt32(pAt + 32));
	// These three are single bytes that start four bytes apart; the three bytes after each are
	// skipped. The scale at 48 ends the record at its 52 bytes.
	record.m_nStyleCount = pAt[36];
	record.m_nOrientation = pAt[40];
	record.m_nType = pAt[44];
	record.m_flScale = CDetailLumpReader::ReadFloat(pAt + 48);
	return record;
}

// Reads a table of nEntryBytes entries, each appended by read.
template <typename Entry, typename ReadFunc>
bool ReadTable(CDetailLumpReader &reader, int nEntryBytes, std::vector<Entry> &entries, ReadFunc read)
{
	int nCount = 0;
	if (!reader.ReadCount(nEntryBytes, nCount))
		return false;
	// ReadCount has shown that the entries fit, so the reservation is bounded by the lump's size
	// and Take cannot return null in the loop.
	entries.reserve(entries.size() + nCount);
	for (int i = 0; i < nCount; ++i)
		entries.push_back(read(reader.Take(nEntryBytes)));
	return true;
}
} // namespace

bool ReadDetailPropLump(const unsigned char *pData, int nSize, int nVersion, DetailPropLump_t &lump)
{
	CDetailLumpReader reader(pData, nSize);
	// The tables lie one after another with no offsets, so each can be found only by reading those
	// before it, in this order.
	if (!ReadTable(reader, DETAIL_MODEL_NAME_BYTES, lump.m_ModelNames, ReadModelName))
		return ReportShortLump("dprp", "model");
	// Any other version still yields its model names and counts as success, with sprites and
	// objects left empty.
	if (nVersion != DETAIL_PROP_LUMP_VERSION)
		return true;
	if (!ReadTable(reader, DETAIL_SPRITE_ENTRY_BYTES, lump.m_Sprites, ReadSpriteEntry))
		return ReportShortLump("dprp", "sprite");
	if (!ReadTable(reader, DETAIL_OBJECT_RECORD_BYTES, lump.m_Objects, ReadObjectRecord))
		return ReportShortLump("dprp", "detail object");
	return true;
}

bool ReadDetailLightStyleLump(const unsigned char *pData, int nSize, std::vector<DetailLightStyleRecord_t> &styles)
{
	CDetailLumpReader reader(pData, nSize);
	const auto read = [](const unsigned char *pAt) {
		// The style number follows the four colour bytes, which makes up the 5 bytes of a record.
		return DetailLightStyleRecord_t{CDetailLumpReader::ReadColour(pAt), pAt[4]};
	};
	if (!ReadTable(reader, DETAIL_LIGHTSTYLE_RECORD_BYTES, styles, read))
		return ReportShortLump("dplt", "light style");
	return true;
}
