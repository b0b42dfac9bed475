/*
 * Turns weighted arcs of yaw into one steering direction. SolveArcs copies the caller's arcs and
 * the standing ones, maps each weight by its kind, and adds it to the ring bins the arc covers.
 * Positive arcs fade slightly away from their centre, while negative ones push down evenly. The
 * bin with the highest positive sum wins, and the strongest single arc in it refines the yaw.
 * DrawArcs shows the same mapped weights as coloured lines.
 */
#include "dlls/ai/navigation/ai_arcdirectionsolver.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/directions.h"

#include <cmath>

namespace
{
struct KindWeightRange
{
	float m_flLow;
	float m_flHigh;
};

// By suggestion kind: the range a weight of 0..1 maps into.
constexpr KindWeightRange g_KindWeightRanges[] = {
	{0.2f, 1.0f},	// desired
	{0.0f, -0.25f}, // illegal
	{0.0f, -0.25f}, // blocked by an entity
	{0.0f, -0.25f}, // blocked by an NPC
	{0.0f, -0.25f}, // blocked by the world
	{-1.0f, -1.0f}, // closed
	{-0.6f, -0.6f}, // discouraged
	{0.0f, 0.0f},	// none
};

// The falloff of a weight away from the arc's centre, per bin.
constexpr float kFalloffPerBin = 1.0f / 1200.0f;
// The slower side of a desired arc falls off at this share of the rate.
constexpr float kSlowFalloffShare = 0.9f;

int BinOf(float angle)
{
	// The second modulo brings negative bins back onto the ring: bin -1 becomes 119.
	const int bin = static_cast<int>(std::floor(angle * ArcDirectionSolver::NUM_BINS / 360.0f));
	return ((bin % ArcDirectionSolver::NUM_BINS) + ArcDirectionSolver::NUM_BINS) % ArcDirectionSolver::NUM_BINS;
}
} // namespace

float AI_WrapArcAngle(float a)
{
	// NaN and infinity become 0, as fmod could not bring them into the range.
	if (!std::isfinite(a))
		return 0.0f;
	if (a < 0.0f || a >= 360.0f)
	{
		// Angles in range are the common case; anything further out is reduced
		// whole so that a bad value cannot leave the ring.
		a = std::fmod(a, 360.0f);
		if (a < 0.0f)
			a += 360.0f;
		// A tiny negative angle plus 360 can round to exactly 360, which lies outside the range.
		if (a >= 360.0f)
			a -= 360.0f;
	}
	return a;
}

float AI_MapSuggestionWeight(int kind, float weight)
{
	// Written as a negated comparison so that a NaN weight also gives 0.
	if (kind < AIMST_DESIRED || kind > AIMST_NONE || !(weight >= 0.01f))
		return 0.0f;
	const KindWeightRange &range = g_KindWeightRanges[kind];
	// A desired weight of 0.5 becomes 0.2 + 0.8 x 0.5 = 0.6, and a blocked one of 0.5 becomes
	// -0.125.
	return range.m_flLow + (range.m_flHigh - range.m_flLow) * weight;
}

AI_MoveSuggestion::AI_MoveSuggestion(int kind, float weight, float yaw, float span, CBaseEntity *pEntity, int flags)
	: m_nKind(kind), m_flWeight(weight), m_hEntity(pEntity), m_nFlags(flags)
{
	SetArc(yaw, span);
}

void AI_MoveSuggestion::SetArc(float yaw, float span)
{
	m_flYaw = AI_WrapArcAngle(yaw);
	m_flSpan = AI_WrapArcAngle(span);
}

