#include "game_shared/sound/captiontoken.h"

#include "dlls/entities/util/asciicase.h"

#include <map>

namespace
{
constexpr float DEFAULT_CAPTION_SECONDS = 2.0f;
constexpr size_t MAX_TOKEN_LENGTH = CAPTION_TOKEN_SIZE - 1;

struct CaptionTokenEntry_t
{
	std::string m_Token;
	bool m_bReported = false;
};

// Lives for the library's lifetime: level changes keep it.
std::map<CRC32_t, CaptionTokenEntry_t> &CaptionTokens()
{
	static std::map<CRC32_t, CaptionTokenEntry_t> s_Tokens;
	return s_Tokens;
}
} // namespace

float CaptionDuration(float duration)
{
	return duration < 0.0f ? DEFAULT_CAPTION_SECONDS : duration;
}

std::string CaptionToken(const char *pszToken)
{
	char szToken[CAPTION_TOKEN_SIZE];
	return std::string(szToken, CaptionToken(pszToken, szToken));
}

size_t CaptionToken(const char *pszToken, char (&szToken)[CAPTION_TOKEN_SIZE])
{
	const char *pszText = pszToken ? pszToken : "";
	size_t length = 0;
	// The libraries run in the "C" locale, where lower case is the ASCII letters'.
	for (; length < MAX_TOKEN_LENGTH && pszText[length]; ++length)
		szToken[length] = static_cast<char>(AsciiToLower(pszText[length]));
	szToken[length] = '\0';
	return length;
}

CRC32_t CaptionTokenCrc(std::string_view token)
{
	CRC32_t crc;
	Crc32Begin(&crc);
	Crc32Update(&crc, token.data(), static_cast<int>(token.size()));
	Crc32End(&crc);
	return crc;
}

void RecordCaptionToken(CRC32_t crc, std::string_view token)
{
	// A token sent before is found without copying it again.
	const auto [it, bInserted] = CaptionTokens().try_emplace(crc);
	if (bInserted)
		it->second.m_Token = token;
}

const char *TakeUnreportedCaptionToken(CRC32_t crc)
{
	auto found = CaptionTokens().find(crc);
	if (found == CaptionTokens().end() || found->second.m_bReported)
		return nullptr;
	found->second.m_bReported = true;
	return found->second.m_Token.c_str();
}
