// CKeepUpright ("phys_keepupright"): turns one physics object back towards an
// up axis (the entity's own up at spawn) every physics step while active.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "interfaces/iqphysicscontrollers.h"

class CKeepUpright : public CPointEntity, public IMotionEvent
{
public:
	CLASS_ALIASES(CKeepUpright, CPointEntity);
	DATADESC_DECLARE();

	// Spawn flag: inactive until turned on.
	static constexpr int kKeepUprightFlagStartInactive = 0x01;

	~CKeepUpright() override;

	void Spawn() override;
	// Makes the controller for the attached object; without one the entity removes itself.
	void Activate() override;
	// An angular acceleration about the body's axes towards the goal axis.
	MotionResult Simulate(IPhysicsMotionController *pController, IPhysicsObject *pObject, float deltaTime,
						  Vector &linear, AngularImpulse &angular) override;

	void InputTurnOn(inputparams_t &) { m_bActive = true; }
	void InputTurnOff(inputparams_t &) { m_bActive = false; }

	Vector m_worldGoalAxis{0.0f, 0.0f, 0.0f};
	Vector m_localTestAxis{0.0f, 0.0f, 0.0f};
	IPhysicsMotionController *m_pController = nullptr;
	string_t m_nameAttach = STRING_NONE;
	EHANDLE m_attachedObject;
	float m_angularLimit = 15.0f;
	bool m_bActive = false;
};

// The angular push that turns test axis t onto goal axis g against the angular
// velocity w: u = unit(t x g), k = angle(t, g) in degrees x scale - damping x (u . w);
// u x k with |k| clamped to the limit; zero for k = 0.
AngularImpulse AlignmentAngularPush(const Vector &testAxis, const Vector &goalAxis,
										  const AngularImpulse &angularVelocity, float damping, float scale,
										  float limit);

// A new keep-upright on the owner's object (none when it cannot be made);
// inactive unless the flag says otherwise.
CKeepUpright *CreateKeepUpright(const Vector &origin, const QAngle &angles, CBaseEntity *pOwner, float angularLimit,
								bool active);
