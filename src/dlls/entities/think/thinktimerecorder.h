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
	void RecordThink(int tick, CBaseEntity *pEntity, float thinkTime, int nextTick);
	void Report();

private:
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

CThinkTimeRecorder &ThinkTimeRecorder();
