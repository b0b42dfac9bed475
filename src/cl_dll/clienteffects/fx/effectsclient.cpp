/*
 * Plays one-shot effects on the client. A call that makes an effect first asks IsDropped, which
 * refuses it while the system is suppressed or when the recipient filter for the spot comes out
 * empty, and then hands its values to the matching FX_ functions. One static object serves both
 * EffectsClient and the published interface, so suppression set through one route holds for the
 * other.
 */
#include "cl_dll/clienteffects/fx/effectsclient.h"

#include "cl_dll/clienteffects/fx/fxdust.h"
#include "cl_dll/clienteffects/fx/fxmuzzleflash.h"
#include "cl_dll/clienteffects/fx/fxsmoke.h"
#include "cl_dll/clienteffects/fx/fxsparks.h"
#include "cl_dll/clienteffects/fx/fxtracers.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "interfaces/globalvars.h"
#include "interfaces/iuniformrandomstream.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

namespace
{
// Built at load, so that it is on the prediction systems' list from the start.
CEffectsClient s_EffectsClient;

constexpr int SMOKE_GREY_MIN = 20;
constexpr int SMOKE_GREY_MAX = 35;
constexpr float SMOKE_SIZE_PER_SCALE = 0.1f;
constexpr int SMOKE_PUFFS = 4;
constexpr int SMOKE_ALPHA = 255;

// These numbers are what callers pass as the type, so they must not be renumbered; 3 has no case
// and ends in the default message.
enum MuzzleFlashType_t
{
	MUZZLEFLASH_BLUE_SPARKS = 1,
	MUZZLEFLASH_GUNSHIP = 2,
	MUZZLEFLASH_GUN = 4,
};

int SmokeGrey()
{
	// Without the engine's random stream the smoke still plays, at the darkest grey.
	return g_pEngineRandom ? g_pEngineRandom->RandomInt(SMOKE_GREY_MIN, SMOKE_GREY_MAX) : SMOKE_GREY_MIN;
}
} // namespace

PUBLISH_INTERFACE_OBJECT(CEffectsClient, IEffects, IEFFECTS_INTERFACE_VERSION, s_EffectsClient);

CEffectsClient &EffectsClient()
{
	return s_EffectsClient;
}

bool CEffectsClient::IsDropped(const Vector &position) const
{
	// The flags come first, so a repeated prediction run returns before any visibility lookup. The
	// PVS is coarse: a spot hidden behind a crate in a visible room still counts as seen.
	if (IsFilteringDisabled() || IsSuppressingEvents())
		return true;
	C_RecipientFilter filter;
	filter.AddRecipientsByPVS(position);
	return filter.GetRecipientCount() == 0;
}

void CEffectsClient::BeamPoints(const Vector &, const Vector &, int, int, unsigned char, unsigned char, float,
								unsigned char, unsigned char, unsigned char, unsigned char, unsigned char,
								unsigned char, unsigned char, unsigned char, unsigned char)
{
}

void CEffectsClient::Smoke(const Vector &origin, int, float scale, float)
{
	if (IsDropped(origin))
		return;
	const unsigned char grey = static_cast<unsigned char>(SmokeGrey());
	const unsigned char color[3] = {grey, grey, grey};
	// Pointing up.
	const QAngle up(-90.0f, 0.0f, 0.0f);
	// A scale of 10 reaches the puffs as 1.
	FX_SmokePuffs(origin, up, scale * SMOKE_SIZE_PER_SCALE, SMOKE_PUFFS, color, SMOKE_ALPHA);
}

void CEffectsClient::Sparks(const Vector &position, int magnitude, int trailLength, const Vector *pDirection)
{
	if (!IsDropped(position))
		FX_ElectricSpark(position, magnitude, trailLength, pDirection);
}

void CEffectsClient::Dust(const Vector &position, const Vector &direction, float size, float speed)
{
	if (!IsDropped(position))
		FX_Dust(position, direction, size, speed);
}

void CEffectsClient::MuzzleFlash(const Vector &origin, const QAngle &angles, float scale, int type)
{
	if (IsDropped(origin))
		return;
	switch (type)
	{
	case MUZZLEFLASH_BLUE_SPARKS:
		FX_SparkMuzzleEffect(origin, angles);
		break;
	case MUZZLEFLASH_GUNSHIP:
		FX_GunshipMuzzleEffect(origin, angles, scale);
		break;
	case MUZZLEFLASH_GUN:
		FX_MuzzleEffect(origin, angles, scale, 0, nullptr);
		break;
	default:
		// Reached only after IsDropped has passed, so an unknown type at a spot out of sight
		// prints nothing.
		Msg("No case for Muzzleflash type: %d\n", type);
		break;
	}
}

void CEffectsClient::MetalSparks(const Vector &position, const Vector &direction)
{
	// FX_MetalSpark takes two directions and this interface supplies one, so it serves as both.
	if (!IsDropped(position))
		FX_MetalSpark(position, direction, direction, 1);
}

void CEffectsClient::EnergySplash(const Vector &position, const Vector &direction, bool bExplosive)
{
	if (!IsDropped(position))
		FX_EnergySplash(position, direction, bExplosive);
}

void CEffectsClient::ArmorRicochet(const Vector &position, const Vector &direction)
{
	if (IsDropped(position))
		return;
	// Calls the recipe directly, because going through MetalSparks would build the recipient
	// filter a second time.
	FX_MetalSpark(position, direction, direction, 1);
	FX_RicochetSound(position);
}

float CEffectsClient::GetCurrentTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}
