#include "engine/level/studiomodelfile.h"

#include "engine/level/maptokenizer.h"
#include "engine/level/vectortext.h"

namespace
{
bool Fail(int line, const std::string &message, int &errorLine, std::string &error)
{
	errorLine = line;
	error = message;
	return false;
}

bool TokenizerFailed(const CMapTokenizer &tokens, int line, const char *pszAtEnd, int &errorLine, std::string &error)
{
	if (tokens.HasError())
		return Fail(tokens.ErrorLine(), tokens.Error(), errorLine, error);
	return Fail(line, pszAtEnd, errorLine, error);
}
} // namespace

bool ParseStudioModelDesc(std::string_view text, StudioModelDesc_t &desc, int &errorLine, std::string &error)
{
	CMapTokenizer tokens(text);
	MapToken_t token;
	if (!tokens.Next(token))
		return TokenizerFailed(tokens, tokens.Line(), "expected '{' to start the model, found the end of the file",
							   errorLine, error);
	if (!token.Is('{'))
		return Fail(token.m_nLine, "expected '{' to start the model, found \"" + token.m_Text + "\"", errorLine, error);

	int openLine = token.m_nLine;
	MapToken_t key;
	for (;;)
	{
		if (!tokens.Next(key))
			return TokenizerFailed(tokens, openLine, "the model opened here has no closing '}'", errorLine, error);
		if (key.Is('}'))
			break;
		MapToken_t value;
		if (!tokens.Next(value) || (!value.m_bQuoted && (value.Is('{') || value.Is('}'))))
			return TokenizerFailed(tokens, key.m_nLine, ("the key \"" + key.m_Text + "\" has no value").c_str(),
								   errorLine, error);
		Vector *pTarget = key.m_Text == "mins" ? &desc.m_vecMins : (key.m_Text == "maxs" ? &desc.m_vecMaxs : nullptr);
		if (pTarget && !ParseVectorText(value.m_Text.c_str(), *pTarget))
			return Fail(key.m_nLine, "\"" + key.m_Text + "\" must be three numbers", errorLine, error);
	}
	if (tokens.Next(token))
		return Fail(token.m_nLine, "text after the model's closing '}'", errorLine, error);
	if (tokens.HasError())
		return Fail(tokens.ErrorLine(), tokens.Error(), errorLine, error);
	for (int axis = 0; axis < 3; ++axis)
	{
		if (desc.m_vecMins[axis] > desc.m_vecMaxs[axis])
			return Fail(openLine, "\"mins\" must not exceed \"maxs\" on any axis", errorLine, error);
	}
	return true;
}
