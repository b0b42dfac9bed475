// A set of byte values as a 256-entry membership table; the tokenizer names its
// break characters with one.
#pragma once

struct characterset_t
{
	char set[256];
};

// Makes the set hold exactly the bytes of the text (any value 0x01-0xFF); does
// nothing when either pointer is null.
void BuildCharacterSet(characterset_t *pSet, const char *pszSetText);

inline bool InCharacterSet(const characterset_t &set, unsigned char c)
{
	return set.set[c] != 0;
}
