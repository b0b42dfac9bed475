// The client entity's shared game logic in its base form: keys, thinks,
// physics hookup, teams and collision rules. Level keys, think contexts, client
// physics objects and team objects come with their own client code; until then
// these are the base entity's answers.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "interfaces/contents.h"

namespace
{
// The collision group of debris, which collides only with masks asking for it.
constexpr int kCollisionGroupDebris = 1;
// The contents bit a mask carries when it asks for debris.
constexpr int kContentsDebris = 0x4000000;
} // namespace

void C_BaseEntity::ParseMapData(CEntityMapData *) {}

bool C_BaseEntity::KeyValue(const char *, const Vector &)
{
	return false;
}

bool C_BaseEntity::KeyValue(const char *, float)
{
	return false;
}

bool C_BaseEntity::KeyValue(const char *, const char *)
{
	return false;
}

bool C_BaseEntity::TestCollision(const raydesc_t &, unsigned int, traceresult_t &)
{
	return false;
}

bool C_BaseEntity::TestHitboxes(const raydesc_t &, unsigned int, traceresult_t &)
{
	return false;
}

void C_BaseEntity::DestroyPhysicsObject()
{
	m_pPhysicsObject = nullptr;
}

void C_BaseEntity::PhysicsObjectUpdate(IQPhysicsObject *) {}

int C_BaseEntity::GetPhysicsObjectList(IQPhysicsObject **pList, int capacity)
{
	if (!m_pPhysicsObject || capacity <= 0)
		return 0;
	pList[0] = m_pPhysicsObject;
	return 1;
}

C_Team *C_BaseEntity::GetTeam()
{
	return nullptr;
}

bool C_BaseEntity::InSameTeam(C_BaseEntity *pEntity)
{
	return pEntity && GetTeam() && GetTeam() == pEntity->GetTeam();
}

bool C_BaseEntity::InLocalTeam()
{
	return false;
}

bool C_BaseEntity::ShouldCollide(int collisionGroup, int contentsMask) const
{
	if (collisionGroup == kCollisionGroupDebris)
		return (contentsMask & kContentsDebris) != 0;
	return true;
}

unsigned int C_BaseEntity::PhysicsSolidMaskForEntity() const
{
	return MASK_MOVE_SOLID;
}

void C_BaseEntity::SetNextClientThink(float nextThinkTime)
{
	ClientThinkList().SetNextClientThink(m_hSelf, nextThinkTime);
}

void C_BaseEntity::Think()
{
	if (m_pfnThink)
		(this->*m_pfnThink)();
}
