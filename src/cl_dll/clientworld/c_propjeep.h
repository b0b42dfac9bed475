// C_PropJeep: the client's jeep (network class "CPropJeep", table
// "DT_PropJeep", which only the client has): a driveable vehicle whose
// driver's eye lags fore and aft on a spring behind the eyes attachment and
// is raised along the jeep's up direction, whose view turns slowly toward the
// driving direction while the mouse is still, and which carries a projected
// headlight while "m_bHeadlightIsOn".
#pragma once

#include "cl_dll/clientworld/c_propvehicledriveable.h"

#include <memory>

class CHeadlightEffect;

// Variables of the jeep's view turn and field of view; those of its eye
// damping are shared with the server's movement (gamemovementconvars.h).
extern ConVar r_JeepViewBlendTo;
extern ConVar r_JeepViewBlendToScale;
extern ConVar r_JeepViewBlendToTime;
extern ConVar r_JeepFOV;

class C_PropJeep : public C_PropVehicleDriveable
{
public:
	CLASS_ALIASES(C_PropJeep, C_PropVehicleDriveable);
	CLIENT_NETCLASS_DECLARE();

	// The field of view is "r_JeepFOV" as it stands now.
	C_PropJeep();
	~C_PropJeep() override;

	// The receive table "DT_PropJeep".
	static RecvPropTable *GetRecvTable();

	const char *GetClientClassName() override { return "C_PropJeep"; }
	VarMapping_t *GetVarMapping() override;
	// The headlight follows its attachment, then the vehicle simulates.
	void Simulate() override;
	// After a still mouse for "r_JeepViewBlendToTime" seconds of driving the
	// view turns toward the eyes; then the vehicle's pitch clamp.
	void AdjustViewAngles(C_BasePlayer *pPlayer, CUserCmd *pCommand) override;
	// The spring-damped eye, raised along the up direction.
	void SmoothEyePosition(Vector &origin, QAngle &angles) override;
	// The damping starts at the eyes, at rest.
	void OnDriverEntered(C_BaseEntity *pDriver) override;

	// The spring and damping factors of one frame of dt seconds.
	static void ComputeSpringCoefficients(float flFrequency, float flDampingRatio, float dt, float &flSpring,
										  float &flDamping);

	// Received.
	bool m_bHeadlightIsOn = false;

	Vector m_vecSmoothedEyePos{0.0f, 0.0f, 0.0f};
	Vector m_vecLastEyeSample{0.0f, 0.0f, 0.0f};
	Vector m_vecEyeVelocity{0.0f, 0.0f, 0.0f};
	// Seconds driven without the mouse moving.
	float m_flMouseIdleTime = 0.0f;
	std::unique_ptr<CHeadlightEffect> m_pHeadlightEffect;

private:
	// Removes the eye's error along the view direction, at most 12 units of it
	// kept, and moves the spring on; a jump past 52 units snaps.
	void DampEyeForward(Vector &origin, const QAngle &angles, float dt);
	void RaiseEyeByUp(Vector &origin, const QAngle &angles);

	VarMapping_t m_JeepVarMap;
};
