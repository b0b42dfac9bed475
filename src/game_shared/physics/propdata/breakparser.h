// The pieces a model breaks into, one per "break" block of its collision
// text: BreakModelDesc_t and CBreakParser, the key handler that fills one.
#pragma once

#include "interfaces/iqphysicskeys.h"
#include "ostrum1/mathlib/vector.h"

#include <string>

// The longest model or placement name a piece keeps.
constexpr size_t BREAK_NAME_MAX_LENGTH = 511;

struct BreakModelDesc_t
{
	// Where the piece sits in the breaking model's space.
	Vector m_Offset{0.0f, 0.0f, 0.0f};
	std::string m_ModelName;
	// A bone or an attachment of the breaking entity.
	std::string m_PlacementName;
	// Seconds before the piece fades; 0 keeps it.
	float m_flFadeTime = 20.0f;
	float m_flHealth = 1.0f;
	// Speed added away from the breaking object's centre.
	float m_flBurstScale = 0.0f;
	int m_nCollisionGroup = 0;
	bool m_bRagdoll = false;
	bool m_bPlacementIsBone = false;
};

// "wood/plank01" -> "models/wood/plank01.mdl"; a text already starting with
// "models/" and ending with ".mdl" (either in any case) is kept.
std::string NormaliseBreakModelName(const char *pszText);

class CBreakParser final : public IQPhysicsKeyHandler
{
public:
	CBreakParser(float flDefaultBurstScale, int nDefaultCollisionGroup);

	// pData is a BreakModelDesc_t.
	void ParseKeyValue(void *pData, const char *pKey, const char *pValue) override;
	void SetDefaults(void *pData) override;

private:
	float m_flDefaultBurstScale;
	int m_nDefaultCollisionGroup;
	// "debris" was given in this block, so "fadetime" leaves the group alone.
	bool m_bDebrisGiven = false;
};
