// CGenericNPC ("monster_generic"): any model as a simple character with no AI
// beyond the NPC base, for level designers to drive with scripts and outputs.
// Its one behaviour of its own is the gun its sequences fire (animation event
// 1); placed inside solid it becomes a non-solid, invulnerable decoration.
#pragma once

#include "dlls/ai/ai_basenpc.h"

// Spawn flag: the NPC is embedded in solid (set by the level designer or by
// the spawn when it starts in solid): not solid and takes no damage.
constexpr int kGenericNpcFlagEmbedded = 0x10000;

class CGenericNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CGenericNPC, CAI_BaseNPC);

	void Spawn() override;
	void Precache() override;
	int Classify() override { return 0; }
	void HandleAnimEvent(AnimationEventRecord *pEvent) override;
	int GetSoundInterests() override { return 0; }
	float MaxYawSpeed() override { return 90.0f; }
};
