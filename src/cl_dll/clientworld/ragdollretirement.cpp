#include "cl_dll/clientworld/ragdollretirement.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iqdebugoverlay.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>

ConVar g_ragdoll_maxcount("g_ragdoll_maxcount", "8", FCVAR_SHARED_VALUE);
ConVar g_debug_ragdoll_removal("g_debug_ragdoll_removal", "0", FCVAR_CHEAT | FCVAR_SHARED_VALUE);

namespace
{
// The debug box and line over a corpse the retirement takes: the line's height
// and how long both stay.
constexpr float RAGDOLL_RETIRE_LINE_HEIGHT = 64.0f;
constexpr float RAGDOLL_RETIRE_MARK_SECONDS = 5.0f;
constexpr int RAGDOLL_RETIRE_BOX_ALPHA = 16;

std::vector<RagdollRecord_t> g_RagdollRetirement;
std::vector<CBaseEntityHandle> g_FadingCorpses;
int g_nMaxFadingCorpses = RAGDOLL_LIMIT_FROM_CONSOLE;

RagdollSight_t RagdollAlwaysInView(C_BaseEntity *)
{
	return RAGDOLL_IN_VIEW;
}

RagdollSightTest_t g_pfnRagdollSight = RagdollAlwaysInView;

int CurrentRagdollTick()
{
	return g_pFrameState ? g_pFrameState->m_nTickCount : 0;
}

void ForgetEarlierTicks()
{
	const int tick = CurrentRagdollTick();
	std::erase_if(g_RagdollRetirement, [tick](const RagdollRecord_t &record) { return record.m_nTick != tick; });
}

void MarkRetiredCorpse(C_BaseEntity *pCorpse, RagdollSight_t sight)
{
	if (g_debug_ragdoll_removal.GetInt() == 0 || !g_pDebugOverlay)
		return;
	const int blue = sight == RAGDOLL_OUTSIDE_VIEW ? 255 : 0;
	const int green = 255 - blue;
	const Vector origin = pCorpse->GetAbsOrigin();
	g_pDebugOverlay->AddBoxOverlay(origin, pCorpse->WorldAlignMins(), pCorpse->WorldAlignMaxs(), QAngle(0, 0, 0), 0,
								   green, blue, RAGDOLL_RETIRE_BOX_ALPHA, RAGDOLL_RETIRE_MARK_SECONDS);
	g_pDebugOverlay->AddLineOverlay(origin, origin + Vector(0, 0, RAGDOLL_RETIRE_LINE_HEIGHT), 0, green, blue, true,
									RAGDOLL_RETIRE_MARK_SECONDS);
}

// Hands the corpse to its own removal (a client ragdoll fades out) and drops its entry.
void RetireCorpseAt(size_t index)
{
	C_BaseEntity *pCorpse = g_FadingCorpses[index].Get();
	g_FadingCorpses.erase(g_FadingCorpses.begin() + static_cast<std::ptrdiff_t>(index));
	if (pCorpse)
		pCorpse->SUB_Remove();
}

// Runs the retirement once a frame and gives each level the console's limit.
class CRagdollRetirementSystem final : public CAutoGameSystem
{
public:
	void LevelInitPreEntity() override { g_nMaxFadingCorpses = RAGDOLL_LIMIT_FROM_CONSOLE; }
	void Update(float) override { RetireFadingCorpses(); }
};

CRagdollRetirementSystem g_RagdollRetirementSystem;
} // namespace

void AddToRagdollRetirementList(C_BaseEntity *pRagdoll)
{
	ForgetEarlierTicks();
	if (pRagdoll)
		g_RagdollRetirement.push_back({CBaseEntityHandle(pRagdoll), CurrentRagdollTick()});
}

bool IsRagdollNewThisTick(C_BaseEntity *pRagdoll)
{
	ForgetEarlierTicks();
	return pRagdoll && std::any_of(g_RagdollRetirement.rbegin(), g_RagdollRetirement.rend(),
								   [pRagdoll](const RagdollRecord_t &record) { return record.m_hRagdoll.Get() == pRagdoll; });
}

void MoveToFadingCorpseList(C_BaseEntity *pCorpse)
{
	if (!pCorpse)
		return;
	const CBaseEntityHandle handle(pCorpse);
	std::erase(g_FadingCorpses, handle);
	g_FadingCorpses.push_back(handle);
}

const std::vector<RagdollRecord_t> &RagdollRetirementList()
{
	return g_RagdollRetirement;
}

const std::vector<CBaseEntityHandle> &FadingCorpseList()
{
	return g_FadingCorpses;
}

void SetRagdollSightTest(RagdollSightTest_t pfnTest)
{
	g_pfnRagdollSight = pfnTest ? pfnTest : RagdollAlwaysInView;
}

void SetMaxFadingCorpses(int maxCount)
{
	g_nMaxFadingCorpses = maxCount;
}

int EffectiveMaxFadingCorpses()
{
	return g_nMaxFadingCorpses == RAGDOLL_LIMIT_FROM_CONSOLE ? g_ragdoll_maxcount.GetInt() : g_nMaxFadingCorpses;
}

void RetireFadingCorpses()
{
	PROFILE_SCOPE_IN_GROUP("CRagdollLRURetirement::Update", PROFILE_GROUP_UNACCOUNTED);
	std::erase_if(g_FadingCorpses, [](const CBaseEntityHandle &handle) { return handle.Get() == nullptr; });
	const size_t limit = static_cast<size_t>(std::max(0, EffectiveMaxFadingCorpses()));
	if (g_FadingCorpses.size() <= limit)
		return;
	for (size_t i = 0; i < g_FadingCorpses.size(); ++i)
	{
		C_BaseEntity *pCorpse = g_FadingCorpses[i].Get();
		const RagdollSight_t sight = g_pfnRagdollSight(pCorpse);
		if (sight != RAGDOLL_IN_VIEW)
		{
			MarkRetiredCorpse(pCorpse, sight);
			RetireCorpseAt(i);
			return;
		}
	}
	while (g_FadingCorpses.size() > limit)
		RetireCorpseAt(0);
}

void ClearRagdollLists()
{
	g_RagdollRetirement.clear();
	g_FadingCorpses.clear();
}
