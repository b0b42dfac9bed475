// CNPC_Furniture ("monster_furniture", "npc_furniture"): an animated piece of
// scenery (a door, a machine, a vehicle part) that plays scripted sequences
// and waits for one outside them. It is not solid itself: its solidity comes
// from bone followers on the bones its model's "bone_followers" block names.
#pragma once

#include "dlls/ai/ai_basenpc.h"

#include <memory>

class BoneFollowerSet;

class CNPC_Furniture : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CNPC_Furniture, CAI_BaseNPC);
	DATADESC_DECLARE();

	CNPC_Furniture();
	~CNPC_Furniture() override;

	int ObjectCaps() override;
	int Classify() override { return 0; }
	void Spawn() override;
	void Precache() override;
	// Makes the bone followers the model names; always true, as the furniture
	// has no physics object of its own.
	bool CreatePhysics() override;
	void OnRestore() override;
	void UpdateOnRemove() override;
	void NPCThinkBody() override;
	int SelectSchedule() override;
	void PostRunAI(bool bInPVS) override;
	float MaxYawSpeed() override { return 0.0f; }

	// The bone followers; null until the model names some.
	BoneFollowerSet *GetBoneFollowers() const { return m_pBoneFollowerManager.get(); }

private:
	// Made again from the model after a restore, so not saved.
	std::unique_ptr<BoneFollowerSet> m_pBoneFollowerManager;
};
