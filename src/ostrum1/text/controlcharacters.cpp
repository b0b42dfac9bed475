/*
 * Walks text one UTF-8 character at a time and either drops its control characters or spells them
 * out as hex. Both walks share FirstTextCharacter, which takes at least one byte, so they always
 * reach the end.
 */
#include "ostrum1/text/controlcharacters.h"

#include "ostrum1/text/utf8sequence.h"

namespace
{
bool IsControlCodePoint(char32_t codePoint)
{
	return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

void AppendEscaped(std::string &out, std::string_view bytes)
{
	static constexpr char HEX_DIGITS[] = "0123456789abcdef";
	for (char c : bytes)
	{
		// Unsigned, so that the shift of a byte such as 0x9F gives index 9 and not a negative one.
		const unsigned char byte = static_cast<unsigned char>(c);
		out += "\\x";
		out += HEX_DIGITS[byte >> 4];
		out += HEX_DIGITS[byte & 0x0F];
	}
}
} // namespace

TextCharacter_t FirstTextCharacter(std::string_view text)
{
	const Utf8Sequence_t sequence = ReadUtf8Sequence(text);
	// Even a complete but invalid sequence advances one byte; its continuation bytes then fail on
	// their own, so C0 80 escapes as "\xc0\x80".
	if (!sequence.m_bValid)
		return {1, true};
	return {sequence.m_nBytes, IsControlCodePoint(sequence.m_CodePoint)};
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
