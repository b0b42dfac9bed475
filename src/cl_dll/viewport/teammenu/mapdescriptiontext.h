// The text of a map's description file: UTF-16 (little-endian) when it
// begins with the byte-order mark FF FE, 8-bit text otherwise.
#pragma once

#include <cstddef>
#include <string>

struct MapDescriptionText_t
{
	bool m_bWide = false;
	// The 8-bit text, every byte up to the first zero one.
	std::string m_Narrow;
	// The UTF-16 text after the mark, up to its first zero unit; a lone
	// surrogate becomes U+FFFD.
	std::wstring m_Wide;
};

// Of the file's bytes: an odd last byte of a UTF-16 text is left out.
MapDescriptionText_t DecodeMapDescription(const unsigned char *pBytes, std::size_t nBytes);
