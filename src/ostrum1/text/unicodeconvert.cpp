/*
 * Converts between UTF-8 and wide text by way of single code points, replacing invalid ones on the
 * way. Both converters check the room before each character and empty the output if it runs out,
 * so callers never see a partial result.
 */
#include "ostrum1/text/unicodeconvert.h"

#include "ostrum1/text/utf8sequence.h"

#include <string_view>

namespace
{
constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Decodes the code point that starts the text and moves the text past it; a
// character that is not valid gives the replacement character.
char32_t DecodeUtf8(std::string_view &text)
{
	const Utf8Sequence_t sequence = ReadUtf8Sequence(text);
	// An invalid sequence still spans at least one byte, so the caller's loop always advances.
	text.remove_prefix(sequence.m_nBytes);
	return sequence.m_bValid ? sequence.m_CodePoint : REPLACEMENT_CHARACTER;
}

char32_t ValidCodePoint(wchar_t c)
{
	char32_t codePoint = static_cast<char32_t>(c);
	if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
		return REPLACEMENT_CHARACTER;
	return codePoint;
}

int EncodedLength(char32_t codePoint)
{
	if (codePoint < 0x80)
		return 1;
	if (codePoint < 0x800)
		return 2;
	if (codePoint < 0x10000)
		return 3;
	return 4;
}

void EncodeUtf8(char32_t codePoint, char *pOut, int length)
{
	static const unsigned char s_LeadBits[5] = {0, 0x00, 0xC0, 0xE0, 0xF0};
	// Fills from the last byte back, six bits each; what remains goes into the lead byte. U+20AC
	// with length 3 gives AC, then 82, then E2.
	for (int i = length - 1; i > 0; --i)
	{
		pOut[i] = static_cast<char>(0x80 | (codePoint & 0x3F));
		codePoint >>= 6;
	}
	pOut[0] = static_cast<char>(s_LeadBits[length] | codePoint);
}
} // namespace

bool Utf8ToWide(const char *pUtf8, wchar_t *pOut, int outChars)
{
	// With no room even for a terminator, the output is left untouched.
	if (outChars <= 0)
		return false;
	std::string_view text(pUtf8 ? pUtf8 : "");
	int written = 0;
	while (!text.empty())
	{
		if (written + 1 >= outChars)
		{
			pOut[0] = L'\0';
			return false;
		}
		pOut[written++] = static_cast<wchar_t>(DecodeUtf8(text));
	}
	pOut[written] = L'\0';
	return true;
}

bool WideToUtf8(const wchar_t *pWide, char *pOut, int outBytes)
{
	if (outBytes <= 0)
		return false;
	int written = 0;
	for (const wchar_t *p = pWide ? pWide : L""; *p; ++p)
	{
		char32_t codePoint = ValidCodePoint(*p);
		int length = EncodedLength(codePoint);
		// Using >= keeps a byte for the terminator: a 3-byte character needs outBytes of at least
		// 4.
		if (written + length >= outBytes)
		{
			pOut[0] = '\0';
			return false;
		}
		EncodeUtf8(codePoint, pOut + written, length);
		written += length;
	}
	pOut[written] = '\0';
	return true;
}

int WideToUtf8Size(const wchar_t *pWide)
{
	// Starts at 1 for the terminator and measures replaced characters as their 3-byte replacement.
	int size = 1;
	for (const wchar_t *p = pWide ? pWide : L""; *p; ++p)
		size += EncodedLength(ValidCodePoint(*p));
	return size;
}