bool ArcDirectionSolver::SolveArcs(const AI_MoveSuggestion *pSuggestions, int count, float *pYaw) const
{
	// A bad count or a null array drops the caller's arcs, but the standing ones are still solved.
	if (count < 0 || (count > 0 && !pSuggestions))
		count = 0;
	if (count == 0 && m_Standing.empty())
		return false;
	// A lone desired arc has nothing to compete with, so its yaw is answered directly and its
	// weight is not looked at.
	if (count == 1 && m_Standing.empty() && pSuggestions[0].m_nKind == AIMST_DESIRED)
	{
		*pYaw = AI_WrapArcAngle(pSuggestions[0].m_flYaw);
		return true;
	}

	// Work on copies: the loop overwrites the weights with mapped ones, and standing arcs changed
	// in place would be mapped again on the next solve.
	std::vector<AI_MoveSuggestion> working(pSuggestions, pSuggestions + count);
	working.insert(working.end(), m_Standing.begin(), m_Standing.end());

	float sums[NUM_BINS] = {};
	float best[NUM_BINS] = {};
	const AI_MoveSuggestion *pBest[NUM_BINS] = {};
	for (AI_MoveSuggestion &suggestion : working)
	{
		suggestion.m_flWeight = AI_MapSuggestionWeight(suggestion.m_nKind, suggestion.m_flWeight);
		suggestion.SetArc(suggestion.m_flYaw, suggestion.m_flSpan);
		const float span = suggestion.m_flSpan;
		const int n = static_cast<int>(std::floor(span * NUM_BINS / 360.0f));
		// The arc covers n + 1 bins and h is the offset of its centre. For yaw 90 and span 30, n
		// is 10, h is 5 and the first bin is 25, so bins 25 to 35 are filled around bin 30, which
		// starts at 90 degrees.
		const int h = static_cast<int>(std::floor(span * 0.5f * NUM_BINS / 360.0f + 0.5f));
		const int first = BinOf(AI_WrapArcAngle(suggestion.m_flYaw - span * 0.5f));
		for (int i = 0; i <= n; ++i)
		{
			const int bin = (first + i) % NUM_BINS;
			float v = suggestion.m_flWeight;
			if (v > 0.0f)
			{
				// Five bins from the centre cost 5/1200, about 0.4 percent. That is enough to
				// prefer the middle of an arc among otherwise equal bins, yet too little to
				// outweigh a real difference in weight.
				float falloff = static_cast<float>(std::abs(h - i)) * kFalloffPerBin;
				if ((i > h && (suggestion.m_nFlags & AIMSF_SLOW_FALLOFF_CCW)) ||
					(i < h && (suggestion.m_nFlags & AIMSF_SLOW_FALLOFF_CW)))
					falloff *= kSlowFalloffShare;
				v *= 1.0f - falloff;
			}
			sums[bin] += v;
			// Records the strongest single contribution, not the sum. On a tie the earlier arc
			// stays, so the caller's arcs come before standing ones.
			if (!pBest[bin] || v > best[bin])
			{
				best[bin] = v;
				pBest[bin] = &suggestion;
			}
		}
	}

	int winner = -1;
	for (int bin = 0; bin < NUM_BINS; ++bin)
	{
		// A desired 0.6 under a closed -1 sums to -0.4 and cannot win. Among equal sums the lowest
		// bin stays.
		if (sums[bin] > 0.0f && (winner < 0 || sums[bin] > sums[winner]))
			winner = bin;
	}
	if (winner < 0)
		return false;

	const float binStart = static_cast<float>(winner) * BIN_DEGREES;
	// The exact yaw is kept if it falls in the winning bin, otherwise the bin's lower edge is
	// used. For bin 30, a yaw of 91.5 is answered as it is, while a yaw of 120 gives 90.
	const float yaw = pBest[winner]->m_flYaw;
	*pYaw = (yaw > binStart && yaw <= binStart + BIN_DEGREES) ? yaw : binStart;
	return true;
}

void ArcDirectionSolver::RemoveStandingSuggestions(CBaseEntity *pEntity)
{
	// Handles are compared after resolving, so a null entity removes the arcs that have no entity
	// or whose entity is gone.
	std::erase_if(m_Standing, [pEntity](const AI_MoveSuggestion &s) { return s.m_hEntity.Get() == pEntity; });
}

bool ArcDirectionSolver::HasStandingSuggestionFor(CBaseEntity *pEntity) const
{
	for (const AI_MoveSuggestion &suggestion : m_Standing)
	{
		if (suggestion.m_hEntity.Get() == pEntity)
			return true;
	}
	return false;
}

void ArcDirectionSolver::DrawArcs(CAI_BaseNPC *pNPC, const AI_MoveSuggestion *pSuggestions, int count,
								  float desiredYaw, float chosenYaw) const
{
	if (!pNPC || !(pNPC->m_debugOverlays & OVERLAY_NPC_STEERING_BIT))
		return;
	constexpr float kDrawTime = 0.1f;
	constexpr float kArcRadius = 32.0f;
	constexpr float kDirectionLength = 20.0f;
	const Vector center = pNPC->WorldSpaceCenter();
	auto drawArc = [&](const AI_MoveSuggestion &suggestion) {
		// Red marks a negative mapped weight, green a positive one and blue zero. Each arc is
		// drawn as two edges and the chord between them.
		const float weight = AI_MapSuggestionWeight(suggestion.m_nKind, suggestion.m_flWeight);
		const int r = weight < 0.0f ? 255 : 0;
		const int g = weight > 0.0f ? 255 : 0;
		const int b = weight == 0.0f ? 255 : 0;
		const float half = suggestion.m_flSpan * 0.5f;
		const Vector low = center + UTIL_YawToDirection(suggestion.m_flYaw - half) * kArcRadius;
		const Vector high = center + UTIL_YawToDirection(suggestion.m_flYaw + half) * kArcRadius;
		DebugDrawLine(center, low, r, g, b, false, kDrawTime);
		DebugDrawLine(center, high, r, g, b, false, kDrawTime);
		DebugDrawLine(low, high, r, g, b, false, kDrawTime);
	};
	for (int i = 0; i < count; ++i)
		drawArc(pSuggestions[i]);
	for (const AI_MoveSuggestion &suggestion : m_Standing)
		drawArc(suggestion);
	DebugDrawLine(center, center + UTIL_YawToDirection(desiredYaw) * kDirectionLength, 255, 255, 0, false, kDrawTime);
	DebugDrawLine(center, center + UTIL_YawToDirection(chosenYaw) * kDirectionLength, 0, 255, 255, false, kDrawTime);
}
