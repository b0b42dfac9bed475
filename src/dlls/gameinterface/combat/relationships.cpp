// Relationships of combat characters: each character's own records for
// entities and classes, and the default table [own class][other class] the game
// rules fill, shared by all characters and freed when the game systems shut down.
#include "game_shared/saverestore/utlvectordataops.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "game_shared/gamesystem.h"
#include "ostrum0/dbg.h"

#include <memory>
#include <vector>

DATADESC_BEGIN_ROOT(Relationship_t)
	DATADESC_MEMBER(entity, FIELD_EHANDLE),
	DATADESC_MEMBER(classType, FIELD_INTEGER),
	DATADESC_MEMBER(disposition, FIELD_INTEGER),
	DATADESC_MEMBER(priority, FIELD_INTEGER),
DATADESC_END(Relationship_t)

ISaveRestoreOps *RelationshipsSaveDataOps()
{
	return GetUtlVectorDataOps<std::vector<Relationship_t>, FIELD_EMBEDDED>();
}

namespace
{
using RelationshipRow = Relationship_t[NUM_AI_CLASSES];
// Null until AllocateDefaultRelationships first runs; then NUM_AI_CLASSES rows of as many entries,
// indexed by own class first.
std::unique_ptr<RelationshipRow[]> g_pDefaultRelationships;

// Guards each index into the default table. CLASS_NONE is 0 and passes, so it has a row and a
// column of its own.
bool IsKnownClass(int classType)
{
	return classType >= 0 && classType < NUM_AI_CLASSES;
}

// Frees the shared default table when the game systems shut down.
class CCleanupDefaultRelationShips : public CAutoGameSystem
{
public:
	void Shutdown() override { CBaseCombatCharacter::FreeDefaultRelationships(); }
};
CCleanupDefaultRelationShips g_CleanupDefaultRelationships;
} // namespace

// Does nothing when the table exists. Fresh entries hold D_ER with priority 0, which is what a
// pair the game rules never set answers.
void CBaseCombatCharacter::AllocateDefaultRelationships()
{
	if (!g_pDefaultRelationships)
		g_pDefaultRelationships = std::make_unique<RelationshipRow[]>(NUM_AI_CLASSES);
}

// Pointers that FindEntityRelationship returned from the table die here. A later lookup or set
// builds a new table without the earlier settings.
void CBaseCombatCharacter::FreeDefaultRelationships()
{
	g_pDefaultRelationships.reset();
}

void CBaseCombatCharacter::SetDefaultRelationship(int classType, int classTarget, Disposition_t disposition,
												  int priority)
{
	if (!IsKnownClass(classType) || !IsKnownClass(classTarget))
	{
		DevWarning("SetDefaultRelationship: class %d or %d is outside the relationship table; ignored\n", classType,
				   classTarget);
		return;
	}
	AllocateDefaultRelationships();
	Relationship_t &entry = g_pDefaultRelationships[classType][classTarget];
	entry.disposition = disposition;
	entry.priority = priority;
}

// Looks for the most specific record first: the entity itself, then its class, then the default
// table. The result is never null, but one from the character's own list lasts only until that
// list changes.
const Relationship_t *CBaseCombatCharacter::FindEntityRelationship(CBaseEntity *pTarget)
{
	static const Relationship_t s_NoTarget(nullptr, CLASS_NONE, D_ER, 0);
	static const Relationship_t s_UnknownClass(nullptr, CLASS_NONE, D_NU, 0);
	if (!pTarget)
		return &s_NoTarget;

	for (const Relationship_t &relationship : m_Relationship)
	{
		if (relationship.entity.Get() == pTarget)
			return &relationship;
	}
	int targetClass = pTarget->Classify();
	// Entity records carry CLASS_NONE as their class, so without this test a target of no class
	// would match the first record made for some other entity.
	if (targetClass != CLASS_NONE)
	{
		for (const Relationship_t &relationship : m_Relationship)
		{
			if (relationship.classType == targetClass)
				return &relationship;
		}
	}
	int ownClass = Classify();
	// A class outside the table counts as neutral, which also keeps the index below in range.
	if (!IsKnownClass(ownClass) || !IsKnownClass(targetClass))
		return &s_UnknownClass;
	AllocateDefaultRelationships();
	return &g_pDefaultRelationships[ownClass][targetClass];
}

Disposition_t CBaseCombatCharacter::IRelationType(CBaseEntity *pTarget)
{
	// Answers neutral for no target, whereas FindEntityRelationship would give D_ER.
	if (!pTarget)
		return D_NU;
	return static_cast<Disposition_t>(FindEntityRelationship(pTarget)->disposition);
}

int CBaseCombatCharacter::IRelationPriority(CBaseEntity *pTarget)
{
	if (!pTarget)
		return 0;
	return FindEntityRelationship(pTarget)->priority;
}

void CBaseCombatCharacter::AddEntityRelationship(CBaseEntity *pEntity, Disposition_t disposition, int priority)
{
	for (Relationship_t &relationship : m_Relationship)
	{
		if (relationship.classType == CLASS_NONE && relationship.entity.Get() == pEntity)
		{
			relationship.disposition = disposition;
			// DEF_RELATIONSHIP_PRIORITY means the caller gave none: an existing record keeps its
			// priority, a new one starts at 0.
			if (priority != DEF_RELATIONSHIP_PRIORITY)
				relationship.priority = priority;
			return;
		}
	}
	m_Relationship.emplace_back(pEntity, CLASS_NONE, disposition,
								priority == DEF_RELATIONSHIP_PRIORITY ? 0 : priority);
}

void CBaseCombatCharacter::AddClassRelationship(int classType, Disposition_t disposition, int priority)
{
	for (Relationship_t &relationship : m_Relationship)
	{
		// The empty entity handle marks a class record, so one class has at most one record added
		// here.
		if (relationship.classType == classType && !relationship.entity.Get())
		{
			relationship.disposition = disposition;
			if (priority != DEF_RELATIONSHIP_PRIORITY)
				relationship.priority = priority;
			return;
		}
	}
	m_Relationship.emplace_back(nullptr, classType, disposition,
								priority == DEF_RELATIONSHIP_PRIORITY ? 0 : priority);
}

void CBaseCombatCharacter::RemoveLostEntityRelationships()
{
	// Walks backwards because a removal fills the gap with the last record. With 4 records,
	// dropping index 1 moves index 3 there, which was already checked. The order of the records is
	// not kept.
	for (size_t i = m_Relationship.size(); i-- > 0;)
	{
		if (m_Relationship[i].classType != CLASS_NONE || m_Relationship[i].entity.Get())
			continue;
		DevMsg(2, "Removing relationship for lost entity\n");
		m_Relationship[i] = m_Relationship.back();
		m_Relationship.pop_back();
	}
}
