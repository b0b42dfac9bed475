// CBaseNPCMaker: the common base of the entities that make NPCs during play,
// one every "SpawnFrequency" seconds until "MaxNPCCount" are made, keeping at
// most "MaxLiveChildren" alive at once.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/io/entityoutput.h"

class CAI_BaseNPC;

// Spawn flags of the NPC makers.
// The made NPCs' corpses fade (each gets kNpcFlagFadeCorpse).
constexpr int kNpcMakerFlagFadeCorpses = 0x10;
// The count never runs out (also sets 0x10 at spawn).
constexpr int kNpcMakerFlagInfiniteChildren = 0x20;
// "npc_template_maker": the NPC keeps its template's kNpcFlagPlacedByMaker bit.
constexpr int kNpcMakerFlagKeepPlacedFlag = 0x40;
// Makes no NPC while a player can see the maker.
constexpr int kNpcMakerFlagUnseenOnly = 0x80;
// "npc_template_maker": places the NPC within "radius" when that is non-zero.
constexpr int kNpcMakerFlagPlaceInRadius = 0x100;

class CBaseNPCMaker : public CBaseEntity
{
public:
	CLASS_ALIASES(CBaseNPCMaker, CBaseEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	int ObjectCaps() override { return BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS; }
	void DeathNotice(CBaseEntity *pVictim) override;
	// A restored live count is held to what entities could make.
	void OnRestore() override;

	// Makes one NPC when the maker may.
	virtual void MakeChild() = 0;
	virtual void BeforeChildSpawn(CAI_BaseNPC *) {}
	// Deletes props the new NPC stands in.
	virtual void AfterChildSpawn(CAI_BaseNPC *pNPC);
	virtual bool IsExhausted();

	// Spawns a child made ready (after BeforeChildSpawn) and, when it stays,
	// makes the maker its owner and activates it. False for an NPC that removed
	// itself while spawning (a dead global name, say): it is no child, to be
	// neither counted nor set up, and will send no death notice.
	bool SpawnChild(CAI_BaseNPC *pNPC);
	// Whether the live limit and the spot (unless told to ignore who stands
	// there) allow another NPC.
	bool CanMakeChild(bool bIgnoreSolidEntities);
	// The bookkeeping after a child is made: the live count, the count still
	// to make and, when it runs out, "OnAllSpawned".
	void ChildSpawned(CAI_BaseNPC *pNPC);

	void MakerThink();

	void InputSpawnNPC(inputparams_t &params);
	void InputEnable(inputparams_t &params);
	void InputDisable(inputparams_t &params);
	void InputToggle(inputparams_t &params);
	void InputSetMaxChildren(inputparams_t &params);
	void InputAddMaxChildren(inputparams_t &params);
	void InputSetMaxLiveChildren(inputparams_t &params);
	void InputSetSpawnFrequency(inputparams_t &params);

	int m_nMaxNumNPCs = 0;
	float m_flSpawnFrequency = 0.0f;
	EHandleOutput m_OnSpawnNPC;
	COutputNoValue m_OnAllSpawned;
	COutputNoValue m_OnAllSpawnedDead;
	int m_nLiveChildren = 0;
	int m_nMaxLiveChildren = 0;
	bool m_bDisabled = false;

protected:
	void Enable();
	void Disable();
};
