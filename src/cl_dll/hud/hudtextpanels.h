// The HUD's text panels the client interface clears between levels: the
// centre-print text and the message-characters panel. First forms that keep
// their text and count the clears.
#pragma once

#include <string>

class CCenterPrint
{
public:
	void Print(const char *pszText) { m_Text = pszText ? pszText : ""; }
	void Clear();
	const char *GetText() const { return m_Text.c_str(); }
	int ClearCount() const { return m_nClears; }

private:
	std::string m_Text;
	int m_nClears = 0;
};

class CMessageChars
{
public:
	void Clear() { ++m_nClears; }
	int ClearCount() const { return m_nClears; }

private:
	int m_nClears = 0;
};

CCenterPrint &CenterPrint();
CMessageChars &MessageChars();
