// The index of a sentence of the sentence file by its name. The engine's
// table is plugged in by whoever holds it; without one no name is a sentence.
#pragma once

using SentenceLookupFn = int (*)(const char *pszName);

void SetSentenceLookup(SentenceLookupFn pfnLookup);
// -1 when the name is no sentence.
int LookupSentenceIndex(const char *pszName);
