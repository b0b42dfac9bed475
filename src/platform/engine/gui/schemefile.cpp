/*
 * Reads a scheme's text into a freshly emptied, nameless root block.
 */
#include "engine/gui/schemefile.h"

bool CSchemeFileReader::Read(std::string_view text, SchemeFileKey_t &root)
{
	m_Reader.Start(text);
	root = SchemeFileKey_t();
	root.m_bBlock = true;
	root.m_nLine = 1;
	return m_Reader.ReadToEnd(root);
}
