// The key handlers the game gives the collision-text parser: the solid
// defaults (every solid starts from the default object parameters, and its
// "contents" key is kept for the caller), and a handler that leaves the record
// alone and ignores every key (for overrides laid over a parsed solid).
#pragma once

#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicskeys.h"

// Mass 1, inertia 1, damping 0.1, rotational damping 0.1, rotational inertia
// limit 0.05, name "DEFAULT", no game data, volume 0, drag 1, collisions on.
extern const physobjectparams_t g_PhysDefaultObjectParams;

class CSolidSetDefaults final : public IQPhysicsKeyHandler
{
public:
	// "contents" (without regard to case) sets the contents.
	void ParseKeyValue(void *pData, const char *pKey, const char *pValue) override;
	// The solid takes the default parameters; the contents become 1.
	void SetDefaults(void *pData) override;

	int m_nContents = 1;
};

class CSkipKeys final : public IQPhysicsKeyHandler
{
public:
	void ParseKeyValue(void *, const char *, const char *) override {}
	void SetDefaults(void *) override {}
};

// The library's creation parameters of a solid with the surface index.
physobjectdesc_t PhysObjectDescOf(const physsoliddesc_t &solid, int surfaceIndex);

// The one solid-defaults handler of the library.
CSolidSetDefaults &PhysSolidSetDefaults();
