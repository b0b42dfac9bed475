// C_GameRules: the client's rules object, which answers the questions shared
// game code asks of the rules on the client as on the server (collision
// groups, field of view, hulls and eye heights, ammunition damage, whether the
// game is multiplayer). It carries no networked state. Which class to create is
// the server's choice, published in the "GameRulesCreation" table; at most one
// rules object exists, and it is a self-registering game system.
#pragma once

#include "game_shared/gamesystem.h"
#include "game_shared/viewvectors.h"

class C_BaseCombatCharacter;
class C_BaseCombatWeapon;
class C_BaseEntity;

class C_GameRules : public CAutoGameSystem
{
public:
	// Becomes the current rules.
	C_GameRules();
	// Clears the current rules when it is this object.
	~C_GameRules() override;

	// The client never switches weapons on the rules' behalf.
	virtual bool SwitchToReplacementWeapon(C_BaseCombatCharacter *, C_BaseCombatWeapon *) { return false; }
	virtual C_BaseCombatWeapon *GetReplacementWeapon(C_BaseCombatCharacter *, C_BaseCombatWeapon *)
	{
		return nullptr;
	}
	// Whether objects of the two collision groups collide, as on the server.
	virtual bool ShouldCollide(int collisionGroup0, int collisionGroup1);
	virtual int DefaultFOV() { return 90; }
	virtual const ViewVectors *GetViewVectors() const;
	// The damage of one bullet of the ammunition type: its player damage for a
	// player attacker, its NPC damage otherwise (as the server rules it).
	virtual float GetAmmoDamage(C_BaseEntity *pAttacker, C_BaseEntity *pVictim, int ammoType);
	virtual bool IsMultiplayer() = 0;
	// Whether tracers, bullets and blood follow the multiplayer forms.
	virtual bool UsesMultiplayerRules() = 0;
	// No enciphered weapon scripts are read on the client.
	virtual const unsigned char *GetWeaponScriptKey() { return nullptr; }
};

// The current rules; null until the server's rules class arrived.
C_GameRules *GameRules();
// Whether the current rules use the multiplayer forms of tracers, bullets and
// blood; false without rules.
inline bool GameUsesMultiplayerRules()
{
	return GameRules() && GameRules()->UsesMultiplayerRules();
}
