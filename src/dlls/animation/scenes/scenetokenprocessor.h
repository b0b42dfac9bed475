// CSceneTokenProcessor: the scene reader's tokens from a scene file's text, read
// with the engine's token reader; problems are printed as warnings.
#pragma once

#include "dlls/animation/choreography/file/scenetokenprocessor.h"

class CSceneTokenProcessor : public ISceneTokenProcessor
{
public:
	static constexpr int TOKEN_BYTES = 1024;

	void SetBuffer(const char *pszText) { m_pszPosition = pszText; }

	const char *Token() override { return m_szToken; }
	// Reads the next token whatever the line; always true.
	bool NextToken(bool bCrossLine) override;
	// Blanks and comments are looked past (TextHasTokenOnLine); false once the
	// text has ended.
	bool HasTokenOnLine() override;
	void ReportError(const char *pszFormat, ...) override OSTRUM0_PRINTF(2, 3);

private:
	const char *m_pszPosition = nullptr;
	char m_szToken[TOKEN_BYTES] = {};
};

// The one tokenizer the scene cache and the scene entities read files with.
CSceneTokenProcessor &GetSceneTokenProcessor();
