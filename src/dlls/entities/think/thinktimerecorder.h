// CThinkTimeRecorder: while "sv_thinktimecheck" is on, gathers per tick which
// entities thought at the same think time and prints the tick's report when the
// first think of the next tick is recorded.
#pragma once

#include "game_shared/entitylist/ehandle.h"

#include <map>
#include <vector>

class CBaseEntity;

class CThinkTimeRecorder
{
public:
	void RecordThink(int tick, CBaseEntity *pEntity, float thinkTime, int nextTick)
	{
		// Within one tick an inactive recorder has nothing to do.
		if (tick == m_nLastTick && !m_bActive)
			return;
		RecordThinkSlow(tick, pEntity, thinkTime, nextTick);
	}
	void Report();

private:
	void RecordThinkSlow(int tick, CBaseEntity *pEntity, float thinkTime, int nextTick);

	struct thinkrecord_t
	{
		float m_flThinkTime = 0.0f;
		int m_nTick = 0;
		std::vector<EHANDLE> m_Entities;
	};

	int m_nLastTick = -1;
	bool m_bActive = false;
	std::map<float, thinkrecord_t> m_Records;
};

// The server's recorder, a plain object so that every think reaches it without a call.
extern CThinkTimeRecorder g_ThinkTimeRecorder;

inline CThinkTimeRecorder &ThinkTimeRecorder()
{
	return g_ThinkTimeRecorder;
}
