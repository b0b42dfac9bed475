#include "dlls/physics/physmagnet.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

extern SendPropTable DT_BaseAnimating;

// The weld of each entry is the physics save block's to save; the platform's
// physics library has no constraints, so only the held entity is described.
BEGIN_DATADESC_NO_BASE(magnetted_objects_t)
	DEFINE_FIELD(hEntity, FIELD_EHANDLE),
END_DATADESC(magnetted_objects_t)

LINK_ENTITY_TO_CLASS(phys_magnet, CPhysMagnet);

BEGIN_DATADESC(CPhysMagnet)
	DEFINE_OUTPUT(m_OnMagnetAttach, "OnAttach"),
	DEFINE_OUTPUT(m_OnMagnetDetach, "OnDetach"),
	DEFINE_KEYFIELD(m_massScale, FIELD_FLOAT, "massScale"),
	DEFINE_KEYFIELD(m_iszOverrideScript, FIELD_STRING, "overridescript"),
	DEFINE_KEYFIELD(m_forceLimit, FIELD_FLOAT, "forcelimit"),
	DEFINE_KEYFIELD(m_torqueLimit, FIELD_FLOAT, "torquelimit"),
	DEFINE_CUSTOM_FIELD(m_MagnettedEntities,
						(GetUtlVectorDataOps<std::vector<magnetted_objects_t>, FIELD_EMBEDDED>())),
	DEFINE_FIELD(m_bActive, FIELD_BOOLEAN),
	DEFINE_FIELD(m_bHasHitSomething, FIELD_BOOLEAN),
	DEFINE_FIELD(m_flTotalMass, FIELD_FLOAT),
	DEFINE_FIELD(m_flRadius, FIELD_FLOAT),
	DEFINE_FIELD(m_flNextSuckTime, FIELD_TIME),
	DEFINE_KEYFIELD(m_iMaxObjectsAttached, FIELD_INTEGER, "maxobjects"),
	DEFINE_INPUTFUNC(FIELD_VOID, "Toggle", InputToggle),
	DEFINE_INPUTFUNC(FIELD_VOID, "TurnOn", InputTurnOn),
	DEFINE_INPUTFUNC(FIELD_VOID, "TurnOff", InputTurnOff),
END_DATADESC(CPhysMagnet)

BEGIN_SEND_TABLE(DT_PhysMagnet)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseAnimating),
END_SEND_TABLE(DT_PhysMagnet);

IMPLEMENT_SERVERCLASS(CPhysMagnet, DT_PhysMagnet)

CPhysMagnet::~CPhysMagnet()
{
	DetachAll();
}

void CPhysMagnet::Precache()
{
	PrecacheModel(STRING(GetModelName()));
}

void CPhysMagnet::Spawn()
{
	Precache();
	SetMoveType(MOVETYPE_NONE);
	SetSolid(SOLIDTYPE_PHYSICS);
	SetModel(STRING(GetModelName()));
	SetTakeDamage(DAMAGE_EVENTS_ONLY);

	if (IPhysicsObject *pPhysics = PhysicsInitNormal(SOLIDTYPE_PHYSICS, CollisionProp()->GetSolidFlags(), true))
	{
		if (m_massScale > 0.0f)
			pPhysics->SetMass(pPhysics->GetMass() * m_massScale);
		if (!HasSpawnFlags(SF_MAGNET_ASLEEP))
			pPhysics->Wake();
	}

	m_bActive = true;
	m_pConstraintGroup = nullptr;
	m_flTotalMass = 0.0f;
	m_flNextSuckTime = 0.0f;
	BaseClass::Spawn();
}

void CPhysMagnet::DetachAll()
{
	m_MagnettedEntities.clear();
	m_MagnettedEntities.shrink_to_fit();
	m_flTotalMass = 0.0f;
}

void CPhysMagnet::InputToggle(inputparams_t &params)
{
	if (m_bActive)
		InputTurnOff(params);
	else
		InputTurnOn(params);
}

void CPhysMagnet::InputTurnOn(inputparams_t &)
{
	m_bActive = true;
}

void CPhysMagnet::InputTurnOff(inputparams_t &)
{
	m_bActive = false;
	DetachAll();
}
