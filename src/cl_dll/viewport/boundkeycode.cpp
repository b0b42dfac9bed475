/*
 * Walks the key codes upward and returns the first whose binding matches the command.
 */
#include "cl_dll/viewport/boundkeycode.h"

#include "interfaces/iqgameuiservices.h"
#include "interfaces/qguikeycodes.h"
#include "qstdlib/strtools.h"

int BoundKeyCode(IQGameUIServices *pGameUIFuncs, const char *pszCommand)
{
	if (!pGameUIFuncs || !pszCommand || !pszCommand[0])
		return 0;
	for (int nKey = KEY_NONE + 1; nKey < KEY_COUNT; ++nKey)
	{
		const char *pszBinding = pGameUIFuncs->Key_BindingForKey(nKey);
		if (!pszBinding)
			continue;
		// Only the binding loses its plus sign, so pszCommand has to come bare.
		if (pszBinding[0] == '+')
			++pszBinding;
		if (Q_stricmp(pszBinding, pszCommand) == 0)
			return nKey;
	}
	return 0;
}
