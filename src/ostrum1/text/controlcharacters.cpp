#include "ostrum1/text/controlcharacters.h"

bool IsControlCharacter(char c)
{
	const unsigned char byte = static_cast<unsigned char>(c);
	return byte < 0x20 || byte == 0x7F;
}

std::string StripControlCharacters(std::string_view text, bool bKeepLineBreaks)
{
	std::string stripped;
	stripped.reserve(text.size());
	for (char c : text)
	{
		if (!IsControlCharacter(c) || (bKeepLineBreaks && c == '\n'))
			stripped += c;
	}
	return stripped;
}
