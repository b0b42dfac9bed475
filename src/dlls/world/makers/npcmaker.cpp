/*
 * Makes an NPC of the configured class at the maker's place and hands it the maker's settings.
 * MakeChild fills in the settings before the NPC spawns, then takes it through SpawnChild,
 * AfterChildSpawn and ChildSpawned in that order. An NPC that SpawnChild reports as gone is
 * neither named nor counted.
 */
#include "dlls/world/makers/npcmaker.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "ostrum0/dbg.h"

ENTITY_FACTORY(npc_maker, CNPCMaker);

DATADESC_BEGIN(CNPCMaker)
	DATADESC_KEY(m_iszNPCClassname, FIELD_STRING, "NPCType"),
	DATADESC_KEY(m_SquadName, FIELD_STRING, "NPCSquadName"),
	DATADESC_KEY(m_strHintGroup, FIELD_STRING, "NPCHintGroup"),
	DATADESC_KEY(m_spawnEquipment, FIELD_STRING, "additionalequipment"),
	DATADESC_KEY(m_RelationshipString, FIELD_STRING, "Relationship"),
	DATADESC_KEY(m_ChildTargetName, FIELD_STRING, "NPCTargetname"),
DATADESC_END(CNPCMaker)

void CNPCMaker::Precache()
{
	BaseClass::Precache();
	if (m_iszNPCClassname == STRING_NONE)
	{
		Warning("npc_maker %s has no specified NPC-to-spawn classname.\n", STRING(GetEntityName()));
		return;
	}
	UTIL_PrecacheOther(STRING(m_iszNPCClassname));
}

void CNPCMaker::MakeChild()
{
	if (!CanMakeChild(false))
		return;
	CBaseEntity *pEntity = CreateEntityByName(STRING(m_iszNPCClassname));
	auto *pNPC = dynamic_cast<CAI_BaseNPC *>(pEntity);
	if (!pNPC)
	{
		Warning("NULL Ent in NPCMaker!\n");
		// An entity of a class that is no NPC was created but never spawned, so it is deleted
		// here.
		if (pEntity)
			UTIL_RemoveImmediate(pEntity);
		return;
	}
	pNPC->m_RelationshipString = m_RelationshipString;
	m_OnSpawnNPC.Set(pNPC, pNPC, this);
	pNPC->SetAbsOrigin(GetAbsOrigin());
	// Only the yaw is taken, so a pitched or rolled maker still makes an upright NPC.
	pNPC->SetAbsAngles(QAngle(0, GetAbsAngles().y, 0));
	pNPC->AddSpawnFlags(kNpcFlagPlacedByMaker);
	if (HasSpawnFlags(kNpcMakerFlagFadeCorpses))
		pNPC->AddSpawnFlags(kNpcFlagFadeCorpse);
	pNPC->m_spawnEquipment = m_spawnEquipment;
	pNPC->m_SquadName = m_SquadName;
	pNPC->SetHintGroup(m_strHintGroup, pNPC->IsHintGroupNavLimiting());
	if (!SpawnChild(pNPC))
		return;
	if (m_ChildTargetName != STRING_NONE)
		pNPC->SetName(m_ChildTargetName);
	AfterChildSpawn(pNPC);
	ChildSpawned(pNPC);
}
