// The interpolation context: nested scopes that allow or forbid extrapolation
// while interpolated variables are brought to a time, each restoring on close
// what it found; and the network time stamp, the engine's time of the packet the
// client applies, which every newly recorded value carries.
#pragma once

class CInterpolationContext
{
public:
	// Saves the flag and the time stamp and forbids extrapolation.
	CInterpolationContext();
	// Puts back what the scope found.
	~CInterpolationContext();
	CInterpolationContext(const CInterpolationContext &) = delete;
	CInterpolationContext &operator=(const CInterpolationContext &) = delete;

	static void EnableExtrapolation(bool bEnable) { s_bAllowExtrapolation = bEnable; }
	// False while no scope is open.
	static bool IsExtrapolationAllowed() { return s_bAllowExtrapolation; }
	static void SetLastTimeStamp(float timeStamp) { s_flLastTimeStamp = timeStamp; }
	static float GetLastTimeStamp() { return s_flLastTimeStamp; }

private:
	static inline bool s_bAllowExtrapolation = false;
	static inline float s_flLastTimeStamp = 0.0f;

	bool m_bOldAllowExtrapolation;
	float m_flOldLastTimeStamp;
};

// The engine's time stamp of the last received packet, stored by the client
// interface at the start of each network update.
extern float g_flLastPacketTimestamp;

// The client's current time (the engine's global-variables block); 0 before the
// client has started.
float GetInterpolationClientTime();
