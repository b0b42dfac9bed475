/*
 * Builds lightning out of beam requests and adds the flashes that go with it. A burst picks a
 * direction for each beam, traces it against the world, marks a visible hit with a splash and a
 * glow, and then hands the beam to the view's beam manager. The hit-box effect checks that the
 * entity has usable hit boxes, then draws random arcs between them, each with a short dynamic
 * light. All beams start from one shared request, which the callers complete with their ends,
 * colour and noise before submitting it.
 */
#include "cl_dll/clienteffects/fx/fxtesla.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clienteffects/fx/effectsclient.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/iviewrenderbeams.h"
#include "cl_dll/view/viewstate.h"
#include "game_shared/effectdata.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqdebugoverlay.h"
#include "interfaces/iqengineeffects.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "qstdlib/random.h"

#include <algorithm>

namespace
{
constexpr const char *TESLA_BEAM_MODEL = "sprites/physbeam.qmt";
constexpr const char *TESLA_ARC_MODEL = "sprites/lgtning.qmt";
constexpr const char *TESLA_GLOW_MATERIAL = "effects/tesla_glow_noz";
// What a burst's probes and a hit-box arc's outward probe stop on.
constexpr unsigned int TESLA_PROBE_MASK = 0x46004003;
constexpr unsigned int TESLA_ARC_MASK = 0x400B;
// What blocks the line from a point to the main view.
constexpr unsigned int TESLA_SIGHT_MASK = 0x4081;
constexpr int TESLA_PROBE_ATTEMPTS = 4;
// Hit-box arcs light their entity under a key of their own.
constexpr int TESLA_LIGHT_KEY_BASE = 0x10000000;


// An angle brought into 0..360 the way the 16-bit angle form wraps it.
float WrapAngle16(float degrees)
{
	// The factor is 65536 / 360, and the mask keeps the low 16 bits, so whole turns drop out and
	// negative angles come round. For example 450 degrees becomes 81920, masked to 16384, which is
	// 90; -90 becomes 49152, which is 270.
	const int units = static_cast<int>(degrees * 182.04445f) & 0xFFFF;
	return static_cast<float>(units) * 0.0054931640625f;
}

// The direction of probe i: aimed ones around the circle at the burst's pitch
// and roll with a random height, the others anywhere.
Vector ProbeDirection(const CTeslaInfo &info, int i, int aimed, float startYaw)
{
	Vector direction;
	if (i < aimed)
	{
		// The step divides the circle by the count of all beams, not of the aimed ones: with 6
		// beams, probes 0 and 1 stand 60 degrees apart.
		const float yaw = WrapAngle16(static_cast<float>(i) * (360.0f / static_cast<float>(info.m_nBeams)) + startYaw);
		AnglesToForward(QAngle(info.m_vAngles.x, yaw, info.m_vAngles.z), direction);
		// Replaces the height that the pitch gave. The yaw of a given probe is the same on each
		// attempt, so retries of an aimed beam differ only in this value. The vector is no longer
		// of unit length afterwards, hence the normalize below.
		direction.z = RandomFloat(-1.0f, 1.0f);
	}
	else
	{
		direction = Rand15UniformVector(-1.0f, 1.0f);
	}
	VectorNormalize(direction);
	return direction;
}

void TraceProbe(const CTeslaInfo &info, C_BaseEntity *pEntity, const Vector &direction, traceresult_t &trace)
{
	const Vector end = info.m_vPos + direction * info.m_flRadius;
	// Without this filter a burst starting inside its own entity could stop on it at once.
	CClientTraceFilterSimple filter(pEntity, 0);
	ClientTraceLine(info.m_vPos, end, TESLA_PROBE_MASK, &filter, trace);
	if (VisualizeTraces() && g_pDebugOverlay)
		g_pDebugOverlay->AddLineOverlay(trace.m_vecStartPos, trace.m_vecEndPos, 255, 0, 0, true, -1.0f);
}

// The look every lightning record shares: by model name, no halo, renderable.
BeamRequest_t LightningRequest(const char *pszModelName, float life, float width, int segments, int flags)
{
	BeamRequest_t request;
	request.m_nType = BEAMKIND_TESLA;
	request.m_nModelIndex = -1;
	request.m_pszModelName = pszModelName;
	request.m_nHaloIndex = -1;
	request.m_pszHaloName = nullptr;
	request.m_flLife = life;
	request.m_flWidth = width;
	request.m_bRenderable = true;
	request.m_nSegments = segments;
	request.m_nFlags = flags;
	return request;
}

void SetRequestColor(BeamRequest_t &request, const Vector &color)
{
	// Callers give colours as 0..1, while the request holds 0..255.
	request.m_flRed = color.x * 255.0f;
	request.m_flGreen = color.y * 255.0f;
	request.m_flBlue = color.z * 255.0f;
}

// The crackling look of the arcs between hit boxes.
BeamRequest_t HitboxArcRequest(C_BaseEntity *pEntity, int startHitbox, float life, float width, const Vector &color,
							   int flags)
{
	// Leaves the far end open: the caller must set either an end entity with its hit box or an end
	// point before submitting the request.
	BeamRequest_t request = LightningRequest(TESLA_ARC_MODEL, life, width, 32, flags);
	request.m_pStartEntity = pEntity;
	request.m_nStartAttachment = startHitbox;
	request.m_flHaloScale = 8.0f;
	request.m_flEndWidth = 0.0f;
	request.m_flFadeLength = 0.0f;
	request.m_flAmplitude = static_cast<float>(EngineRandomInt(16, 32));
	request.m_flBrightness = 255.0f;
	request.m_flSpeed = 32.0f;
	request.m_nStartFrame = 0;
	request.m_flFrameRate = 30.0f;
	SetRequestColor(request, color);
	return request;
}

float ClientNow()
{
	// Falls back to 0 when there is no frame state, so callers need no check of their own.
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

void LightHitboxZap(C_BaseEntity *pEntity, const Vector &center)
{
	if (!g_pEngineEffects)
		return;
	const Vector offset(EngineRandomFloat(-32.0f, 32.0f), EngineRandomFloat(-32.0f, 32.0f),
						EngineRandomFloat(-32.0f, 32.0f));
	const auto radius = static_cast<float>(EngineRandomInt(32, 128));
	// The key is built from the entity index, so it differs from one entity to the next, and the
	// base keeps it apart from keys that are plain entity indices.
	DynamicLight_t *pLight =
		g_pEngineEffects->AllocDynamicLight(pEntity->entindex() + TESLA_LIGHT_KEY_BASE, center + offset, radius, 0.1f);
	if (!pLight)
		return;
	pLight->m_vecOrigin = center + offset;
	pLight->m_nRed = 235;
	pLight->m_nGreen = 235;
	pLight->m_nBlue = 255;
	pLight->m_nExponent = 4;
	pLight->m_flRadius = radius;
	// Ten times the radius matches the life of 0.1 seconds: a radius of 64 gives 640, and 640 *
	// 0.1 is 64 again, so the light has shrunk away by the time it dies.
	pLight->m_flDecay = radius * 10.0f;
	pLight->m_flDieTime = ClientNow() + 0.1f;
}

void TeslaZapCallback(const CEffectData &data)
{
	C_BaseEntity *pEntity = ClientEntityList().GetBaseEntity(data.m_nEntIndex);
	if (!pEntity)
		return;
	// The record's scale is used as the beam width here, and its origin is the far end of the
	// beam; the near end follows the entity's attachment.
	BeamRequest_t request = LightningRequest(TESLA_BEAM_MODEL, 0.3f, data.m_flScale, 20, 0);
	request.m_pStartEntity = pEntity;
	request.m_nStartAttachment = data.m_nAttachmentIndex;
	request.m_vecEnd = data.m_vOrigin;
	request.m_flEndWidth = 1.0f;
	request.m_flFadeLength = 0.3f;
	request.m_flAmplitude = 16.0f;
	request.m_flBrightness = 200.0f;
	request.m_flFrameRate = 1.0f;
	SetRequestColor(request, Vector(1.0f, 1.0f, 1.0f));
	GetViewRenderBeams()->CreateEntityPointBeam(request);
}

// The number of hit boxes the entity's active set has; 0 when it has no set or
// its hit-box bones cannot be had.
int ZappableHitboxes(C_BaseEntity *pEntity)
{
	C_BaseAnimating *pAnimating = pEntity ? pEntity->GetBaseAnimating() : nullptr;
	const StudioHeader_t *pStudio = pAnimating ? pAnimating->GetStudioHeader() : nullptr;
	// The set index must be checked against the model before HitboxSet is called with it below.
	if (!pStudio || pAnimating->GetHitboxSet() < 0 || pAnimating->GetHitboxSet() >= pStudio->m_nHitboxSets)
		return 0;
	// The transforms are fetched only to learn whether they can be had; the array itself is
	// dropped on return.
	const Matrix3x4 *bones[MAX_POSED_BONES] = {};
	if (!pAnimating->GetHitboxBoneTransforms(bones))
		return 0;
	return pStudio->HitboxSet(pAnimating->GetHitboxSet()).m_nHitboxes;
}

void TeslaHitboxesCallback(const CEffectData &data)
{
	C_BaseEntity *pEntity = ClientEntityList().GetBaseEntity(data.m_nEntIndex);
	// A missing entity counts as 0 hit boxes, so the loop below is never reached with a null
	// pointer.
	const int hitboxes = ZappableHitboxes(pEntity);
	if (hitboxes <= 0)
		return;
	const int arcs = TeslaHitboxArcs(data.m_flMagnitude);
	// Hit boxes are numbered from 1, so both picks run from 1 to the count inclusive. They are
	// drawn independently and may name the same box.
	for (int i = 0; i < arcs; ++i)
		FX_TeslaHitboxZap(pEntity, EngineRandomInt(1, hitboxes), EngineRandomInt(1, hitboxes), data.m_flScale,
						  Vector(1.0f, 1.0f, 1.0f), EngineRandomFloat(0.05f, 0.2f));
}

const CClientEffectRecord s_TeslaZapEffect("TeslaZap", TeslaZapCallback);
const CClientEffectRecord s_TeslaHitboxesEffect("TeslaHitboxes", TeslaHitboxesCallback);
} // namespace

void FX_ArcStrike(const Vector &hitPoint)
{
	// Moving the point back along the view direction lifts the splash and glow off the surface
	// that was struck, so they are not buried in it.
	const Vector hit = hitPoint - MainViewForward() * 8.0f;
	EffectsClient().EnergySplash(hit, -MainViewForward(), false);

	ParticleEffectPtr pEffect = CSimpleEmitter::Create("dust");
	auto *pEmitter = static_cast<CSimpleEmitter *>(pEffect.Get());
	if (!pEmitter)
		return;
	pEmitter->SetSortOrigin(hit);
	SimpleParticle *pGlow =
		pEmitter->AddSimpleParticle(pEmitter->FindOrAddMaterial(TESLA_GLOW_MATERIAL), hit, RandomFloat(0.5f, 1.0f), 0);
	if (!pGlow)
		return;
	pGlow->m_vecVelocity.Init();
	// The cap must come before the conversion, since 1.25 * 255 would not fit in a byte. Values
	// from 1.0 up all give 255, so many glows are full white; the darkest, 0.75, gives 191.
	const auto shade = static_cast<unsigned char>(std::min(RandomFloat(0.75f, 1.25f), 1.0f) * 255.0f);
	pGlow->m_ucColor[0] = pGlow->m_ucColor[1] = pGlow->m_ucColor[2] = shade;
	pGlow->m_ucStartAlpha = 255;
	pGlow->m_ucEndAlpha = 10;
	pGlow->m_ucStartSize = static_cast<unsigned char>(RandomFloat(6.0f, 13.0f));
	// The start size is at least 6, so the subtraction cannot wrap below zero; the end size is 4
	// at the least.
	pGlow->m_ucEndSize = static_cast<unsigned char>(pGlow->m_ucStartSize - 2);
	pGlow->m_flRoll = RandomFloat(0.0f, 360.0f);
	pGlow->m_flRollRate = 0.0f;
}

int TeslaAimedBeams(int beams)
{
	// Integer division: 6 beams give 2 aimed ones, and fewer than 3 give none, leaving each beam
	// random.
	return beams / 3;
}

int TeslaHitboxArcs(float magnitude)
{
	// Adding a half before truncating rounds a positive magnitude: 2.4 gives 2 and 2.5 gives 3. A
	// magnitude below 0.5 gives no arcs.
	return static_cast<int>(magnitude + 0.5f);
}

void FX_TeslaBeam(C_BaseEntity *, const Vector &start, const Vector &end, const char *pszModelName, float width,
				  const Vector &color, int flags, float life)
{
	BeamRequest_t request = LightningRequest(pszModelName, life, width, 20, flags);
	request.m_vecStart = start;
	request.m_vecEnd = end;
	request.m_flEndWidth = 1.0f;
	request.m_flFadeLength = 0.3f;
	request.m_flAmplitude = 16.0f;
	request.m_flBrightness = 200.0f;
	request.m_flFrameRate = 1.0f;
	SetRequestColor(request, color);
	GetViewRenderBeams()->CreatePointsBeam(request);
}

void FX_BuildTesla(const CTeslaInfo &info)
{
	C_BaseEntity *pEntity = ClientEntityList().GetBaseEntity(info.m_nEntIndex);
	const int aimed = TeslaAimedBeams(info.m_nBeams);
	// Drawn once per burst, so that the aimed beams keep their even spacing while the whole fan
	// turns at random from burst to burst.
	const float startYaw = RandomFloat(0.0f, 360.0f);
	for (int i = 0; i < info.m_nBeams; ++i)
	{
		traceresult_t trace;
		// Stops at the first hit. After four misses the trace of the last attempt is kept, and its
		// end point is used below.
		for (int attempt = 0; attempt < TESLA_PROBE_ATTEMPTS; ++attempt)
		{
			TraceProbe(info, pEntity, ProbeDirection(info, i, aimed, startYaw), trace);
			if (trace.m_flFraction < 1.0f)
				break;
		}
		if (trace.m_flFraction < 1.0f && !FX_IsOccluded(trace.m_vecEndPos, nullptr))
			FX_ArcStrike(trace.m_vecEndPos);
		// The beam is drawn whether or not the probe hit; after a miss it simply ends in the air
		// at the full radius.
		FX_TeslaBeam(pEntity, info.m_vPos, trace.m_vecEndPos, info.m_pszSpriteName, info.m_flBeamWidth, info.m_vColor,
					 BEAMFLAG_NOISE_ONCE, info.m_flTimeVisible);
	}
}

void FX_Tesla(const CEffectData &data)
{
	// The standard burst has 6 beams, 2 aimed and 4 random, that reach up to 192 units and last
	// 0.3 seconds.
	CTeslaInfo info;
	info.m_vPos = data.m_vOrigin;
	info.m_vAngles = data.m_vAngles;
	info.m_nEntIndex = data.m_nEntIndex;
	info.m_pszSpriteName = TESLA_BEAM_MODEL;
	info.m_flBeamWidth = 5.0f;
	info.m_nBeams = 6;
	info.m_vColor = Vector(1.0f, 1.0f, 1.0f);
	info.m_flTimeVisible = 0.3f;
	info.m_flRadius = 192.0f;
	FX_BuildTesla(info);
}

void FX_TeslaHitboxZap(C_BaseEntity *pEntity, int startHitbox, int endHitbox, float, const Vector &color, float)
{
	// The entity must not be null, since its centre is read below. The flag makes the attachment
	// numbers of this request count as hit boxes, at both ends of the arc.
	BeamRequest_t arc = HitboxArcRequest(pEntity, startHitbox, 0.01f, EngineRandomFloat(3.0f, 6.0f), color,
										 BEAMFLAG_USE_HITBOXES);
	arc.m_pEndEntity = pEntity;
	arc.m_nEndAttachment = endHitbox;
	GetViewRenderBeams()->CreateEntityPointBeam(arc);

	const Vector center = pEntity->WorldSpaceCenter();
	Vector direction = Rand15UniformVector(-1.0f, 1.0f);
	VectorNormalize(direction);
	traceresult_t trace;
	CClientTraceFilterSimple filter(pEntity, 0);
	ClientTraceLine(center, center + direction, TESLA_ARC_MASK, &filter, trace);
	if (trace.m_flFraction < 1.0f)
	{
		BeamRequest_t reach = HitboxArcRequest(pEntity, startHitbox, 0.05f, EngineRandomFloat(2.0f, 6.0f), color, 0);
		reach.m_vecEnd = trace.m_vecEndPos;
		GetViewRenderBeams()->CreateEntityPointBeam(reach);
	}
	// The light goes with each zap, even when the outward trace hit nothing and only the first arc
	// was drawn.
	LightHitboxZap(pEntity, center);
}

bool FX_IsOccluded(const Vector &point, PixelVisHandle *pQuery)
{
	if (pQuery)
	{
		PixelVisParams params;
		params.m_vecOrigin = point;
		params.m_flProxySize = 2.0f;
		params.m_flFadeTime = 0.0625f;
		params.m_bScreenSpaceSize = true;
		// Any visible part at all counts as not occluded.
		return PixelVisibility_FractionVisible(params, pQuery) <= 0.0f;
	}
	traceresult_t trace;
	// The trace runs from the point toward the eye with no filter entity; a fraction below 1 means
	// that something stopped it on the way.
	ClientTraceLine(point, MainViewOrigin(), TESLA_SIGHT_MASK, nullptr, trace);
	return trace.m_flFraction < 1.0f;
}
