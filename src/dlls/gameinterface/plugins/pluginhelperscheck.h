// CPluginHelpersCheck: answers engine plug-ins whether they may show their
// dialogs and menus ("PluginHelpersCheck001"); this game allows every one.
#pragma once

#include "interfaces/iplayerinfo.h"

class CPluginHelpersCheck final : public IPluginHelpersCheck
{
public:
	bool AllowPluginMessage(const char *pszPluginName, entityslot_t *pEdict, int nMessageKind, KeyValues *pData) override;
};
