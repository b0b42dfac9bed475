// CMaterialFileReader: reads the text of a material file, a shader name and its
// block of keys:
//     "UnlitGeneric" { "$basetexture" "stone/floor" "Proxies" { "Sine" { ... } } }
// Keys and values are quoted or bare words (a bare "[1 1 0.5]" is one word up
// to its ']'); "//" starts a comment to the end of the line. A file that does
// not read so is refused with the line it fails on.
#pragma once

#include "engine/services/keytextreader.h"

#include <string>
#include <string_view>

// One key of a material file: a value, or a block of further keys.
using MaterialFileNode_t = KeyTextNode_t;

class CMaterialFileReader
{
public:
	// Blocks nest no deeper than this.
	static constexpr int MAX_DEPTH = 16;

	// Reads the text into root (named by the shader, a block); false with the
	// line and reason of the first fault.
	bool Read(std::string_view text, MaterialFileNode_t &root);
	int ErrorLine() const { return m_Reader.ErrorLine(); }
	const std::string &Error() const { return m_Reader.Error(); }

private:
	CKeyTextReader m_Reader{KeyTextRules_t{MAX_DEPTH, 0, 0, false, true}};
};
