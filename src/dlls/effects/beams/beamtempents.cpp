#include "dlls/effects/beams/beamtempents.h"

#include "dlls/entities/effects/basetempentity.h"
#include "dlls/entities/effects/effecttempents.h"
#include "dlls/entities/network/serverclasslist.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

namespace
{
// The fields every beam kind shares.
struct BeamKindFields_t
{
	int m_nModelIndex = 0;
	int m_nHaloIndex = 0;
	int m_nStartFrame = 0;
	int m_nFrameRate = 0;
	float m_fLife = 0.0f;
	float m_fWidth = 0.0f;
	float m_fEndWidth = 0.0f;
	int m_nFadeLength = 0;
	float m_fAmplitude = 0.0f;
	int m_nSpeed = 0;
	int r = 0;
	int g = 0;
	int b = 0;
	int a = 0;
	int m_nFlags = 0;

	void CopyFrom(const BeamTempEntParams_t &params)
	{
		m_nModelIndex = params.m_nModelIndex;
		m_nHaloIndex = params.m_nHaloIndex;
		m_nStartFrame = params.m_nStartFrame;
		m_nFrameRate = params.m_nFrameRate;
		m_fLife = params.m_fLife;
		m_fWidth = params.m_fWidth;
		m_fEndWidth = params.m_fEndWidth;
		m_nFadeLength = params.m_nFadeLength;
		m_fAmplitude = params.m_fAmplitude;
		m_nSpeed = params.m_nSpeed;
		r = params.r;
		g = params.g;
		b = params.b;
		a = params.a;
	}
};
} // namespace

class CTEBeamEntPoint final : public CBaseTempEntity
{
public:
	CTEBeamEntPoint() : CBaseTempEntity("BeamEntPoint") {}
	SERVER_NETCLASS_DECLARE();

	BeamKindFields_t m_Beam;
	int m_nStartEntity = 0;
	int m_nEndEntity = 0;
	Vector m_vecStartPoint{0.0f, 0.0f, 0.0f};
	Vector m_vecEndPoint{0.0f, 0.0f, 0.0f};
};

class CTEBeamEnts final : public CBaseTempEntity
{
public:
	CTEBeamEnts() : CBaseTempEntity("BeamEnts") {}
	SERVER_NETCLASS_DECLARE();

	BeamKindFields_t m_Beam;
	int m_nStartEntity = 0;
	int m_nEndEntity = 0;
};

class CTEBeamRing final : public CBaseTempEntity
{
public:
	CTEBeamRing() : CBaseTempEntity("BeamRing") {}
	SERVER_NETCLASS_DECLARE();

	BeamKindFields_t m_Beam;
	int m_nStartEntity = 0;
	int m_nEndEntity = 0;
};

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

#define BEAM_KIND_PROPS(kind)                                                                                     \
	MakeSendPropInt("m_nModelIndex", offsetof(kind, m_Beam.m_nModelIndex), sizeof(int), 11),                      \
		MakeSendPropInt("m_nHaloIndex", offsetof(kind, m_Beam.m_nHaloIndex), sizeof(int), 11),                    \
		MakeSendPropInt("m_nStartFrame", offsetof(kind, m_Beam.m_nStartFrame), sizeof(int), 8, SENDFLAG_UNSIGNED), \
		MakeSendPropInt("m_nFrameRate", offsetof(kind, m_Beam.m_nFrameRate), sizeof(int), 8, SENDFLAG_UNSIGNED),   \
		MakeSendPropFloat("m_fLife", offsetof(kind, m_Beam.m_fLife), sizeof(float), 8, 0, 0.0f, 25.6f),           \
		MakeSendPropFloat("m_fWidth", offsetof(kind, m_Beam.m_fWidth), sizeof(float), 10, 0, 0.0f, 128.0f),       \
		MakeSendPropFloat("m_fEndWidth", offsetof(kind, m_Beam.m_fEndWidth), sizeof(float), 10, 0, 0.0f, 128.0f), \
		MakeSendPropInt("m_nFadeLength", offsetof(kind, m_Beam.m_nFadeLength), sizeof(int), 8, SENDFLAG_UNSIGNED), \
		MakeSendPropFloat("m_fAmplitude", offsetof(kind, m_Beam.m_fAmplitude), sizeof(float), 8, 0, 0.0f, 64.0f), \
		MakeSendPropInt("m_nSpeed", offsetof(kind, m_Beam.m_nSpeed), sizeof(int), 8, SENDFLAG_UNSIGNED),           \
		MakeSendPropInt("r", offsetof(kind, m_Beam.r), sizeof(int), 8, SENDFLAG_UNSIGNED),                         \
		MakeSendPropInt("g", offsetof(kind, m_Beam.g), sizeof(int), 8, SENDFLAG_UNSIGNED),                         \
		MakeSendPropInt("b", offsetof(kind, m_Beam.b), sizeof(int), 8, SENDFLAG_UNSIGNED),                         \
		MakeSendPropInt("a", offsetof(kind, m_Beam.a), sizeof(int), 8, SENDFLAG_UNSIGNED),                         \
		MakeSendPropInt("m_nFlags", offsetof(kind, m_Beam.m_nFlags), sizeof(int), 32, SENDFLAG_UNSIGNED)

