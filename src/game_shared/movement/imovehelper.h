// IMoveHelper: how the shared movement calls back into its library: touches it
// collects during a move, sounds, fall damage, player animation and the
// physics surface table. Each library sets g_pActiveMoveHelper to its own.
#pragma once

#include "interfaces/basehandle.h"
#include "ostrum1/mathlib/tracerecords.h"

class IQPhysicsSurfaceProps;

class IMoveHelper
{
public:
	// The model or class name of an entity; the map name for the world.
	virtual const char *GetEntityName(const CEntityHandleBase &handle) = 0;
	virtual void ClearTouches() = 0;
	// Keeps the trace's entity for dispatch after the move, once per entity;
	// false when it was not added.
	virtual bool AddTouch(const traceresult_t &trace, const Vector &velocity) = 0;
	virtual void DispatchTouches() = 0;
	__attribute__((format(printf, 3, 4))) virtual void PrintNotifyLine(int line, const char *pszFormat, ...) = 0;
	virtual void PlaySoundScript(const Vector &origin, const char *pszSoundName) = 0;
	virtual void PlaySoundSample(const Vector &origin, int channel, const char *pszSample, float volume,
								 int soundLevel, int flags, int pitch) = 0;
	virtual void PlayEvent(int flags, int entityIndex, unsigned short eventIndex, float delay, const Vector &origin,
						   const QAngle &angles, float flParam1, float flParam2, int iParam1, int iParam2,
						   int bParam1, int bParam2) = 0;
	// Applies the fall damage of the host's landing; false when it died.
	virtual bool ApplyFallDamage() = 0;
	virtual void SetPlayerAnimation(int animation) = 0;
	// The physics surface table; may be null.
	virtual IQPhysicsSurfaceProps *GetSurfaceProperties() = 0;
	virtual bool IsWorldHandle(const CEntityHandleBase &handle) = 0;
	// The game material under the host changed (0: none); the server tells
	// its surface triggers, the client has no use for it.
	virtual void GroundMaterialChanged(char) {}
	virtual ~IMoveHelper() = default;
};

// The library's current move helper; null until one is made.
extern IMoveHelper *g_pActiveMoveHelper;
