// CMoveHelperClient: the client's move helper, used while the local player's
// commands are predicted. It keeps the entities the player's hull touched, but
// nothing is dispatched, damaged or animated on the client; sounds go to the
// local player alone, under the prediction rules, so a re-run command is silent.
#pragma once

#include "game_shared/movement/imovehelper.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <vector>

// One entity the player's hull hit during a move: the velocity at the impact
// and the trace that hit it.
struct ClientTouchRecord
{
	Vector m_vecVelocity;
	traceresult_t m_Trace;
};

class CMoveHelperClient final : public IMoveHelper
{
public:
	// Names itself the library's move helper.
	CMoveHelperClient();
	~CMoveHelperClient() override;
	CMoveHelperClient(const CMoveHelperClient &) = delete;
	CMoveHelperClient &operator=(const CMoveHelperClient &) = delete;

	// Always the empty text.
	const char *GetEntityName(const CEntityHandleBase &handle) override;
	void ClearTouches() override;
	// False when the trace's entity is already in the list.
	bool AddTouch(const traceresult_t &trace, const Vector &velocity) override;
	// Touches are not dispatched on the client.
	void DispatchTouches() override {}
	__attribute__((format(printf, 3, 4))) void PrintNotifyLine(int line, const char *pszFormat, ...) override;
	void PlaySoundScript(const Vector &origin, const char *pszSoundName) override;
	void PlaySoundSample(const Vector &origin, int channel, const char *pszSample, float volume, int soundLevel,
						 int flags, int pitch) override;
	void PlayEvent(int, int, unsigned short, float, const Vector &, const QAngle &, float, float, int, int, int,
				   int) override
	{
	}
	// The player survives: the client applies no damage.
	bool ApplyFallDamage() override { return true; }
	void SetPlayerAnimation(int) override {}
	IQPhysicsSurfaceProps *GetSurfaceProperties() override;
	// The world's handle (the entity of index 0), or the invalid handle while
	// index 0 is empty.
	bool IsWorldHandle(const CEntityHandleBase &handle) override;

	const std::vector<ClientTouchRecord> &Touches() const { return m_Touches; }

private:
	std::vector<ClientTouchRecord> m_Touches;
};

// The client library's one move helper.
CMoveHelperClient &MoveHelperClient();
