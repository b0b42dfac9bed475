// A player animation state that records the events and updates it gets, put
// in place of a client player's own.
#pragma once

#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "game_shared/animstate/vantiraplayeranimstate.h"

#include <utility>
#include <vector>

namespace playeranimtest
{
class CRecordingAnimState final : public IVantiraPlayerAnimState
{
public:
	void Release() override { delete this; }
	void Update(float eyeYaw, float eyePitch) override { m_Updates.emplace_back(eyeYaw, eyePitch); }
	void ClearAnimationState() override {}
	const QAngle &GetRenderAngles() override { return m_angRender; }
	void HandleAnimEvent(int event) override { m_Events.push_back(event); }

	std::vector<int> m_Events;
	std::vector<std::pair<float, float>> m_Updates;
	QAngle m_angRender{0.0f, 0.0f, 0.0f};
};

// Replaces the player's state by a recording one, which the player then owns.
inline CRecordingAnimState *InstallRecordingState(C_BasePlayer *pPlayer)
{
	if (pPlayer->m_pAnimState)
		pPlayer->m_pAnimState->Release();
	auto *pState = new CRecordingAnimState;
	pPlayer->m_pAnimState = pState;
	return pState;
}
} // namespace playeranimtest
