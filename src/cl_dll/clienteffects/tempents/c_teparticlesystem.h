// C_TEParticleSystem: the base of the receivers of particle-system kinds (sparks
// and the kinds drawn with typed point particles); it holds the origin. The
// server never sends it alone: its client class allocates a receiver per create
// call, kept on the dynamic list until the next level start.
#pragma once

#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "ostrum1/mathlib/vector.h"

class C_TEParticleSystem : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEParticleSystem"; }
	ClientClassRegistration *GetClientClass() override;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
};
