// CPlayerLocalData: the part of a player only its own client needs (view, duck
// and jump timers, view punch, visible map areas, 3-D sky, fog and soundscape),
// with the three small network records it holds. Every networked member is
// written through a setter that flags a change, up to the player's edict, only
// when the value differs.
#pragma once

#include "dlls/entities/io/variant.h"
#include "game_shared/datadesc/datadesc.h"
#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/vector.h"

#include <type_traits>

class CBaseEntity;
class CBasePlayer;

constexpr int MAX_AREA_STATE_BYTES = 32;
// The sky area of a level without a sky camera.
constexpr int SKYBOX_AREA_NONE = 255;
constexpr int NUM_AUDIO_LOCAL_SOUNDS = 8;

// A record of networked members. A change goes to NetworkStateChanged, empty
// here; a record that is a member of another object forwards it to its owner.
class CNetworkRecord
{
public:
	CNetworkRecord() = default;
	CNetworkRecord(const CNetworkRecord &) = delete;
	CNetworkRecord &operator=(const CNetworkRecord &) = delete;
	virtual ~CNetworkRecord() = default;

	virtual void NetworkStateChanged() {}

	// Stores the value, with the change notice first, when it differs (floats
	// and vectors exactly, colours byte by byte, handles by their entity).
	template <typename Member, typename Value>
		requires(!std::is_same_v<Member, EHANDLE>)
	void SetNetworked(Member &member, const Value &value)
	{
		if (!(member == value))
		{
			NetworkStateChanged();
			member = value;
		}
	}
	void SetNetworked(color32 &member, const color32 &value);
	void SetNetworked(EHANDLE &member, CBaseEntity *pValue);
};

// A record held as a member of another object: its changes go to the owner.
template <typename Record, typename Owner> class CNetworkMember : public Record
{
public:
	explicit CNetworkMember(Owner *pOwner) : m_pOwner(pOwner) {}
	void NetworkStateChanged() override { m_pOwner->NetworkStateChanged(); }

private:
	Owner *m_pOwner;
};

// Fog of a view: on or off, blending, direction, two colours and its range.
struct fogparams_t : CNetworkRecord
{
	DATADESC_DECLARE();

	// Copies every field through its setter, so only differing fields flag.
	void CopyFrom(const fogparams_t &other);

	bool enable = false;
	bool blend = false;
	Vector dirPrimary{0.0f, 0.0f, 0.0f};
	color32 colorPrimary;
	color32 colorSecondary;
	float start = 0.0f;
	float end = 0.0f;
	// The far clip plane; sent for the world fog only.
	float farz = 0.0f;
};

// The 3-D sky camera a view draws its sky through, with the sky's own fog.
struct sky3dparams_t : CNetworkRecord
{
	DATADESC_DECLARE();

	sky3dparams_t() : fog(this) {}
	// Copies scale, origin and area through their setters, then the fog.
	void CopyFrom(const sky3dparams_t &other);

	int scale = 0;
	Vector origin{0.0f, 0.0f, 0.0f};
	// SKYBOX_AREA_NONE when the level has no 3-D sky.
	int area = SKYBOX_AREA_NONE;
	CNetworkMember<fogparams_t, sky3dparams_t> fog;
};

// The soundscape state of a view: its local sound positions and the
// soundscape playing.
struct audioparams_t : CNetworkRecord
{
	DATADESC_DECLARE();

	Vector localSound[NUM_AUDIO_LOCAL_SOUNDS] = {};
	int soundscapeIndex = 0;
	int localBits = 0;
	EHANDLE ent;
};

class CPlayerLocalData : public CNetworkRecord
{
	DATADESC_DECLARE();

public:
	// Resets the soundscape through its setters.
	CPlayerLocalData();

	// Stores the visible-area bits of the area of the player's eye; each byte
	// that differs flags a change.
	void UpdateAreaBits(CBasePlayer *pPlayer);

	unsigned char m_chAreaBits[MAX_AREA_STATE_BYTES] = {};
	int m_iHideHUD = 0;
	int m_iFOV = 0;
	float m_flFOVRate = 0.0f;
	int m_iDefaultFOV = 0;
	Vector m_vecOverViewpoint{0.0f, 0.0f, 0.0f};
	bool m_bDucked = false;
	bool m_bDucking = false;
	bool m_bInDuckJump = false;
	float m_flDucktime = 0.0f;
	float m_flDuckJumpTime = 0.0f;
	float m_flJumpTime = 0.0f;
	// Which foot steps next (0 or 1).
	int m_nStepside = 0;
	float m_flFallVelocity = 0.0f;
	// The buttons of the previous command, for the movement.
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
	CNetworkMember<sky3dparams_t, CPlayerLocalData> m_skybox3d{this};
	CNetworkMember<fogparams_t, CPlayerLocalData> m_fog{this};
	CNetworkMember<audioparams_t, CPlayerLocalData> m_audio{this};
	bool m_bSlowMovement = false;
};

// The level's current sky camera ("sky_camera", the most recent one) and its
// master fog controller, as those entities register their records; each
// clears its record before it goes. Null when the level has none.
void SetCurrentSkyCamera(const sky3dparams_t *pSky);
const sky3dparams_t *GetCurrentSkyCamera();
void SetMasterFogController(const fogparams_t *pFog);
const fogparams_t *GetMasterFogController();

// Copies the level's current sky camera and master fog controller into every
// connected player's local data; once per frame, after the event queue.
void UpdateAllClientData();
