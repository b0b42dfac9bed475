// CEntityDissolve ("env_entity_dissolver"): an entity dissolving. Parented to
// its victim, it sends the timeline the client plays as a glowing
// disintegration, then kills and removes the victim and itself. Electrical
// dissolves turn an NPC into a ragdoll first and shake it. Placed, it
// dissolves the characters of its "target" name on "Dissolve".
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

class CEntityDissolve : public CBaseEntity
{
public:
	CLASS_ALIASES(CEntityDissolve, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr const char *DEFAULT_SPRITE = "sprites/blueglow1.qmt";
	enum DissolveType_t
	{
		DISSOLVE_NORMAL = 0,
		DISSOLVE_ELECTRICAL = 1,
		DISSOLVE_ELECTRICAL_LIGHT = 2,
	};
	// The timeline from the start, in seconds: the victim is killed once the
	// effect's fade-out has ended.
	static constexpr float FADE_IN_START = 0.0f;
	static constexpr float FADE_IN_LENGTH = 1.0f;
	static constexpr float FADE_OUT_MODEL_START = 1.9f;
	static constexpr float FADE_OUT_MODEL_LENGTH = 0.1f;
	static constexpr float FADE_OUT_START = 2.0f;
	static constexpr float FADE_OUT_LENGTH = 0.0f;
	// The shove each body of an electrocuted ragdoll gets on each axis, at most,
	// and the seconds between two shoves.
	static constexpr float JITTER_IMPULSE = 2400.0f;
	static constexpr float JITTER_MIN_INTERVAL = 0.1f;
	static constexpr float JITTER_MAX_INTERVAL = 0.2f;
	static constexpr const char *ELECTROCUTE_CONTEXT = "ElectrocuteThink";
	static constexpr const char *CONCEPT_DISSOLVE_SCREAM = "TLK_DISSOLVESCREAM";
	static constexpr const char *CONCEPT_ELECTROCUTE_SCREAM = "TLK_ELECTROCUTESCREAM";

	// Starts dissolving the target with the sprite (null or empty: the
	// default) from the start time. A player is not dissolved: it loses its
	// armour and takes damage of its whole health, and null is returned. An
	// electrical dissolve of an NPC that can become a ragdoll replaces it by a
	// server ragdoll, which dissolves instead (*pRagdollCreated, when given,
	// tells). Null without a target or when no effect can be made.
	static CEntityDissolve *Create(CBaseEntity *pTarget, const char *pszSpriteName, float flStartTime,
								   int dissolveType, bool *pRagdollCreated = nullptr);
	// Keeps the target dissolving as the source does: a new effect with the
	// sprite, start time and type of the dissolver among the source's move
	// children; null when the source is not dissolving.
	static CEntityDissolve *CreateFrom(CBaseEntity *pTarget, CBaseEntity *pSource);

	void Precache() override;
	void Spawn() override;

	static bool IsElectrical(int dissolveType)
	{
		return dissolveType == DISSOLVE_ELECTRICAL || dissolveType == DISSOLVE_ELECTRICAL_LIGHT;
	}
	const char *GetSpriteName() const;

	void DissolveThink();
	void ElectrocuteThink();
	// Dissolves every combat character of the "target" name (NPCs only).
	void InputDissolve(inputparams_t &params);

	float m_flStartTime = 0.0f;
	float m_flFadeInStart = 0.0f;
	float m_flFadeInLength = 0.0f;
	float m_flFadeOutModelStart = 0.0f;
	float m_flFadeOutModelLength = 0.0f;
	float m_flFadeOutStart = 0.0f;
	float m_flFadeOutLength = 0.0f;
	int m_nDissolveType = DISSOLVE_NORMAL;

private:
	// The player's dissolve: armour gone and damage of its whole health.
	static void KillPlayer(CBaseEntity *pPlayer);
	// The server ragdoll an electrical dissolve replaces the NPC with; null
	// when the target is no NPC that can become one.
	static CBaseEntity *ReplaceByRagdoll(CBaseEntity *pTarget);
};
