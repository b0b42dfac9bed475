/*
 * Indexes the localisation table by token hash: Build walks the table once and refills the map,
 * and Find then answers from the map alone, so tokens added to the table later need another Build.
 */
#include "cl_dll/hud/closecaption/captiondictionary.h"

#include "game_shared/sound/captiontoken.h"

CCaptionTokenDictionary::CCaptionTokenDictionary() : m_Tokens(&CCaptionTokenDictionary::HashLess)
{
}

void CCaptionTokenDictionary::Build(IQGuiLocalize *pLocalize)
{
	// The map is emptied before the check, so a null service leaves an empty dictionary and Find
	// returns false.
	m_Tokens.RemoveAll();
	if (!pLocalize)
		return;
	for (HLocalizedString index = pLocalize->GetFirstStringIndex(); index != INVALID_LOCALIZED_STRING;
		 index = pLocalize->GetNextStringIndex(index))
	{
		// The token as the server hashes it: lower-cased, at most 255 characters.
		char szToken[CAPTION_TOKEN_SIZE];
		const size_t nLength = CaptionToken(pLocalize->GetNameByIndex(index), szToken);
		const unsigned int nHash = CaptionTokenCrc(std::string_view(szToken, nLength));
		if (m_Tokens.Find(nHash) == m_Tokens.InvalidIndex())
			m_Tokens.Insert(nHash, index);
	}
}

bool CCaptionTokenDictionary::Find(unsigned int nHash, HLocalizedString &index) const
{
	const int i = m_Tokens.Find(nHash);
	if (i == m_Tokens.InvalidIndex())
		return false;
	index = m_Tokens[i];
	return true;
}
