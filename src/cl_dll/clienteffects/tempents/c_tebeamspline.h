// The receiver of a beam spline: up to 16 points and their count. Nothing is
// drawn for it; a developer message tells how many points arrived.
#pragma once

#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "ostrum1/mathlib/vector.h"

class C_TEBeamSpline final : public C_BaseTempEntity
{
public:
	static constexpr int MAX_POINTS = 16;

	const char *GetClientClassName() override { return "C_TEBeamSpline"; }
	ClientClassRegistration *GetClientClass() override;
	void PostDataUpdate(DataUpdateType_t updateType) override;

	Vector m_vecPoints[MAX_POINTS] = {};
	int m_nPoints = 0;
};

// The local form: the message, as "invoked".
void PlayBeamSpline(int points);
C_TEBeamSpline &TEBeamSplineReceiver();
