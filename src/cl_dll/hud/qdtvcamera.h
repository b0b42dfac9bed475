// C_QDTVCamera: the camera of a relay-TV viewer. During relay-TV playback it
// follows the director's shots from the game events it hears and, when the
// view code asks, places the view: at a fixed spot looking at a target,
// through a player's eyes, chasing a player, or roaming with the local
// player; a cameraman player's own view replaces all of these.
#pragma once

#include "interfaces/igameevents.h"
#include "ostrum1/mathlib/vector.h"

class C_QDTVCamera final : public IGameEventListener
{
public:
	C_QDTVCamera() = default;
	~C_QDTVCamera() { RemoveListener(); }
	C_QDTVCamera(const C_QDTVCamera &) = delete;
	C_QDTVCamera &operator=(const C_QDTVCamera &) = delete;

	// Listens to the game events that reach the client, and starts from the
	// zero origin and angles with the reset shot.
	void Init();
	void RemoveListener();
	bool IsListening() const { return m_pListeningTo != nullptr; }
	// The game-event manager it listens to; null when it listens to none.
	IGameEventManager *GetListenedManager() const { return m_pListeningTo; }
	// The fixed mode without targets or cameraman, the chase settings from
	// the "qdtv_cam_*" variables.
	void Reset();

	// The director's shots ("game_newmap", "qdtv_cameraman", "qdtv_fixed",
	// "qdtv_chase1", "qdtv_chase2"); heard only during relay-TV playback.
	void FireGameEvent(IGameEvent *pEvent) override;

	// The view of this frame; what the mode cannot place is left as it was.
	void CalcView(Vector &origin, QAngle &angles, float &fov);

	// The next (or previous) player that is alive for the view or on the
	// spectator team, from the target on, wrapping over the player indices;
	// the target stays when there is none.
	void SpecNextPlayer(bool bBackwards);
	// The first player of the name (letter case ignored) alive for the view
	// or on the spectator team becomes the target.
	void SpecNamedPlayer(const char *pszName);

	int GetMode() const { return m_nMode; }
	void SetMode(int nMode) { m_nMode = nMode; }
	int GetPrimaryTarget() const { return m_nTarget; }
	int GetCameraman() const { return m_nCameraman; }

private:
	void CalcFixedView(Vector &origin, QAngle &angles, float &fov);
	void CalcInEyeView(Vector &origin, QAngle &angles, float &fov);
	void CalcChaseView(Vector &origin, QAngle &angles);
	void CalcRoamingView(Vector &origin, QAngle &angles, float &fov);

	// Takes an event's chase settings, each defaulting to its variable.
	void ReadChaseSettings(IGameEvent *pEvent);

	IGameEventManager *m_pListeningTo = nullptr;

	// Observer modes: SPECTATE_FIXED_SPOT, _FIRST_PERSON, _FOLLOW or _FREE.
	int m_nMode = 2;
	// The player whose own view is used; 0 for none.
	int m_nCameraman = 0;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angAngles{0.0f, 0.0f, 0.0f};
	int m_nTarget = 0;
	int m_nSecondTarget = 0;
	float m_flFOV = 90.0f;
	// Height above the target's origin the chase camera aims at.
	float m_flChaseOffset = 64.0f;
	// The distance wanted behind the target, and the one used this frame.
	float m_flChaseDistance = 96.0f;
	float m_flCurrentChaseDistance = 96.0f;
	// Chase pitch, and yaw from the target's eye yaw, in degrees.
	float m_flTheta = 0.0f;
	float m_flPhi = 0.0f;
	// The share, in percent, of the turn toward the wanted chase angles made
	// each frame.
	float m_flInertia = 100.0f;
};

C_QDTVCamera &GetQDTVCamera();
