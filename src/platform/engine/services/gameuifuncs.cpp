// CGameUIFuncs: the host's "QENGINE_GAMEUIFUNCS_VERSION004", answering from
// the engine's key bindings.
#include "engine/services/keybindings.h"
#include "interfaces/iqgameuiservices.h"
#include "ostrum1/interface/interface.h"

namespace
{
class CGameUIFuncs final : public IQGameUIServices
{
public:
	bool IsKeyDown(const char *pszKeyName, bool &bIsDown) override
	{
		// A null or unknown name becomes -1, and IsDown is relied on to answer false for it.
		// bIsDown is therefore written on every call, and the return value tells an unknown key
		// from one that is up.
		const int nKey = pszKeyName ? KeyBindings().KeyNumber(pszKeyName) : -1;
		bIsDown = KeyBindings().IsDown(nKey);
		return nKey >= 0;
	}
	const char *Key_NameForBinding(const char *pszBinding) override
	{
		return pszBinding ? KeyBindings().KeyForBinding(pszBinding) : nullptr;
	}
	const char *Key_BindingForKey(int nKey) override { return KeyBindings().Binding(nKey); }
};
} // namespace

PUBLISH_INTERFACE(CGameUIFuncs, IQGameUIServices, QENGINE_GAMEUIFUNCS_INTERFACE_VERSION);
