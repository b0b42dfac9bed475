// CSchemeFileReader: reads the key-value text of a scheme file into a tree
// whose keys know the line they stand on, so that a bad entry can be named by
// file and line:
//     "Scheme" { "Colors" { "White" "255 255 255 255" } "Fonts" { ... } }
// A bracketed condition after a key or value ("[$WIN32]") is read as true and
// dropped. A text that stops making sense keeps what was read before the
// fault, which the reader reports by line.
#pragma once

#include "engine/services/keytextreader.h"

#include <cstddef>
#include <string>
#include <string_view>

// One key of a scheme file: a text value, or a block of further keys.
using SchemeFileKey_t = KeyTextNode_t;

class CSchemeFileReader
{
public:
	// Blocks nest no deeper than this.
	static constexpr int MAX_DEPTH = 32;
	// No key name or value is longer than this many bytes.
	static constexpr size_t MAX_TEXT_BYTES = 1024;
	// A file holds no more keys than this.
	static constexpr int MAX_KEYS = 65536;

	// Reads the text's top-level keys as the children of root (a block without
	// a name); false when the text has a fault, with what came before it kept.
	bool Read(std::string_view text, SchemeFileKey_t &root);
	int ErrorLine() const { return m_Reader.ErrorLine(); }
	const std::string &Error() const { return m_Reader.Error(); }

private:
	CKeyTextReader m_Reader{KeyTextRules_t{MAX_DEPTH, MAX_TEXT_BYTES, MAX_KEYS, true, false}};
};
