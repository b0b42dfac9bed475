/*
 * Decodes one UTF-8 character: the lead byte sets the length and the least value allowed, then the
 * continuation bytes add six bits each. The text must not be empty, since its first byte is read
 * unchecked.
 */
#include "ostrum1/text/utf8sequence.h"

namespace
{
bool IsContinuation(unsigned char byte)
{
	return (byte & 0xC0) == 0x80;
}

bool IsAllowedCodePoint(char32_t codePoint, char32_t minimum)
{
	return codePoint >= minimum && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}
} // namespace

Utf8Sequence_t ReadUtf8Sequence(std::string_view text)
{
	const unsigned char lead = static_cast<unsigned char>(text[0]);
	if (lead < 0x80)
		return {lead, 1, true};
	size_t length = 0;
	char32_t codePoint = 0;
	char32_t minimum = 0;
	if ((lead & 0xE0) == 0xC0)
	{
		length = 2;
		codePoint = lead & 0x1F;
		minimum = 0x80;
	}
	else if ((lead & 0xF0) == 0xE0)
	{
		length = 3;
		codePoint = lead & 0x0F;
		minimum = 0x800;
	}
	else if ((lead & 0xF8) == 0xF0)
	{
		length = 4;
		codePoint = lead & 0x07;
		minimum = 0x10000;
	}
	if (length == 0 || text.size() < length)
		return {0, 1, false};
	for (size_t i = 1; i < length; ++i)
	{
		const unsigned char byte = static_cast<unsigned char>(text[i]);
		if (!IsContinuation(byte))
			return {0, 1, false};
		codePoint = (codePoint << 6) | (byte & 0x3F);
	}
	// The range is tested only once all bits are joined: C0 80 decodes to 0, below the 2-byte
	// minimum 0x80, and ED A0 80 to the surrogate 0xD800.
	if (!IsAllowedCodePoint(codePoint, minimum))
		return {0, length, false};
	return {codePoint, length, true};
}
