// CPlayerLocalData: the part of a player only its own client needs. This first
// form holds the 3-D sky area of the player's view and the map areas its eye sees.
#pragma once

class CBasePlayer;

constexpr int MAX_AREA_STATE_BYTES = 32;
// The sky area of a level without a sky camera.
constexpr int SKYBOX_AREA_NONE = 255;

class CPlayerLocalData
{
public:
	struct sky3dparams_t
	{
		int area = SKYBOX_AREA_NONE;
	};

	// Stores the visible-area bits of the area of the player's eye; each byte
	// that differs flags the player's network state changed.
	void UpdateAreaBits(CBasePlayer *pPlayer);

	sky3dparams_t m_skybox3d;
	unsigned char m_chAreaBits[MAX_AREA_STATE_BYTES] = {};
};
