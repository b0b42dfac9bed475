// CCaptionTokenDictionary: the caption tokens of the localisation table under
// the CRC-32 of their lower-cased names, as the server names captions in its
// "CloseCaption" messages. The first token of a hash keeps it.
#pragma once

#include "interfaces/iqguilocalize.h"
#include "ostrum1/containers/utlmap.h"

class CCaptionTokenDictionary
{
public:
	CCaptionTokenDictionary();

	// Every token of the table, in the table's order.
	void Build(IQGuiLocalize *pLocalize);
	// The string index of the hash; false when no token has it.
	bool Find(unsigned int nHash, HLocalizedString &index) const;
	int Count() const { return m_Tokens.Count(); }

private:
	static bool HashLess(const unsigned int &a, const unsigned int &b) { return a < b; }

	CUtlMap<unsigned int, HLocalizedString> m_Tokens;
};
