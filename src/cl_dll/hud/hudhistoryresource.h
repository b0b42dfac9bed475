// CHudHistoryResource: the HUD's list of recent pick-ups ("CHudHistoryResource"),
// found by name. This first form keeps each pick-up it is told of, newest last;
// every rise of an ammunition count adds one, so past the cap the older half goes.
#pragma once

#include "cl_dll/hud/hudelement.h"
#include "game_shared/keptrecords.h"

#include <vector>

// Kinds of pick-up.
constexpr int HISTORY_PICKUP_AMMO = 1;

class CHudHistoryResource : public CHudElement
{
public:
	struct Pickup_t
	{
		int m_nKind;
		int m_nId;
		int m_nCount;
	};

	CHudHistoryResource() : CHudElement("CHudHistoryResource") {}

	void AddPickup(int kind, int id, int count) { KeepRecord(m_Pickups, Pickup_t{kind, id, count}); }
	const std::vector<Pickup_t> &Pickups() const { return m_Pickups; }
	void Reset() override { m_Pickups.clear(); }

private:
	std::vector<Pickup_t> m_Pickups;
};
