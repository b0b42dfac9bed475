// IQGameUIServices, "QENGINE_GAMEUIFUNCS_VERSION004": the engine's key bindings as
// the game's UI asks about them.
#pragma once

#define QENGINE_GAMEUIFUNCS_INTERFACE_VERSION "QENGINE_GAMEUIFUNCS_VERSION004"

class IQGameUIServices
{
public:
	// False for a key name the engine does not know; else true with the key's state.
	virtual bool IsKeyDown(const char *pszKeyName, bool &bIsDown) = 0;
	// The name of the first key bound to the command; null when none is.
	virtual const char *Key_NameForBinding(const char *pszBinding) = 0;
	// The command bound to a key number; null when none is.
	virtual const char *Key_BindingForKey(int nKey) = 0;

protected:
	~IQGameUIServices() = default;
};
