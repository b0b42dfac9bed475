/*
 * Decodes the raw bytes of a description into narrow or wide text, chosen by the first two bytes.
 * The wide path joins surrogate pairs into code points and writes them in whichever form wchar_t
 * can hold.
 */
#include "cl_dll/viewport/teammenu/mapdescriptiontext.h"

namespace mapdescriptiontext
{
constexpr unsigned int BYTE_ORDER_MARK = 0xFEFF;
constexpr unsigned int REPLACEMENT_CHARACTER = 0xFFFD;

unsigned int Unit(const unsigned char *pBytes, std::size_t nUnit)
{
	// Low byte first: FF FE gives 0xFF | 0xFE00 = 0xFEFF, the mark.
	return static_cast<unsigned int>(pBytes[2 * nUnit]) | (static_cast<unsigned int>(pBytes[2 * nUnit + 1]) << 8);
}

bool IsHighSurrogate(unsigned int nUnit)
{
	return nUnit >= 0xD800 && nUnit <= 0xDBFF;
}

bool IsLowSurrogate(unsigned int nUnit)
{
	return nUnit >= 0xDC00 && nUnit <= 0xDFFF;
}

void AppendCodePoint(std::wstring &text, unsigned int nCodePoint)
{
	if constexpr (sizeof(wchar_t) >= 4)
	{
		text += static_cast<wchar_t>(nCodePoint);
	}
	else
	{
		if (nCodePoint < 0x10000)
		{
			text += static_cast<wchar_t>(nCodePoint);
			return;
		}
		// U+1F600 leaves 0xF600, whose upper bits give 0xD83D and whose lower ten give 0xDE00.
		nCodePoint -= 0x10000;
		text += static_cast<wchar_t>(0xD800 + (nCodePoint >> 10));
		text += static_cast<wchar_t>(0xDC00 + (nCodePoint & 0x3FF));
	}
}

std::wstring DecodeUtf16(const unsigned char *pBytes, std::size_t nUnits)
{
	std::wstring text;
	// Starts at 1 to skip the mark.
	for (std::size_t i = 1; i < nUnits; ++i)
	{
		const unsigned int nUnit = Unit(pBytes, i);
		if (nUnit == 0)
			break;
		if (IsHighSurrogate(nUnit) && i + 1 < nUnits && IsLowSurrogate(Unit(pBytes, i + 1)))
		{
			// The increment consumes the low half, so the loop does not meet it again as a lone
			// surrogate.
			const unsigned int nLow = Unit(pBytes, ++i);
			AppendCodePoint(text, 0x10000 + ((nUnit - 0xD800) << 10) + (nLow - 0xDC00));
			continue;
		}
		AppendCodePoint(text, IsHighSurrogate(nUnit) || IsLowSurrogate(nUnit) ? REPLACEMENT_CHARACTER : nUnit);
	}
	return text;
}
} // namespace mapdescriptiontext

MapDescriptionText_t DecodeMapDescription(const unsigned char *pBytes, std::size_t nBytes)
{
	MapDescriptionText_t result;
	if (!pBytes)
		return result;
	// Rounds down: 7 bytes hold 3 units.
	const std::size_t nUnits = nBytes / 2;
	if (nUnits > 0 && mapdescriptiontext::Unit(pBytes, 0) == mapdescriptiontext::BYTE_ORDER_MARK)
	{
		result.m_bWide = true;
		result.m_Wide = mapdescriptiontext::DecodeUtf16(pBytes, nUnits);
		return result;
	}
	// Every byte up to the first zero: an 8-bit text of an odd size keeps its last character.
	std::size_t nLength = 0;
	while (nLength < nBytes && pBytes[nLength] != 0)
		++nLength;
	result.m_Narrow.assign(reinterpret_cast<const char *>(pBytes), nLength);
	return result;
}
