// CMaterialFileReader: reads the text of a material file, a shader name and its
// block of keys:
//     "UnlitGeneric" { "$basetexture" "stone/floor" "Proxies" { "Sine" { ... } } }
// Keys and values are quoted or bare words (a bare "[1 1 0.5]" is one word up
// to its ']'); "//" starts a comment to the end of the line. A file that does
// not read so is refused with the line it fails on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One key of a material file: a value, or a block of further keys.
struct MaterialFileNode_t
{
	std::string m_strName;
	std::string m_strValue;
	bool m_bBlock = false;
	// The line (from 1) the key is on.
	int m_nLine = 0;
	std::vector<MaterialFileNode_t> m_Children;
};

class CMaterialFileReader
{
public:
	// Blocks nest no deeper than this.
	static constexpr int MAX_DEPTH = 16;

	// Reads the text into root (named by the shader, a block); false with the
	// line and reason of the first fault.
	bool Read(std::string_view text, MaterialFileNode_t &root);
	int ErrorLine() const { return m_nErrorLine; }
	const std::string &Error() const { return m_strError; }

private:
	enum TokenKind_t
	{
		TOKEN_END,
		TOKEN_WORD,
		TOKEN_OPEN,
		TOKEN_CLOSE,
		TOKEN_BAD,
	};

	TokenKind_t NextToken(std::string &word);
	void SkipSpaceAndComments();
	bool ReadBlock(MaterialFileNode_t &block, int nDepth);
	bool Fail(int nLine, std::string reason);
	TokenKind_t BadToken(int nLine, std::string reason);

	std::string_view m_Text;
	size_t m_nPos = 0;
	int m_nLine = 1;
	// The line the newest token started on.
	int m_nTokenLine = 1;
	int m_nErrorLine = 0;
	std::string m_strError;
};
