#include "game_shared/sound/captiontoken.h"

#include <cctype>

namespace
{
constexpr float DEFAULT_CAPTION_SECONDS = 2.0f;
constexpr size_t MAX_TOKEN_LENGTH = 255;
} // namespace

float CaptionDuration(float duration)
{
	return duration < 0.0f ? DEFAULT_CAPTION_SECONDS : duration;
}

std::string CaptionToken(const char *pszToken)
{
	std::string token(pszToken ? pszToken : "");
	if (token.size() > MAX_TOKEN_LENGTH)
		token.resize(MAX_TOKEN_LENGTH);
	for (char &c : token)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return token;
}
