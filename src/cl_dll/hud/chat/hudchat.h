// CHudChat: the game's chat element ("CHudChat", panel "HudChat"), the chat
// mechanism of CBaseHudChat under its own class name.
#pragma once

#include "cl_dll/hud/chat/basehudchat.h"

class CHudChat : public CBaseHudChat
{
public:
	explicit CHudChat(const char *pszElementName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;
};
