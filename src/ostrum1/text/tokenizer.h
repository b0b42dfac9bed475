// ReadScriptToken: splits script text into quoted strings, single break
// characters and words, skipping blanks and comments.
#pragma once

#include "ostrum1/text/characterset.h"

// The break characters "{}()'" and the same with the colon; built on first use.
const characterset_t &ScriptBreakSet();
const characterset_t &ScriptBreakSetWithColon();

// Reads one token into pszToken (tokenSize bytes; a longer token is cut to fit
// but read to its end) and returns the position just after it, or null when the
// text is null or holds no further token (the token is then empty). Without a
// break set the one with the colon is used.
const char *ReadScriptToken(const char *pszText, char *pszToken, int tokenSize, bool *pbWasQuoted = nullptr,
							const characterset_t *pBreaks = nullptr);
