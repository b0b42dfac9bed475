/*
 * Ties two physics objects, or one object and the world, together for the life of an entity.
 * Activate resolves the two attachment names, lets the derived class build the constraint through
 * CreateConstraint, and removes the entity if any step fails. From then on m_pConstraint is the
 * source for both objects: teleports, switching, collision changes and the break sound read them
 * from it. Switching off keeps the constraint so that it can be switched on again; Break also
 * removes the entity, and the destructor destroys the constraint.
 */
#include "dlls/physics/constraints/physconstraint.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/physics/collisionpairs.h"
#include "dlls/physics/constraints/anchorlist.h"
#include "dlls/physics/constraints/constraintteleport.h"
#include "dlls/physics/constraints/physconstraintsystem.h"
#include "dlls/physics/environment/physicsqueries.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/physics/physicsgameflags.h"
#include "interfaces/iqphysicsobject.h"

#include <cmath>

namespace
{
// The break sound is heard as a sound of this attenuation.
constexpr float BREAK_SOUND_ATTENUATION = 1.25f;
// The break sound's level in decibels.
constexpr int BREAK_SOUND_LEVEL = 66;
} // namespace

// The constraint itself is saved, so after a load ActivateConstraint can find m_pConstraint
// already set.
DATADESC_BEGIN(CPhysConstraint)
	DATADESC_CUSTOM(m_pConstraint, GetPhysObjSaveRestoreOps(PHYSSAVE_CONSTRAINT)),
	DATADESC_KEY(m_nameSystem, FIELD_STRING, "constraintsystem"),
	DATADESC_KEY(m_nameAttach1, FIELD_STRING, "attach1"),
	DATADESC_KEY(m_nameAttach2, FIELD_STRING, "attach2"),
	DATADESC_KEY(m_breakSound, FIELD_SOUNDNAME, "breaksound"),
	DATADESC_KEY(m_forceLimit, FIELD_FLOAT, "forcelimit"),
	DATADESC_KEY(m_torqueLimit, FIELD_FLOAT, "torquelimit"),
	DATADESC_OUTPUT(m_OnBreak, "OnBreak"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Break", InputBreak),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ConstraintBroken", InputOnBreak),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
DATADESC_END(CPhysConstraint)

void ConstraintSnapAxis(Vector &axis, float tolerance)
{
	for (int i = 0; i < 3; ++i)
	{
		if (std::fabs(axis[i]) > 1.0f - tolerance)
		{
			// The sign is taken before the axis is cleared. With a tolerance of 0.01, (0.05, 0,
			// -0.995) becomes (0, 0, -1), while (0.7, 0.7, 0) stays as it is.
			const float sign = axis[i] < 0.0f ? -1.0f : 1.0f;
			axis = Vector(0.0f, 0.0f, 0.0f);
			axis[i] = sign;
			return;
		}
	}
}

CPhysConstraint::~CPhysConstraint()
{
	if (m_pConstraint && physenv)
	{
		// Comes before the destruction because it reads both objects from the constraint. The
		// derived part is already gone here, so the call names this class's version.
		CPhysConstraint::Deactivate();
		physenv->DestroyConstraint(m_pConstraint);
	}
	m_pConstraint = nullptr;
}

void CPhysConstraint::Spawn()
{
	BaseClass::Spawn();
	Precache();
}

void CPhysConstraint::Precache()
{
	if (m_breakSound != STRING_NONE)
		PrecacheScriptSound(STRING(m_breakSound));
}

void CPhysConstraint::Activate()
{
	BaseClass::Activate();
	// An entity that could not build its constraint has no use, so it does not stay in the level.
	if (!ActivateConstraint())
		UTIL_Remove(this);
}

void CPhysConstraint::FillBreakableBlock(jointbreakdesc_t &block, const constraint_attachment_t &attach) const
{
	block.strength = 1.0f;
	// A key of 220 becomes about 100 in the library's units; the torque limit is scaled by the
	// same factor.
	block.forceLimit = m_forceLimit * CONSTRAINT_LIMIT_SCALE;
	block.torqueLimit = m_torqueLimit * CONSTRAINT_LIMIT_SCALE;
	block.bodyMassScale[0] = attach.massScale[0];
	block.bodyMassScale[1] = attach.massScale[1];
	block.isActive = !HasSpawnFlags(kConstraintFlagStartInactive);
}

void CPhysConstraint::RegisterForTeleports(IPhysicsObject *pObject0, IPhysicsObject *pObject1)
{
	if (!g_pNotify)
		return;
	if (CBaseEntity *pEntity0 = EntityOfObject(pObject0))
		g_pNotify->AddEntity(this, pEntity0);
	if (CBaseEntity *pEntity1 = EntityOfObject(pObject1))
		g_pNotify->AddEntity(this, pEntity1);
}

