// CClientThinkList: schedules the client-side thinks of client entities. An
// entity asks to think at a client time; once a frame, at render start, every
// due thinker runs (move parents before their children), and a thinker that
// does not ask again stays in the list, inactive, until it does or is removed.
// It is one of the client's game systems.
#pragma once

#include "game_shared/gamesystem.h"
#include "interfaces/basehandle.h"
#include "interfaces/iclientthinkable.h"
#include "ostrum1/containers/utllinkedlist.h"

#include <cfloat>
#include <vector>

// Think times with a meaning of their own (the first two compared bit for bit).
// Think every frame, without asking again.
constexpr float CLIENT_THINK_EVERY_FRAME = -1293.0f;
// Never due: set before a one-shot think, so the entry idles until it is rescheduled.
constexpr float CLIENT_THINK_STOPPED = FLT_MAX;
// As the time given to SetNextClientThink: take the thinker off the list.
constexpr float CLIENT_THINK_REMOVE = -1.0f;

class CClientThinkList : public CBaseGameSystem
{
public:
	CClientThinkList();
	~CClientThinkList() override;
	CClientThinkList(const CClientThinkList &) = delete;
	CClientThinkList &operator=(const CClientThinkList &) = delete;

	bool Init() override;
	void LevelInitPreEntity() override;

	// Schedules the entity's thinkable to think at the time (CLIENT_THINK_EVERY_FRAME:
	// every frame; CLIENT_THINK_REMOVE: remove it). Changes made by a think
	// take effect after the frame's pass.
	void SetNextClientThink(CEntityHandleBase hEnt, float nextTime);
	void SetNextClientThinkByThinkHandle(ClientThinkHandle_t hThink, float nextTime);
	void RemoveThinkable(CEntityHandleBase hEnt);
	void RemoveThinkableByThinkHandle(ClientThinkHandle_t hThink);

	// The frame's pass at the engine's current client time.
	void PerformThinkFunctions();

private:
	struct ThinkEntry_t
	{
		CEntityHandleBase m_hEnt;
		float m_flNextClientThink = 0.0f;
		float m_flLastClientThink = 0.0f;
		int m_nLastThinkPass = -1;
	};

	// A change asked for during the pass, applied after it.
	struct PendingThinkChanges_t
	{
		CEntityHandleBase m_hEnt;
		ClientThinkHandle_t m_hThink;
		float m_flNextTime;
	};

	static bool IsDue(const ThinkEntry_t &entry, float time);
	// Whether the think handle names an entry in use.
	bool IsLiveEntry(ClientThinkHandle_t hThink) const;
	// Whether a change to the entry is made now: false for no entry in use, and
	// during the pass, when the change is kept for its end.
	bool ChangeEntryNow(ClientThinkHandle_t hThink, float nextTime);
	// The entry of the entity's move parent; 0xFFFF when it has none.
	ClientThinkHandle_t MoveParentEntry(const ThinkEntry_t &entry) const;
	// Puts the due ancestors of a due entry on the run list ahead of it, the
	// farthest first; an ancestor that is not due is passed over, but its own
	// due ancestors are still placed.
	void AddAncestorsToFrameThinkList(const ThinkEntry_t &entry, float time);
	void AddToFrameThinkList(ClientThinkHandle_t hThink);
	void RunThink(ClientThinkHandle_t hThink, float time);
	void ApplyDeferredChanges();

	CUtlLinkedList<ThinkEntry_t> m_ThinkEntries;
	std::vector<PendingThinkChanges_t> m_ChangeList;
	int m_nThinkPass = 0;
	bool m_bInThinkLoop = false;
	// The frame's run list; kept between frames so a pass allocates nothing once
	// it has grown to the list's size.
	std::vector<ClientThinkHandle_t> m_FrameThinkList;
	std::vector<ClientThinkHandle_t> m_AncestorChain;
};

// The client library's one think list; the client's start-up adds it to the
// game systems.
CClientThinkList &ClientThinkList();
