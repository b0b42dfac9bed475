// The markup of caption texts: a tag is "<", a name that ends at ":", ">",
// white space or the end of the text, and, after a ":", an argument that ends
// at ">" or the end of the text. Tags name a style, a colour, a line break or
// a timing rule; the scanner reads one and says where the text goes on.
#pragma once

// Characters of a tag's name or argument, terminator included.
constexpr int CAPTION_TAG_PART_SIZE = 256;

struct CaptionTag_t
{
	wchar_t m_szName[CAPTION_TAG_PART_SIZE] = {};
	wchar_t m_szArgument[CAPTION_TAG_PART_SIZE] = {};
	// Whether the name ended at ":" (the tag has an argument, perhaps empty).
	bool m_bHasArgument = false;
};

// Reads the tag whose "<" is at pszTagStart. Returns where scanning goes on:
// after the character at which the tag ended, or at the text's end when the
// text ends inside the tag. Longer names and arguments are cut to fit.
const wchar_t *ScanCaptionTag(const wchar_t *pszTagStart, CaptionTag_t &tag);
// Whether the tag's name is exactly that (case matters).
bool IsCaptionTagNamed(const CaptionTag_t &tag, const wchar_t *pszName);
// The first tag of that name in the text; false when there is none.
bool FindCaptionTag(const wchar_t *pszText, const wchar_t *pszName, CaptionTag_t &tag);
// The argument read as a decimal number; 0 when it is none.
float CaptionTagNumber(const CaptionTag_t &tag);
