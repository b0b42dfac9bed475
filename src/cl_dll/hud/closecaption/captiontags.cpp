/*
 * Parses the angle-bracket markup of caption texts in one forward pass. ScanCaptionTag fills a tag
 * and returns where to go on, and FindCaptionTag repeats it until a name matches. CaptionTagNumber
 * then turns the argument into a finite float.
 */
#include "cl_dll/hud/closecaption/captiontags.h"

#include <cmath>
#include <limits>
#include <cwchar>
#include <cwctype>

namespace captiontags
{
// Appends the character when there is room; the buffer stays terminated.
void AppendTagCharacter(wchar_t (&szPart)[CAPTION_TAG_PART_SIZE], int &nLength, wchar_t ch)
{
	if (nLength < CAPTION_TAG_PART_SIZE - 1)
		szPart[nLength++] = ch;
	szPart[nLength] = L'\0';
}
} // namespace captiontags

const wchar_t *ScanCaptionTag(const wchar_t *pszTagStart, CaptionTag_t &tag)
{
	tag = CaptionTag_t();
	const wchar_t *pch = pszTagStart;
	if (*pch == L'<')
		++pch;
	int nLength = 0;
	for (; *pch; ++pch)
	{
		if (*pch == L':')
		{
			tag.m_bHasArgument = true;
			++pch;
			break;
		}
		// White space ends the tag too: "<len 5>" gives the name "len" without an argument and
		// leaves "5>" as ordinary text.
		if (*pch == L'>' || std::iswspace(*pch))
			return pch + 1;
		captiontags::AppendTagCharacter(tag.m_szName, nLength, *pch);
	}
	if (!tag.m_bHasArgument)
		return pch;
	nLength = 0;
	for (; *pch; ++pch)
	{
		if (*pch == L'>')
			return pch + 1;
		captiontags::AppendTagCharacter(tag.m_szArgument, nLength, *pch);
	}
	return pch;
}

bool IsCaptionTagNamed(const CaptionTag_t &tag, const wchar_t *pszName)
{
	return std::wcscmp(tag.m_szName, pszName) == 0;
}

bool FindCaptionTag(const wchar_t *pszText, const wchar_t *pszName, CaptionTag_t &tag)
{
	for (const wchar_t *pch = pszText; pch && *pch;)
	{
		if (*pch != L'<')
		{
			++pch;
			continue;
		}
		pch = ScanCaptionTag(pch, tag);
		if (IsCaptionTagNamed(tag, pszName))
			return true;
	}
	return false;
}

float CaptionTagNumber(const CaptionTag_t &tag)
{
	const double flValue = std::wcstod(tag.m_szArgument, nullptr);
	if (!std::isfinite(flValue))
		return 0.0f;
	// The clamp comes before the cast, since a double outside float's range has no defined
	// conversion: 1e300 becomes the largest float.
	const double flLargest = std::numeric_limits<float>::max();
	return static_cast<float>(std::fmax(-flLargest, std::fmin(flValue, flLargest)));
}
