// Client-side physics props: props a level asks to exist on the client only.
// This first form creates none; it remembers the entity text it was given and
// counts the releases.
#pragma once

#include "ostrum1/convar/convar.h"

#include <string>

// "cl_phys_props_enable": client-side props are made from the level's text when nonzero.
extern ConVar cl_phys_props_enable;

class CClientSideProps
{
public:
	void ReleaseAll() { ++m_nReleases; }
	// Creates the client-side entities of the level's entity text.
	void ParseAllEntities(const char *pszEntityText) { m_ParsedText = pszEntityText ? pszEntityText : ""; }

	int ReleaseCount() const { return m_nReleases; }
	const std::string &ParsedText() const { return m_ParsedText; }

private:
	int m_nReleases = 0;
	std::string m_ParsedText;
};

CClientSideProps &ClientSideProps();
