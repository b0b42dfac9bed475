/*
 * Runs a model as a four-wheeled physics car. Inputs are reduced to finite numbers and handed to
 * m_VehiclePhysics, which does the driving, while the entity itself keeps a smoothed velocity and
 * the last player who picked it up. Spawn and Restore both connect the physics to its entity and
 * server vehicle before the base class runs; thinks, teleports and physics updates are then passed
 * on to it.
 */
#include "dlls/physics/vehicles/propvehicle.h"

#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/collision/collisiongroups.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <cmath>

ENTITY_FACTORY(prop_vehicle, CPropVehicle);

namespace
{
// The entry of a member holding count physics pointers of one kind.
fielddesc_t PhysicsPointerArray(fielddesc_t entry, int count)
{
	entry.m_nCount = static_cast<short>(count);
	return entry;
}
} // namespace

DATADESC_BEGIN(CPropVehicle)
	DATADESC_EMBEDDED(m_VehiclePhysics),
	DATADESC_CUSTOM(m_VehiclePhysics.m_pVehicle, GetPhysObjSaveRestoreOps(PHYSSAVE_VEHICLE_CONTROLLER)),
	PhysicsPointerArray(DATADESC_CUSTOM(m_VehiclePhysics.m_pWheels, GetPhysObjSaveRestoreOps(PHYSSAVE_OBJECT)),
						VEHICLE_MAX_WHEELS),
	DATADESC_MEMBER(m_nVehicleType, FIELD_INTEGER),
	DATADESC_MEMBER(m_hPhysicsAttacker, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flLastPhysicsInfluenceTime, FIELD_TIME),
	DATADESC_KEY(m_vehicleScript, FIELD_STRING, "VehicleScript"),
	DATADESC_MEMBER(m_vecSmoothedVelocity, FIELD_VECTOR),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "Throttle", InputThrottle),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "Steer", InputSteering),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "Action", InputAction),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "HandBrakeOn", InputHandBrakeOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "HandBrakeOff", InputHandBrakeOff),
DATADESC_END(CPropVehicle)

float VehicleInputFloat(const inputparams_t &params)
{
	// Converted on a copy, because ConvertTo changes the variant in place and the caller's
	// parameters are const.
	variant_t value = params.value;
	if (value.FieldType() == FIELD_VOID || !value.ConvertTo(FIELD_FLOAT) || !std::isfinite(value.Float()))
		return 0.0f;
	return value.Float();
}

CPropVehicle::CPropVehicle() : m_VehiclePhysics(this)
{
}

CPropVehicle::~CPropVehicle() = default;

void CPropVehicle::SetVehicleScript(const char *pszScript)
{
	m_vehicleScript = AllocPooledString(pszScript);
}

void CPropVehicle::Spawn()
{
	// GetFourWheelServerVehicle is virtual and is asked here because a call from the constructor
	// would not reach a derived class's override.
	m_VehiclePhysics.SetOuter(this, GetFourWheelServerVehicle());
	CBaseProp::Spawn();
	if (IsMarkedForDeletion())
		return;
	SetCollisionGroup(COLGROUP_VEHICLE);
	m_VehiclePhysics.Spawn();
	// When the physics cannot be built the car keeps its model and collision group, but this
	// method schedules no think for it.
	if (!m_VehiclePhysics.Initialize(HasText(m_vehicleScript) ? STRING(m_vehicleScript) : "",
									 static_cast<unsigned int>(m_nVehicleType)))
		return;
	SetNextThink(CurrentTime());
	m_vecSmoothedVelocity = Vector(0.0f, 0.0f, 0.0f);
}

int CPropVehicle::Restore(IRestore &restore)
{
	m_VehiclePhysics.SetOuter(this, GetFourWheelServerVehicle());
	return CBaseProp::Restore(restore);
}

void CPropVehicle::OnRestore()
{
	CBaseProp::OnRestore();
	m_VehiclePhysics.OnRestore();
}

void CPropVehicle::Think()
{
	m_VehiclePhysics.Think();
}

void CPropVehicle::Teleport(const Vector *pNewOrigin, const QAngle *pNewAngles, const Vector *pNewVelocity)
{
	// The old transform has to be inverted before the base class moves the entity. New times
	// inverse old then carries any old world point to its new place: for a plain move from (10, 0,
	// 0) to (50, 0, 0), a wheel at (12, 5, 0) goes to (52, 5, 0).
	Matrix3x4 inverseOld;
	InvertMatrix3x4(EntityToWorldTransform(), inverseOld);
	CBaseProp::Teleport(pNewOrigin, pNewAngles, pNewVelocity);
	Matrix3x4 relative;
	ConcatMatrices3x4(EntityToWorldTransform(), inverseOld, relative);
	m_VehiclePhysics.Teleport(relative);
}

void CPropVehicle::PhysicsObjectUpdate(IPhysicsObject *pPhysics)
{
	if (IsMarkedForDeletion() || !pPhysics)
		return;
	Vector velocity;
	pPhysics->GetVelocity(&velocity, nullptr);
	// Each update keeps nine tenths of the old value, so from rest a steady speed of 100 reads 10,
	// then 19, then 27.1. The smoothing depends on the number of updates, not on elapsed time.
	m_vecSmoothedVelocity = m_vecSmoothedVelocity * 0.9f + velocity * 0.1f;
	if (m_VehiclePhysics.PhysicsObjectUpdate(pPhysics))
		CBaseProp::PhysicsObjectUpdate(pPhysics);
}

CBaseEntity *CPropVehicle::HasPhysicsAttacker(float flInterval)
{
	// The window includes its end: a pick-up at 10 with an interval of 5 still counts at 15.
	// Before any pick-up the time is 0 and the test may pass early on, but the handle is empty and
	// the result is still null.
	if (CurrentTime() - flInterval <= m_flLastPhysicsInfluenceTime)
		return m_hPhysicsAttacker.Get();
	return nullptr;
}

void CPropVehicle::DampenEyePosition(Vector &, QAngle &)
{
}

void CPropVehicle::OnPickedUp(CBasePlayer *pPlayer, int)
{
	m_hPhysicsAttacker = EHANDLE(pPlayer);
	m_flLastPhysicsInfluenceTime = CurrentTime();
}

void CPropVehicle::DrawDebugGeometryOverlays()
{
	if (m_debugOverlays & OVERLAY_BBOX_BIT)
		m_VehiclePhysics.DrawDebugGeometryOverlays();
	CBaseProp::DrawDebugGeometryOverlays();
}

int CPropVehicle::DrawDebugTextOverlays()
{
	// The base class returns the next free text line, and the physics goes on from there so that
	// the two do not overlap.
	int line = CBaseProp::DrawDebugTextOverlays();
	if (m_debugOverlays & OVERLAY_TEXT_BIT)
		line = m_VehiclePhysics.DrawDebugTextOverlays(line);
	return line;
}

void CPropVehicle::InputThrottle(inputparams_t &params)
{
	m_VehiclePhysics.SetThrottle(VehicleInputFloat(params));
}

void CPropVehicle::InputSteering(inputparams_t &params)
{
	m_VehiclePhysics.SetSteering(VehicleInputFloat(params), 2.0f * FrameTime());
}

void CPropVehicle::InputAction(inputparams_t &params)
{
	m_VehiclePhysics.SetAction(VehicleInputFloat(params));
}

void CPropVehicle::InputHandBrakeOn(inputparams_t &)
{
	m_VehiclePhysics.SetHandbrake(true);
}

void CPropVehicle::InputHandBrakeOff(inputparams_t &)
{
	m_VehiclePhysics.ReleaseHandbrake();
}
