// CSceneTextTokenizer: the scene file reader's tokens from a text in memory,
// with problems printed as warnings.
#pragma once

#include "dlls/animation/choreography/file/scenetokenprocessor.h"
#include "ostrum1/text/texttokenreader.h"

class CSceneTextTokenizer : public ISceneTokenProcessor
{
public:
	explicit CSceneTextTokenizer(const char *pszText = nullptr);

	void SetBuffer(const char *pszText) { m_Reader.SetText(pszText); }

	const char *Token() override { return m_Reader.Token(); }
	bool NextToken(bool bCrossLine) override;
	bool HasTokenOnLine() override { return m_Reader.HasTokenOnLine(); }
	void ReportError(const char *pszFormat, ...) override OSTRUM0_PRINTF(2, 3);

private:
	CTextTokenReader m_Reader;
};