// One end: an anchor of the name on a live parent gives the parent's object,
// the anchor's place on it and its mass scale; otherwise the named entity's object.
static void ConstraintFindEnd(string_t iszName, IPhysicsObject *&pObject, Vector &anchorPosition, float &massScale)
{
	// An anchor whose parent is gone is passed over and the name is looked up as an ordinary
	// entity. A live parent without a physics object yields null, with no second lookup.
	const anchor_entry_t *pAnchor = ConstraintAnchorList().Find(iszName);
	if (pAnchor && pAnchor->hParent.Get())
	{
		anchorPosition = pAnchor->localPosition;
		pObject = pAnchor->hParent.Get()->GetPhysicsObject();
		massScale = pAnchor->massScale;
		return;
	}
	anchorPosition = Vector(0.0f, 0.0f, 0.0f);
	pObject = FindPhysicsObjectByName(iszName != STRING_NONE ? STRING(iszName) : "");
	massScale = 1.0f;
}

bool CPhysConstraint::FindAttachedObjects(constraint_attachment_t &attach)
{
	ConstraintFindEnd(m_nameAttach1, attach.pObjects[0], attach.anchorPosition[0], attach.massScale[0]);
	ConstraintFindEnd(m_nameAttach2, attach.pObjects[1], attach.anchorPosition[1], attach.massScale[1]);
	if (attach.pObjects[0] && attach.pObjects[1])
	{
		RegisterForTeleports(attach.pObjects[0], attach.pObjects[1]);
		return true;
	}
	// Exactly one end is left below this test, and it must finish in slot [1] with the world as
	// reference. If only attach1 was found, its object moves from [0] to [1] and bSwapped is set;
	// if only attach2 was found, it is already in place.
	if (!attach.pObjects[0] && !attach.pObjects[1])
		return false;
	if (attach.pObjects[0])
	{
		attach.pObjects[1] = attach.pObjects[0];
		attach.bSwapped = true;
	}
	attach.pObjects[0] = PhysGetWorldObject();
	// Against the world, any mass scale taken from an anchor is dropped and both return to 1.
	attach.massScale[0] = 1.0f;
	attach.massScale[1] = 1.0f;
	return true;
}

void CPhysConstraint::DisableCollisionsIfFlagged(IPhysicsObject *pObject0, IPhysicsObject *pObject1)
{
	if (HasSpawnFlags(kConstraintFlagDisableCollision) && pObject0 && pObject1)
		PhysDisableEntityCollisions(pObject0, pObject1);
}

bool CPhysConstraint::ActivateConstraint()
{
	// The constraint already exists, for instance restored from a save. Only the teleport
	// registration and the collision setting are applied again; building a second one would leak
	// the first.
	if (m_pConstraint)
	{
		IPhysicsObject *pReference = m_pConstraint->GetReferenceObject();
		IPhysicsObject *pAttached = m_pConstraint->GetAttachedObject();
		if (pReference && pAttached)
			RegisterForTeleports(pReference, pAttached);
		DisableCollisionsIfFlagged(pReference, pAttached);
		return true;
	}
	if (!physenv)
		return false;

	constraint_attachment_t attach;
	if (!FindAttachedObjects(attach))
		return false;
	// Two static objects cannot move, so a constraint between them would do nothing. Returning
	// false makes Activate remove the entity.
	if (attach.pObjects[0] && attach.pObjects[1] && attach.pObjects[0]->IsStatic() && attach.pObjects[1]->IsStatic())
	{
		Warning("Constraint (%s) attached to two static objects (%s and %s)!!!\n", STRING(GetEntityName()),
				STRING(m_nameAttach1), m_nameAttach2 == STRING_NONE ? "world" : STRING(m_nameAttach2));
		return false;
	}

	IPhysicsConstraintGroup *pGroup = nullptr;
	if (m_nameSystem != STRING_NONE)
	{
		CBaseEntity *pSystem = gEntList.FindEntityByName(nullptr, STRING(m_nameSystem));
		// A name that finds nothing, or an entity of another class, leaves the group null and the
		// constraint is created without one.
		if (auto *pConstraintSystem = dynamic_cast<CPhysConstraintSystem *>(pSystem))
			pGroup = pConstraintSystem->GetGroup();
	}

	m_pConstraint = CreateConstraint(pGroup, attach);
	if (!m_pConstraint)
		return false;
	// Stored as a CBaseEntity pointer, so code that reads the game data back must use that same
	// type.
	m_pConstraint->SetGameData(static_cast<CBaseEntity *>(this));
	// The group is activated only after this constraint has been created in it.
	if (pGroup)
		pGroup->Activate();
	DisableCollisionsIfFlagged(attach.pObjects[0], attach.pObjects[1]);
	return true;
}

