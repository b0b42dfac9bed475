#include "cl_dll/hud/hudtextpanels.h"

void CCenterPrint::Clear()
{
	m_Text.clear();
	++m_nClears;
}

CCenterPrint &CenterPrint()
{
	static CCenterPrint s_CenterPrint;
	return s_CenterPrint;
}

CMessageChars &MessageChars()
{
	static CMessageChars s_MessageChars;
	return s_MessageChars;
}
