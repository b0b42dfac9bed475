/*
 * Fills a set of slots with randomly chosen kinds of entity, to put load on creation, removal and
 * transmission. Creator objects link themselves into a list as they are constructed; the init
 * command copies that list and sizes the slots, and must run before the spawn command. The other
 * commands then replace, hide, show or remove whatever the slots hold. Slots are handles, so an
 * entity deleted elsewhere reads as null.
 */
#include "dlls/entities/testentities/randomspawner.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/testentities/testcommandargs.h"
#include "dlls/entities/util/util.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/random.h"

// A constant initializer, set before any constructor runs, so creators defined as globals in
// different source files can link themselves in any order.
CRandomEntityCreator *CRandomEntityCreator::s_pHead = nullptr;

// The old head is saved in m_pNext before the body replaces it, so the newest creator comes first.
// The list holds the object's address, so it must not move.
CRandomEntityCreator::CRandomEntityCreator(CreateFn create) : m_Create(create), m_pNext(s_pHead)
{
	s_pHead = this;
}

namespace
{
constexpr int DEFAULT_SLOTS = 100;

std::vector<const CRandomEntityCreator *> g_Creators;
std::vector<EHANDLE> g_Slots;

void Test_InitRandomEntitySpawnerCommand()
{
	int slots = DEFAULT_SLOTS;
	// With no argument the default of 100 stands. A count of 0 is accepted but leaves no slots, so
	// the spawn command still reports that it is not initialized.
	if (TestCommandArgCount() >= 2 &&
		(!ParseTestInt(TestCommandArg(1), slots) || slots < 0 || slots > NUM_ENT_ENTRIES))
	{
		Msg("Test_InitRandomEntitySpawner [number of slots, 0..%d]\n", NUM_ENT_ENTRIES);
		return;
	}
	g_Creators.clear();
	for (const CRandomEntityCreator *pCreator = CRandomEntityCreator::Head(); pCreator; pCreator = pCreator->Next())
		g_Creators.push_back(pCreator);
	// Running this again starts over with empty handles; it removes no entity.
	g_Slots.assign(static_cast<size_t>(slots), EHANDLE());
	Msg("Test_InitRandomEntitySpawner: created %d slots.\n", slots);
}

void Test_SpawnRandomEntitiesCommand()
{
	int minCount = 0;
	int maxCount = 0;
	if (TestCommandArgCount() < 3 || !ParseTestInt(TestCommandArg(1), minCount) ||
		!ParseTestInt(TestCommandArg(2), maxCount) || minCount < 0 || maxCount < minCount)
	{
		Msg("Test_SpawnRandomEntities <min # entities> <max # entities> missing arguments.\n");
		return;
	}
	if (g_Slots.empty())
	{
		Msg("Test_SpawnRandomEntities: not initialized (call Test_InitRandomEntitySpawner frst).\n");
		return;
	}
	// Both ends are included: "2 5" gives 2 to 5 draws, and equal bounds give an exact number.
	const int count = RandomInt(minCount, maxCount);
	const int lastSlot = static_cast<int>(g_Slots.size()) - 1;
	const int lastCreator = static_cast<int>(g_Creators.size()) - 1;
	for (int i = 0; i < count; ++i)
	{
		// The same slot can be drawn more than once, each time replacing its entity, so with 10
		// slots at most 10 stay tracked however large the count.
		EHANDLE &slot = g_Slots[static_cast<size_t>(RandomInt(0, lastSlot))];
		if (CBaseEntity *pOld = slot.Get())
			UTIL_RemoveImmediate(pOld);
		// Leaves the slot empty when there is no creator to fill it.
		slot = EHANDLE();
		if (!g_Creators.empty())
			slot = g_Creators[static_cast<size_t>(RandomInt(0, lastCreator))]->Create();
	}
}

void Test_RandomizeInPVSCommand()
{
	int percent = 0;
	if (TestCommandArgCount() < 2 || !ParseTestInt(TestCommandArg(1), percent))
	{
		Msg("Test_RandomizeInPVS <percentage chance to change>\n");
		return;
	}
	// A draw in 0..99 below the percentage: 100 changes every entity, 0 none.
	for (const EHANDLE &slot : g_Slots)
	{
		CBaseEntity *pEntity = slot.Get();
		if (!pEntity || RandomInt(0, 99) >= percent)
			continue;
		if (pEntity->IsEffectActive(EF_HIDDEN))
			pEntity->RemoveEffects(EF_HIDDEN);
		else
			pEntity->AddEffects(EF_HIDDEN);
		// Called after the effect changes, so that the transmit state is worked out from the new
		// visibility.
		pEntity->UpdateTransmitState();
	}
}

void Test_RemoveAllRandomEntitiesCommand()
{
	for (const EHANDLE &slot : g_Slots)
	{
		// The slots themselves stay, so entities can be spawned again without another init.
		if (CBaseEntity *pEntity = slot.Get())
			UTIL_Remove(pEntity);
	}
}
} // namespace

ConCommand Test_InitRandomEntitySpawner("Test_InitRandomEntitySpawner", Test_InitRandomEntitySpawnerCommand, nullptr,
										FCVAR_CHEAT);
ConCommand Test_SpawnRandomEntities("Test_SpawnRandomEntities", Test_SpawnRandomEntitiesCommand, nullptr, FCVAR_CHEAT);
ConCommand Test_RandomizeInPVS("Test_RandomizeInPVS", Test_RandomizeInPVSCommand, nullptr, FCVAR_CHEAT);
ConCommand Test_RemoveAllRandomEntities("Test_RemoveAllRandomEntities", Test_RemoveAllRandomEntitiesCommand, nullptr,
										FCVAR_CHEAT);

const std::vector<EHANDLE> &RandomSpawnerSlots()
{
	return g_Slots;
}