void CPhysConstraint::NotifySystemEvent(CBaseEntity *pNotify, notify_system_event_t eventType,
										const notify_system_event_params_t &params)
{
	if (!m_pConstraint)
		return;
	PhysFollowTeleport(m_nLastTeleportTick, m_pConstraint->GetReferenceObject(), m_pConstraint->GetAttachedObject(),
					   pNotify, eventType, params);
}

void CPhysConstraint::Deactivate()
{
	if (!m_pConstraint)
		return;
	// The constraint is switched off but not destroyed, so InputTurnOn can use it again and the
	// calls below can still ask it for its objects.
	m_pConstraint->Deactivate();
	IPhysicsObject *pReference = m_pConstraint->GetReferenceObject();
	IPhysicsObject *pAttached = m_pConstraint->GetAttachedObject();
	if (pReference)
		pReference->SetGameFlags(pReference->GetGameFlags() & ~PHYSGAME_NO_MUTUAL_COLLISION);
	if (pAttached)
		pAttached->SetGameFlags(pAttached->GetGameFlags() & ~PHYSGAME_NO_MUTUAL_COLLISION);
	// Undoes DisableCollisionsIfFlagged, under the same flag and with the same need for both
	// objects.
	if (HasSpawnFlags(kConstraintFlagDisableCollision) && pReference && pAttached)
		PhysEnableEntityCollisions(pReference, pAttached);
}

// The midpoint of the constraint's objects other than the world's; one such
// object alone gives its own position, none the entity's origin.
Vector CPhysConstraint::BreakSoundOrigin() const
{
	bool bHave[2] = {false, false};
	Vector ends[2];
	IPhysicsObject *pObjects[2] = {m_pConstraint ? m_pConstraint->GetReferenceObject() : nullptr,
								   m_pConstraint ? m_pConstraint->GetAttachedObject() : nullptr};
	for (int i = 0; i < 2; ++i)
	{
		if (pObjects[i] && pObjects[i] != PhysGetWorldObject())
		{
			pObjects[i]->GetPosition(&ends[i], nullptr);
			bHave[i] = true;
		}
	}
	if (!bHave[0] && !bHave[1])
		return GetAbsOrigin();
	// Copying the known end into the empty slot lets the average below serve both cases: a lone
	// object at (10, 0, 0) averages with itself to (10, 0, 0).
	if (!bHave[0])
		ends[0] = ends[1];
	if (!bHave[1])
		ends[1] = ends[0];
	return (ends[0] + ends[1]) * 0.5f;
}

void CPhysConstraint::Break()
{
	// Deactivate leaves m_pConstraint set, which BreakSoundOrigin needs to find the objects. The
	// entity is removed last, after the sound and the output have used it.
	Deactivate();
	if (m_breakSound != STRING_NONE)
	{
		CPASAttenuationFilter filter(this, BREAK_SOUND_ATTENUATION);
		const Vector origin = BreakSoundOrigin();
		EmitSoundParams params;
		params.m_nChannel = CHAN_STATIC;
		params.m_pSoundName = STRING(m_breakSound);
		params.m_SoundLevel = BREAK_SOUND_LEVEL;
		// Points at the local above, which must stay alive until EmitSound returns.
		params.m_pOrigin = &origin;
		EmitSound(filter, entindex(), params);
	}
	m_OnBreak.FireOutput(this, this);
	UTIL_Remove(this);
}

void CPhysConstraint::InputBreak(inputparams_t &)
{
	if (m_pConstraint)
		m_pConstraint->Deactivate();
	Break();
}

void CPhysConstraint::InputOnBreak(inputparams_t &)
{
	Break();
}

void CPhysConstraint::InputTurnOn(inputparams_t &)
{
	if (!m_pConstraint)
		return;
	m_pConstraint->Activate();
	// Objects that fell asleep while the constraint was off would not react to it until something
	// else woke them.
	if (IPhysicsObject *pReference = m_pConstraint->GetReferenceObject())
		pReference->Wake();
	if (IPhysicsObject *pAttached = m_pConstraint->GetAttachedObject())
		pAttached->Wake();
}

void CPhysConstraint::InputTurnOff(inputparams_t &)
{
	Deactivate();
}
