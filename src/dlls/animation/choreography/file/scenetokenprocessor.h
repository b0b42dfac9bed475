// ISceneTokenProcessor: the token source the scene file reader reads from.
#pragma once

#include "ostrum0/dbg.h"

class ISceneTokenProcessor
{
public:
	// The current token; empty at the end of the input.
	virtual const char *Token() = 0;
	// Reads the next token into Token. The reader treats an empty token, not
	// the result, as the end.
	virtual bool NextToken(bool bCrossLine) = 0;
	// Whether another token follows on the current line.
	virtual bool HasTokenOnLine() = 0;
	// Prints the message as a warning; reading goes on.
	virtual void ReportError(const char *pszFormat, ...) OSTRUM0_PRINTF(2, 3) = 0;

protected:
	~ISceneTokenProcessor() = default;
};
