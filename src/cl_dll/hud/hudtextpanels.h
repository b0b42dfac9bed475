// The HUD's text panels the client interface clears between levels: the
// centre-print text and the message-characters panel. First forms that
// count the clears.
#pragma once

class CCenterPrint
{
public:
	void Clear() { ++m_nClears; }
	int ClearCount() const { return m_nClears; }

private:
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
