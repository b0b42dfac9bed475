// C_Gib: a client-only model thrown by physics that lives for a while, then
// fades out quickly and removes itself.
#pragma once

#include "cl_dll/animation/c_baseanimating.h"

class C_Gib : public C_BaseAnimating
{
public:
	using BaseClass = C_BaseAnimating;

	// A gib of the model at the origin, pushed to the velocity, fading once the
	// lifetime (seconds) has passed; null when the model or its body cannot be made.
	static C_Gib *CreateGib(const char *pszModelName, const Vector &origin, const Vector &velocity, float lifetime);

	const char *GetClientClassName() override { return "C_Gib"; }

	void StartTouch(C_BaseEntity *pOther) override;
	void ClientThink() override;

	// Called at most every 0.1 s while the gib starts touching things.
	virtual void OnTouchHook(C_BaseEntity *) {}

private:
	float m_flNextTouchHook = 0.0f;
};
