// IBreakableWithPropData: what prop data sets on a breakable entity (damage
// multipliers, its explosion, the impact-damage table, the chunks it breaks
// into, sight and walk flags, the interactions its model switches on, the
// multiplayer physics mode and the section its data came from), and the
// result codes of applying prop data.
#pragma once

#include "interfaces/string_t.h"

// The result of applying prop data to an entity.
enum PropDataResult_t
{
	PROPDATA_APPLIED = 0,
	// Applied, and the data lets the model stand as a static prop ("allowstatic").
	PROPDATA_APPLIED_ALLOW_STATIC = 1,
	// The model has no "prop_data" block, or the data file is not loaded.
	PROPDATA_NONE = 2,
	// The entity cannot take prop data, or a base names no section of the data file.
	PROPDATA_BAD = 3,
};

class IBreakableWithPropData
{
public:
	virtual void SetBulletDamageScale(float scale) = 0;
	virtual void SetClubDamageScale(float scale) = 0;
	virtual void SetExplosiveDamageScale(float scale) = 0;
	virtual float GetBulletDamageScale() = 0;
	virtual float GetClubDamageScale() = 0;
	virtual float GetExplosiveDamageScale() = 0;

	// The explosion made when it breaks.
	virtual void SetExplosionRadius(float radius) = 0;
	virtual void SetExplosionDamage(float damage) = 0;
	virtual float GetExplosionRadius() = 0;
	virtual float GetExplosionDamage() = 0;

	// The impact-damage table used for it; null for the default.
	virtual void SetPhysicsDamageTableName(string_t name) = 0;
	virtual string_t GetPhysicsDamageTableName() = 0;

	// Generic chunks: the chunk set of the data file, their skin, their number
	// and the largest chunk index its size allows.
	virtual void SetBreakModelSet(string_t name) = 0;
	virtual string_t GetBreakModelSet() = 0;
	virtual void SetBreakSkin(int skin) = 0;
	virtual int GetBreakSkin() = 0;
	virtual void SetBreakPieceCount(int count) = 0;
	virtual int GetBreakPieceCount() = 0;
	virtual void SetMaxBreakPieceSize(int size) = 0;
	virtual int GetMaxBreakPieceSize() = 0;

	// Set the flag and record that prop data set it.
	virtual void SetBlocksLOSFromPropData(bool blocks) = 0;
	virtual void SetAIWalkableFromPropData(bool walkable) = 0;

	// Bits of the interaction set, numbered as PropInteraction_t.
	virtual void AddInteraction(int interaction) = 0;
	virtual bool HasInteraction(int interaction) = 0;

	virtual void SetPhysicsMode(int mode) = 0;
	virtual int GetPhysicsMode() = 0;

	// The data-file section the data came from.
	virtual void SetBasePropDataName(string_t name) = 0;
	virtual string_t GetBasePropDataName() = 0;

protected:
	~IBreakableWithPropData() = default;
};
