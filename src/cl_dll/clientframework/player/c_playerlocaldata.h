// The client's copy of the data the server sends only to a player's own client
// (CPlayerLocalData: view, duck and jump timers, view punch, visible areas, 3-D
// sky, fog and soundscape) and of the player's state record (CPlayerState).
// Members carry the server's names so the shared movement reads and writes
// them alike; on the client they are plain members, written without change
// notices.
#pragma once

#include "cl_dll/clientframework/prediction/fieldcopier/predictiondesc.h"
#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/color.h"
#include "ostrum1/mathlib/vector.h"

constexpr int MAX_AREA_STATE_BYTES = 32;
constexpr int NUM_AUDIO_LOCAL_SOUNDS = 8;

// A record of networked members; its change hook is kept for the record's
// shape and does nothing on the client.
class CClientNetworkRecord
{
public:
	CClientNetworkRecord() = default;
	CClientNetworkRecord(const CClientNetworkRecord &) = delete;
	CClientNetworkRecord &operator=(const CClientNetworkRecord &) = delete;
	virtual ~CClientNetworkRecord() = default;
	virtual void NetworkStateChanged() {}
	// Stores a field the shared code sets, as the server's record does: only a different value.
	template <typename Member, typename Value> void SetNetworked(Member &member, const Value &value)
	{
		if (member != value)
			member = value;
	}
};

// Fog of a view: on or off, blending, direction, two colours and its range.
struct fogparams_t : CClientNetworkRecord
{
	bool enable = false;
	bool blend = false;
	Vector dirPrimary{0.0f, 0.0f, 0.0f};
	Color colorPrimary;
	Color colorSecondary;
	float start = 0.0f;
	float end = 0.0f;
	float farz = 0.0f;
};

// The 3-D sky camera a view draws its sky through, with the sky's own fog.
struct sky3dparams_t : CClientNetworkRecord
{
	int scale = 0;
	Vector origin{0.0f, 0.0f, 0.0f};
	int area = 0;
	fogparams_t fog;
};

// The soundscape state of a view: its local sound positions and the soundscape playing.
struct audioparams_t : CClientNetworkRecord
{
	Vector localSound[NUM_AUDIO_LOCAL_SOUNDS] = {};
	int soundscapeIndex = 0;
	int localBits = 0;
	CEntityHandleBase ent;
};

class CPlayerLocalData : public CClientNetworkRecord
{
	PREDDESC_DECLARE_EMBEDDED();

public:
	unsigned char m_chAreaBits[MAX_AREA_STATE_BYTES] = {};
	int m_iHideHUD = 0;
	// 0 uses the default field of view.
	int m_iFOV = 0;
	float m_flFOVRate = 0.0f;
	// Where the current field-of-view change started (client only).
	int m_iFOVFrom = 0;
	float m_flFOVChangeTime = 0.0f;
	int m_iDefaultFOV = 0;
	bool m_bDucked = false;
	bool m_bDucking = false;
	bool m_bInDuckJump = false;
	float m_flDucktime = 0.0f;
	float m_flDuckJumpTime = 0.0f;
	float m_flJumpTime = 0.0f;
	// Which foot steps next (0 or 1).
	int m_nStepside = 0;
	float m_flFallVelocity = 0.0f;
	int m_nOldButtons = 0;
	Vector m_vecClientBaseVelocity{0.0f, 0.0f, 0.0f};
	// View punch offset (angles) and its velocity (angles per second).
	Vector m_vecPunchAngle{0.0f, 0.0f, 0.0f};
	Vector m_vecPunchAngleVel{0.0f, 0.0f, 0.0f};
	bool m_bDrawViewmodel = false;
	bool m_bWearingSuit = false;
	bool m_bPoisoned = false;
	float m_flStepSize = 0.0f;
	bool m_bAllowAutoMovement = false;
	sky3dparams_t m_skybox3d;
	fogparams_t m_fog;
	audioparams_t m_audio;
	// Set while the player moves slowly by the game's choice (never networked).
	bool m_bSlowMovement = false;
};

// The player's state as the client keeps it: whether it is dead and its view
// angles as last received or set.
class CPlayerState
{
	PREDDESC_DECLARE_EMBEDDED();

public:
	virtual ~CPlayerState() = default;

	bool deadflag = false;
	QAngle v_angle{0.0f, 0.0f, 0.0f};
};
