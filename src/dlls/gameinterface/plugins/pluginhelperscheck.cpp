/*
 * Publishes a check that ignores its arguments and answers yes to every plug-in message.
 */
#include "dlls/gameinterface/plugins/pluginhelperscheck.h"

#include "ostrum1/interface/interface.h"

bool CPluginHelpersCheck::AllowPluginMessage(const char *, entityslot_t *, int, KeyValues *)
{
	return true;
}

PUBLISH_INTERFACE(CPluginHelpersCheck, IPluginHelpersCheck, IFACE_NAME_HELPER_CHECK);
