/*
 * Resolves two entity names to physics objects and switches the collisions between them, with
 * m_disabled recording the present state. Activation applies a pair that starts disabled;
 * afterwards the two inputs flip it, each returning early when the pair is already in the wanted
 * state. The names are looked up again at each switch, so no object pointer is kept between calls.
 */
#include "dlls/world/logic/logiccollisionpair.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/collisionpairs.h"
#include "dlls/physics/environment/physicsqueries.h"
#include "dlls/physics/physicssupport.h"

ENTITY_FACTORY(logic_collision_pair, CLogicCollisionPair);

DATADESC_BEGIN(CLogicCollisionPair)
	DATADESC_KEY(m_nameAttach1, FIELD_STRING, "attach1"),
	DATADESC_KEY(m_nameAttach2, FIELD_STRING, "attach2"),
	DATADESC_KEY(m_disabled, FIELD_BOOLEAN, "startdisabled"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "DisableCollisions", InputDisableCollisions),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "EnableCollisions", InputEnableCollisions),
DATADESC_END(CLogicCollisionPair)

namespace
{
// The object of the named entity; the world's for a name that finds none.
IPhysicsObject *CollisionPairObject(string_t name)
{
	IPhysicsObject *pObject = FindPhysicsObjectByName(STRING(name));
	return pObject ? pObject : PhysGetWorldObject();
}
} // namespace

void CLogicCollisionPair::SetCollisions(bool enable)
{
	IPhysicsObject *pObject1 = CollisionPairObject(m_nameAttach1);
	IPhysicsObject *pObject2 = CollisionPairObject(m_nameAttach2);
	// Two names that find nothing both become the world object, so this test also keeps the world
	// from being paired with itself.
	if (pObject1 == pObject2)
		return;
	if (enable)
		PhysEnableEntityCollisions(pObject1, pObject2);
	else
		PhysDisableEntityCollisions(pObject1, pObject2);
}

void CLogicCollisionPair::Activate()
{
	if (m_disabled)
		SetCollisions(false);
	BaseClass::Activate();
}

void CLogicCollisionPair::InputDisableCollisions(inputparams_t &)
{
	if (m_disabled)
		return;
	SetCollisions(false);
	m_disabled = true;
}

void CLogicCollisionPair::InputEnableCollisions(inputparams_t &)
{
	if (!m_disabled)
		return;
	SetCollisions(true);
	m_disabled = false;
}
