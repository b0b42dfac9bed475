// IDecalEmitterSystem: what game code asks of the decal emitter system — the
// engine decal index of a decal name and the decal a game material gives the
// generic impact decal.
#pragma once

class IDecalEmitterSystem
{
public:
	// One engine decal of the named decal, chosen at random by the entries'
	// weights; -1 for a null or empty name, an unknown name or a decal without
	// entries.
	virtual int GetDecalIndexForName(const char *pszDecalName) = 0;
	// The decal to use for the name on a surface of the game material (its
	// one-character code): "" (no decal) for '-', the material's decal for
	// "Impact.Concrete", otherwise the name given.
	virtual const char *TranslateDecalForGameMaterial(const char *pszDecalName, char chGameMaterial) = 0;

protected:
	~IDecalEmitterSystem() = default;
};
