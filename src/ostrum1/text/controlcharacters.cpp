#include "ostrum1/text/controlcharacters.h"

namespace
{
bool IsTrailingByte(unsigned char byte)
{
	return (byte & 0xC0) == 0x80;
}

// The code point of the valid UTF-8 character that starts the text and its
// length in bytes; a length of 0 when the first byte starts none (a stray
// continuation byte, a cut or overlong sequence, a surrogate, a value past
// U+10FFFF).
struct DecodedCharacter_t
{
	char32_t m_CodePoint;
	size_t m_nBytes;
};

DecodedCharacter_t DecodeFirstCharacter(std::string_view text)
{
	const unsigned char lead = static_cast<unsigned char>(text[0]);
	if (lead < 0x80)
		return {lead, 1};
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
		return {0, 0};
	for (size_t i = 1; i < length; ++i)
	{
		const unsigned char byte = static_cast<unsigned char>(text[i]);
		if (!IsTrailingByte(byte))
			return {0, 0};
		codePoint = (codePoint << 6) | (byte & 0x3F);
	}
	if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
		return {0, 0};
	return {codePoint, length};
}

bool IsControlCodePoint(char32_t codePoint)
{
	return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

void AppendEscaped(std::string &out, std::string_view bytes)
{
	static constexpr char HEX_DIGITS[] = "0123456789abcdef";
	for (char c : bytes)
	{
		const unsigned char byte = static_cast<unsigned char>(c);
		out += "\\x";
		out += HEX_DIGITS[byte >> 4];
		out += HEX_DIGITS[byte & 0x0F];
	}
}
} // namespace

TextCharacter_t FirstTextCharacter(std::string_view text)
{
	const DecodedCharacter_t decoded = DecodeFirstCharacter(text);
	if (decoded.m_nBytes == 0)
		return {1, true};
	return {decoded.m_nBytes, IsControlCodePoint(decoded.m_CodePoint)};
}

std::string StripControlCharacters(std::string_view text, bool bKeepLineBreaks)
{
	std::string stripped;
	stripped.reserve(text.size());
	while (!text.empty())
	{
		const TextCharacter_t character = FirstTextCharacter(text);
		if (!character.m_bControl || (bKeepLineBreaks && text[0] == '\n'))
			stripped.append(text.substr(0, character.m_nBytes));
		text.remove_prefix(character.m_nBytes);
	}
	return stripped;
}

std::string EscapeControlCharacters(std::string_view text)
{
	std::string escaped;
	escaped.reserve(text.size());
	while (!text.empty())
	{
		const TextCharacter_t character = FirstTextCharacter(text);
		const std::string_view bytes = text.substr(0, character.m_nBytes);
		if (character.m_bControl && text[0] != '\n' && text[0] != '\t')
			AppendEscaped(escaped, bytes);
		else
			escaped.append(bytes);
		text.remove_prefix(character.m_nBytes);
	}
	return escaped;
}
