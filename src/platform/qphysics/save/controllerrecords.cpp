// Springs and the fluid, shadow, player and motion controllers to and from
// their saved state; the environment finds the bodies by id.
#include "qphysics/save/controllerrecords.h"

#include "qphysics/controllers/physicsfluidcontroller.h"
#include "qphysics/controllers/physicsmotioncontroller.h"
#include "qphysics/controllers/physicsplayercontroller.h"
#include "qphysics/controllers/physicsshadowcontroller.h"
#include "qphysics/springs/physicsspring.h"

// Copies plain values between live springs and controllers and the structs that are written to a
// save. Neither direction touches the stamp or the body ids, so the caller fills those in and
// looks bodies up itself. Springs, shadow and player controllers get their values back through
// ApplySaveState on an object that is already made. The fluid controller has a capture half here,
// and a restore builds it anew from the saved parameters and density.
void CDampedSpring::CaptureSaveState(SpringSaveState_t &state) const
{
	state.startInBody = m_StartInBody;
	state.endInBody = m_EndInBody;
	state.constant = m_flConstant;
	state.naturalLength = m_flNaturalLength;
	state.damping = m_flDamping;
	state.relativeDamping = m_flRelativeDamping;
	state.onlyStretch = m_bOnlyStretch;
}

void CDampedSpring::ApplySaveState(const SpringSaveState_t &state)
{
	m_StartInBody = state.startInBody;
	m_EndInBody = state.endInBody;
	m_flConstant = state.constant;
	m_flNaturalLength = state.naturalLength;
	m_flDamping = state.damping;
	m_flRelativeDamping = state.relativeDamping;
	m_bOnlyStretch = state.onlyStretch;
}

void CPhysicsFluidController::CaptureSaveState(FluidSaveState_t &state) const
{
	state.params = m_Params;
	// An address means nothing in a later run, so it is cleared; the restore puts in the pointer
	// the game hands over.
	state.params.pGameData = nullptr;
	state.density = m_flDensity;
}

void CPhysicsShadowController::CaptureSaveState(ShadowSaveState_t &state) const
{
	state.targetPosition = m_vecTargetPosition;
	state.targetAngles = m_angTargetAngles;
	state.desiredVelocity = m_vecDesiredVelocity;
	state.secondsLeft = m_flSecondsLeft;
	state.maxSpeed = m_flMaxSpeed;
	state.maxAngularSpeed = m_flMaxAngularSpeed;
	state.damping = m_flDamping;
	state.allowTranslation = m_bAllowTranslation;
	state.allowRotation = m_bAllowRotation;
	state.hasTarget = m_bHasTarget;
}

// The two allow flags are captured but not set here: MakeShadowController passes them to the
// constructor instead.
void CPhysicsShadowController::ApplySaveState(const ShadowSaveState_t &state)
{
	m_vecTargetPosition = state.targetPosition;
	m_angTargetAngles = state.targetAngles;
	m_vecDesiredVelocity = state.desiredVelocity;
	m_flSecondsLeft = state.secondsLeft;
	m_flMaxSpeed = state.maxSpeed;
	m_flMaxAngularSpeed = state.maxAngularSpeed;
	m_flDamping = state.damping;
	m_bHasTarget = state.hasTarget;
}

void CPhysicsPlayerController::CaptureSaveState(PlayerSaveState_t &state) const
{
	state.onGround = m_bOnGround;
	state.updated = m_bUpdated;
	state.jumped = m_bJumped;
	state.pushMassLimit = m_flPushMassLimit;
	state.pushSpeedLimit = m_flPushSpeedLimit;
}

// A restore calls this twice, first with a null ground and at the end with the body found by the
// saved ground id.
void CPhysicsPlayerController::ApplySaveState(const PlayerSaveState_t &state, IPhysicsObject *pObject,
											  IPhysicsObject *pGround)
{
	m_pObject = pObject;
	m_pGround = pGround;
	m_bOnGround = state.onGround;
	m_bUpdated = state.updated;
	m_bJumped = state.jumped;
	m_flPushMassLimit = state.pushMassLimit;
	m_flPushSpeedLimit = state.pushSpeedLimit;
}

// Replaces the whole list, so settling the same controller again does not double its bodies.
void CPhysicsMotionController::SetObjects(std::vector<IPhysicsObject *> objects)
{
	++m_nDetachments;
	m_Objects = std::move(objects);
}
