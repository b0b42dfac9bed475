// CPropDataTestBreakable: an animated entity that records everything prop data
// sets on it through IBreakableWithPropData; spawned with a model name, it
// takes that model.
#pragma once

#include "dlls/entities/animation/baseanimating.h"
#include "game_shared/physics/propdata/breakablewithpropdata.h"

#include <vector>

// Gives prop data a real animated entity to write to and lets a test read back what arrived. Most
// setters store into a public field that the matching getter returns, so the last value wins; the
// line-of-sight and walkable setters append to lists instead, and interactions gather as bits in
// one integer. Nothing here acts on the values. Spawn only deals with the model and leaves the
// recorded fields alone.
class CPropDataTestBreakable : public CBaseAnimating, public IBreakableWithPropData
{
public:
	CLASS_ALIASES(CPropDataTestBreakable, CBaseAnimating);

	void Spawn() override
	{
		// Without a model name the entity spawns with no model, which suits tests that only look
		// at the recorded values.
		if (GetModelName() == STRING_NONE)
			return;
		// The model is precached before SetModel uses it.
		PrecacheModel(STRING(GetModelName()));
		SetModel(STRING(GetModelName()));
	}

	void SetBulletDamageScale(float scale) override { m_flBulletScale = scale; }
	void SetClubDamageScale(float scale) override { m_flClubScale = scale; }
	void SetExplosiveDamageScale(float scale) override { m_flExplosiveScale = scale; }
	float GetBulletDamageScale() override { return m_flBulletScale; }
	float GetClubDamageScale() override { return m_flClubScale; }
	float GetExplosiveDamageScale() override { return m_flExplosiveScale; }
	void SetExplosionRadius(float radius) override { m_flExplosionRadius = radius; }
	void SetExplosionDamage(float damage) override { m_flExplosionDamage = damage; }
	float GetExplosionRadius() override { return m_flExplosionRadius; }
	float GetExplosionDamage() override { return m_flExplosionDamage; }
	void SetPhysicsDamageTableName(string_t name) override { m_DamageTable = name; }
	string_t GetPhysicsDamageTableName() override { return m_DamageTable; }
	void SetBreakModelSet(string_t name) override { m_BreakModelSet = name; }
	string_t GetBreakModelSet() override { return m_BreakModelSet; }
	void SetBreakSkin(int skin) override { m_nBreakSkin = skin; }
	int GetBreakSkin() override { return m_nBreakSkin; }
	void SetBreakPieceCount(int count) override { m_nBreakPieceCount = count; }
	int GetBreakPieceCount() override { return m_nBreakPieceCount; }
	void SetMaxBreakPieceSize(int size) override { m_nMaxBreakPieceSize = size; }
	int GetMaxBreakPieceSize() override { return m_nMaxBreakPieceSize; }
	// Each call is kept, so a test can tell "never called" (empty list) from "called with false",
	// and can see repeats and their order.
	void SetBlocksLOSFromPropData(bool blocks) override { m_BlocksLOSCalls.push_back(blocks); }
	void SetAIWalkableFromPropData(bool walkable) override { m_AIWalkableCalls.push_back(walkable); }
	// Each interaction number is a bit position: adding 0 and then 3 gives 1 | 8 = 9, and adding 3
	// again changes nothing. The number must not be negative and must be below the bit width of
	// int.
	void AddInteraction(int interaction) override { m_nInteractions |= 1 << interaction; }
	bool HasInteraction(int interaction) override { return (m_nInteractions & (1 << interaction)) != 0; }
	void SetPhysicsMode(int mode) override { m_nPhysicsMode = mode; }
	int GetPhysicsMode() override { return m_nPhysicsMode; }
	void SetBasePropDataName(string_t name) override { m_BaseName = name; }
	string_t GetBasePropDataName() override { return m_BaseName; }

	// The damage scales start at 1, the value that leaves damage unchanged when multiplied.
	float m_flBulletScale = 1.0f;
	float m_flClubScale = 1.0f;
	float m_flExplosiveScale = 1.0f;
	float m_flExplosionRadius = 0.0f;
	float m_flExplosionDamage = 0.0f;
	string_t m_DamageTable = STRING_NONE;
	string_t m_BreakModelSet = STRING_NONE;
	int m_nBreakSkin = 0;
	int m_nBreakPieceCount = 0;
	// Starting at -1 lets a test tell a size of 0 that was set from one that was never set.
	int m_nMaxBreakPieceSize = -1;
	std::vector<bool> m_BlocksLOSCalls;
	std::vector<bool> m_AIWalkableCalls;
	int m_nInteractions = 0;
	int m_nPhysicsMode = 0;
	string_t m_BaseName = STRING_NONE;
};
