// CBasePlayer: the entity of a connected client. This first form holds what the
// server's helpers ask of a player: its network name, whether it is still
// connected, whether it is a bot, its engine user id, and a place it is asked
// to move to.
#pragma once

#include "dlls/entities/base/baseentity.h"

#include <string>

// The character class Classify answers for players.
constexpr int CLASS_PLAYER = 1;

class CBasePlayer : public CBaseEntity
{
public:
	DECLARE_CLASS(CBasePlayer, CBaseEntity);

	// Takes the player's slot, then joins the list of entities the shared
	// prediction code pairs (the list keeps handles, which the slot gives).
	void PostConstruct(const char *pszClassName) override;

	bool IsPlayer() const override { return true; }
	// The character class of players.
	int Classify() override { return CLASS_PLAYER; }
	bool IsNetClient() const override { return true; }
	virtual bool IsFakeClient() const { return false; }

	const char *GetPlayerName() const { return m_Netname.c_str(); }
	void SetPlayerName(const char *pszName) { m_Netname = pszName ? pszName : ""; }
	bool IsConnected() const { return m_bConnected; }
	// Cleared when the client leaves.
	void SetConnected(bool bConnected) { m_bConnected = bConnected; }
	// The engine's user id of the client; -1 without one.
	int GetUserID() const;

	// How the client's view follows a turn the server gives the player (a rotating
	// pusher carrying it): the fix-angle mode and the turn not yet sent.
	enum
	{
		FIXANGLE_NONE = 0,
		FIXANGLE_ABSOLUTE = 1,
		FIXANGLE_RELATIVE = 2,
	};
	int m_iFixAngle = FIXANGLE_NONE;
	QAngle m_angAngleChange{0.0f, 0.0f, 0.0f};

	// The player takes the position as its origin when its next command starts.
	void RequestOrigin(const Vector &position);
	bool HasOriginRequest() const { return m_bOriginRequested; }
	// Moves the player to the requested position, once.
	void ApplyOriginRequest();

	// Score, buttons and fall speed, as the game rules read and change them.
	int m_iFrags = 0;
	int m_iDeaths = 0;
	float m_flNextDecalTime = 0.0f;
	int m_nButtons = 0;
	int m_afButtonPressed = 0;
	int m_afButtonReleased = 0;
	// The downward speed of a fall in progress.
	float m_flFallVelocity = 0.0f;

private:
	std::string m_Netname;
	bool m_bConnected = true;
	Vector m_vecRequestedOrigin{0.0f, 0.0f, 0.0f};
	bool m_bOriginRequested = false;
};

// The player an entity is, or null.
CBasePlayer *ToBasePlayer(CBaseEntity *pEntity);
