#include "dlls/gameinterface/plugins/pluginhelperscheck.h"

#include "ostrum1/interface/interface.h"

bool CPluginHelpersCheck::AllowPluginMessage(const char *, edict_t *, int, KeyValues *)
{
	return true;
}

EXPOSE_SINGLE_INTERFACE(CPluginHelpersCheck, IPluginHelpersCheck, INTERFACEVERSION_PLUGINHELPERSCHECK);
