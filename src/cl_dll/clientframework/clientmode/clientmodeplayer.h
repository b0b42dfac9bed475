// What the client mode asks of the local player and its active weapon. The
// base class answers as without a local player; the current answers come from
// the client's local player, and tests may install others.
#pragma once

class C_BasePlayer;
class CUserCmd;
class ViewSetup;

class CClientModePlayer
{
public:
	virtual ~CClientModePlayer() = default;

	virtual bool HasLocalPlayer() { return false; }
	virtual int GetObserverMode() { return 0; }
	// The player's entity flags (bit 0x20: frozen).
	virtual int GetFlags() { return 0; }
	// Whether the player is the entity the view is rendered from.
	virtual bool IsCurrentViewEntity(C_BasePlayer *) { return false; }
	// The player's own view override.
	virtual void OverrideView(ViewSetup *) {}
	// The player's own command hook, which may adjust the command.
	virtual void CreateMove(float, CUserCmd *) {}
	virtual bool HasActiveWeapon() { return false; }
	// The active weapon's mouse override and key hook (1 lets the engine have the key).
	virtual void WeaponOverrideMouseInput(float *, float *) {}
	virtual int WeaponKeyInput(int, int, const char *) { return 1; }
};

// The current answers; never null.
CClientModePlayer &ClientModePlayer();
// Installs other answers; null restores the local player's.
void SetClientModePlayer(CClientModePlayer *pPlayer);