SEND_TABLE_BEGIN(DT_TEBeamEntPoint)
	BEAM_KIND_PROPS(CTEBeamEntPoint),
	MakeSendPropInt("m_nStartEntity", offsetof(CTEBeamEntPoint, m_nStartEntity), sizeof(int), 24, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nEndEntity", offsetof(CTEBeamEntPoint, m_nEndEntity), sizeof(int), 24, SENDFLAG_UNSIGNED),
	MakeSendPropVector("m_vecStartPoint", offsetof(CTEBeamEntPoint, m_vecStartPoint), sizeof(Vector), 0,
					   SENDFLAG_COORD, 0.0f, 0.0f),
	MakeSendPropVector("m_vecEndPoint", offsetof(CTEBeamEntPoint, m_vecEndPoint), sizeof(Vector), 0, SENDFLAG_COORD,
					   0.0f, 0.0f),
SEND_TABLE_END(DT_TEBeamEntPoint);

SEND_TABLE_BEGIN(DT_TEBeamEnts)
	BEAM_KIND_PROPS(CTEBeamEnts),
	MakeSendPropInt("m_nStartEntity", offsetof(CTEBeamEnts, m_nStartEntity), sizeof(int), 24, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nEndEntity", offsetof(CTEBeamEnts, m_nEndEntity), sizeof(int), 24, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEBeamEnts);

SEND_TABLE_BEGIN(DT_TEBeamRing)
	BEAM_KIND_PROPS(CTEBeamRing),
	MakeSendPropInt("m_nStartEntity", offsetof(CTEBeamRing, m_nStartEntity), sizeof(int), 11, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nEndEntity", offsetof(CTEBeamRing, m_nEndEntity), sizeof(int), 11, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEBeamRing);

#undef BEAM_KIND_PROPS

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CTEBeamEntPoint, DT_TEBeamEntPoint)
SERVER_NETCLASS_REGISTER(CTEBeamEnts, DT_TEBeamEnts)
SERVER_NETCLASS_REGISTER(CTEBeamRing, DT_TEBeamRing)

namespace
{
CTEBeamEntPoint g_TEBeamEntPointKind;
CTEBeamEnts g_TEBeamEntsKind;
CTEBeamRing g_TEBeamRingKind;
} // namespace

void TempEntBeamEntPoint(IRecipientFilter &filter, int nStartEntity, const Vector *pStart, int nEndEntity,
						 const Vector *pEnd, const BeamTempEntParams_t &params)
{
	g_TEBeamEntPointKind.m_Beam.CopyFrom(params);
	g_TEBeamEntPointKind.m_nStartEntity = nStartEntity > 0 ? nStartEntity : 0;
	g_TEBeamEntPointKind.m_nEndEntity = nEndEntity > 0 ? nEndEntity : 0;
	g_TEBeamEntPointKind.m_vecStartPoint = pStart ? *pStart : Vector(0.0f, 0.0f, 0.0f);
	g_TEBeamEntPointKind.m_vecEndPoint = pEnd ? *pEnd : Vector(0.0f, 0.0f, 0.0f);
	g_TEBeamEntPointKind.Create(filter, 0.0f);
}

void TempEntBeamEnts(IRecipientFilter &filter, int nStartEntity, int nEndEntity, const BeamTempEntParams_t &params)
{
	g_TEBeamEntsKind.m_Beam.CopyFrom(params);
	g_TEBeamEntsKind.m_nStartEntity = nStartEntity;
	g_TEBeamEntsKind.m_nEndEntity = nEndEntity;
	g_TEBeamEntsKind.Create(filter, 0.0f);
}

void TempEntBeamRing(IRecipientFilter &filter, int nStartEntity, int nEndEntity, const BeamTempEntParams_t &params,
					 int flags)
{
	g_TEBeamRingKind.m_Beam.CopyFrom(params);
	g_TEBeamRingKind.m_Beam.m_nFlags = flags;
	g_TEBeamRingKind.m_nStartEntity = nStartEntity;
	g_TEBeamRingKind.m_nEndEntity = nEndEntity;
	g_TEBeamRingKind.Create(filter, 0.0f);
}

void TempEntBeamBetweenPoints(IRecipientFilter &filter, const Vector &start, const Vector &end,
							  const BeamTempEntParams_t &params)
{
	TempEntBeamPoints(filter, 0.0f, start, end, params.m_nModelIndex, params.m_nHaloIndex, params.m_nStartFrame,
					  params.m_nFrameRate, params.m_fLife, params.m_fWidth, params.m_fEndWidth, params.m_nFadeLength,
					  params.m_fAmplitude, params.r, params.g, params.b, params.a, params.m_nSpeed);
}
