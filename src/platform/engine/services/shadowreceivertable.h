// CShadowReceiverTable: which shadows lie on which receivers (brush models,
// model instances, static props), keyed by whatever names the receiver. A
// shadow lies on a receiver at most once; a destroyed shadow leaves every
// receiver.
#pragma once

#include "interfaces/iqengineshadowmgr.h"

#include <algorithm>
#include <map>
#include <vector>

template <typename Key_t> class CShadowReceiverTable
{
public:
	void Add(Key_t receiver, ShadowHandle_t handle)
	{
		std::vector<ShadowHandle_t> &shadows = m_Receivers[receiver];
		if (std::find(shadows.begin(), shadows.end(), handle) == shadows.end())
			shadows.push_back(handle);
	}
	void RemoveAll(Key_t receiver) { m_Receivers.erase(receiver); }
	void RemoveShadowEverywhere(ShadowHandle_t handle)
	{
		for (auto it = m_Receivers.begin(); it != m_Receivers.end();)
		{
			std::vector<ShadowHandle_t> &shadows = it->second;
			shadows.erase(std::remove(shadows.begin(), shadows.end(), handle), shadows.end());
			it = shadows.empty() ? m_Receivers.erase(it) : std::next(it);
		}
	}
	// The shadows on the receiver, in the order they were put there.
	std::vector<ShadowHandle_t> ShadowsOn(Key_t receiver) const
	{
		const auto found = m_Receivers.find(receiver);
		return found != m_Receivers.end() ? found->second : std::vector<ShadowHandle_t>();
	}
	void Clear() { m_Receivers.clear(); }

private:
	std::map<Key_t, std::vector<ShadowHandle_t>> m_Receivers;
};
