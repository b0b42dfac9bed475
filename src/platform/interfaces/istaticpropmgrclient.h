// IStaticPropMgrClient, "StaticPropMgrClient004": the level's static props as
// the client draws them.
#pragma once

#include "ostrum1/mathlib/vector.h"

#define STATICPROPMGRCLIENT_INTERFACE_VERSION "StaticPropMgrClient004"

class IStaticPropMgrClient
{
public:
	// Works out each static prop's fade for a view origin.
	virtual void ComputePropOpacity(const Vector &viewOrigin) = 0;
	// Puts a decal on the static prop a ray hit.
	virtual void AddDecalToStaticProp(const Vector &start, const Vector &end, int nStaticPropIndex,
									  int nDecalIndex) = 0;
	virtual int GetStaticPropCount() const = 0;

protected:
	~IStaticPropMgrClient() = default;
};
