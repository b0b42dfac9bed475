// IClientEntity: a client entity's main interface part: its unknown part with
// where it stands, its mouth and how its sounds are placed.
#pragma once

#include "interfaces/iclientunknown.h"

class Vector;
class QAngle;
class CMouthInfo;
struct SpatializationInfo_t;

class IClientEntity : public IClientUnknown
{
public:
	virtual const Vector &GetAbsOrigin() const = 0;
	virtual const QAngle &GetAbsAngles() const = 0;
	// The mouth whose openness flexes follow; null when it has none.
	virtual CMouthInfo *GetMouth() = 0;
	// Fills the placement of a sound the entity plays; false when it has none.
	virtual bool GetSoundSpatialization(SpatializationInfo_t &info) = 0;
};
