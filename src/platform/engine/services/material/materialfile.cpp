/*
 * Checks the outer shape of a material file, one shader name followed by one block and nothing
 * more, and leaves the words and the nested keys to the key text reader.
 */
#include "engine/services/material/materialfile.h"

bool CMaterialFileReader::Read(std::string_view text, MaterialFileNode_t &root)
{
	m_Reader.Start(text);
	// Clears what an earlier read left, so a reader and its root can be used again; after a
	// failure root may be partly filled.
	root = MaterialFileNode_t();
	root.m_bBlock = true;
	std::string word;
	const CKeyTextReader::TokenKind_t eName = m_Reader.NextToken(root.m_strName);
	if (eName == CKeyTextReader::TOKEN_BAD)
		return false;
	if (eName != CKeyTextReader::TOKEN_WORD || root.m_strName.empty())
		return m_Reader.Fail(m_Reader.TokenLine(), "no shader name");
	root.m_nLine = m_Reader.TokenLine();
	const CKeyTextReader::TokenKind_t eOpen = m_Reader.NextToken(word);
	if (eOpen == CKeyTextReader::TOKEN_BAD)
		return false;
	if (eOpen != CKeyTextReader::TOKEN_OPEN)
		return m_Reader.Fail(m_Reader.TokenLine(), "the shader name is not followed by a block");
	// The opening brace is already consumed here, and nesting is counted from 0 at the shader's
	// own block.
	if (!m_Reader.ReadBlock(root, 0))
		return false;
	const CKeyTextReader::TokenKind_t eAfter = m_Reader.NextToken(word);
	if (eAfter == CKeyTextReader::TOKEN_BAD)
		return false;
	if (eAfter != CKeyTextReader::TOKEN_END)
		return m_Reader.Fail(m_Reader.TokenLine(), "text after the shader block");
	return true;
}
