// C_InfoLightingRelative: the client's mirror of a lighting position (network
// class "CInfoLightingRelative"): a point that lights the models naming it,
// measured against its landmark.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_InfoLightingRelative : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_InfoLightingRelative, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_InfoLightingRelative"; }
	// This entity's placement relative to its landmark, so a model lit from
	// here is lit as if it stood at the landmark; the identity without one.
	void ComputeLightingTransform(Matrix3x4 &out);

	EHANDLE m_hLightingLandmark;
};
