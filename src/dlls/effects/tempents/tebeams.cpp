/*
 * Describes the beam effects and sends them. Each kind has one file-local object, a send table and
 * a creator function; the creator fills that object with its arguments and calls Create, which
 * passes it to the engine. The look shared by the beams sits in the base table, while the spline
 * has a table of its own without it. Because the objects are reused, a field that a creator leaves
 * alone keeps its value from an earlier message. The Test methods fill the same objects with
 * sample values.
 */
#include "dlls/effects/tempents/tebeams.h"

#include "dlls/effects/tempents/tempentcreators.h"
#include "dlls/effects/tempents/tempentsendprops.h"
#include "dlls/effects/tempents/tempenttestplacement.h"
#include "dlls/effects/tempents/tempenttestsend.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cstddef>

// GCC warns about offsetof on classes with virtual methods, so the warning is off until the tables
// end. In the base table, life has 8 bits over 0 to 25.6, steps of about 0.1 seconds; widths have
// 10 bits over 0 to 128, steps of about 0.125; amplitude has 8 bits over 0 to 64, steps of about
// 0.25. Frame values, fade length, speed and colours are unsigned bytes, so they have to stay
// within 0 to 255.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_BaseBeam)
	MakeSendPropInt("m_nModelIndex", offsetof(CTEBaseBeam, m_nModelIndex), sizeof(int), 11),
	MakeSendPropInt("m_nHaloIndex", offsetof(CTEBaseBeam, m_nHaloIndex), sizeof(int), 11),
	MakeSendPropInt("m_nStartFrame", offsetof(CTEBaseBeam, m_nStartFrame), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nFrameRate", offsetof(CTEBaseBeam, m_nFrameRate), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_fLife", offsetof(CTEBaseBeam, m_fLife), sizeof(float), 8, 0, 0.0f, 25.6f),
	MakeSendPropFloat("m_fWidth", offsetof(CTEBaseBeam, m_fWidth), sizeof(float), 10, 0, 0.0f, 128.0f),
	MakeSendPropFloat("m_fEndWidth", offsetof(CTEBaseBeam, m_fEndWidth), sizeof(float), 10, 0, 0.0f, 128.0f),
	MakeSendPropInt("m_nFadeLength", offsetof(CTEBaseBeam, m_nFadeLength), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_fAmplitude", offsetof(CTEBaseBeam, m_fAmplitude), sizeof(float), 8, 0, 0.0f, 64.0f),
	MakeSendPropInt("m_nSpeed", offsetof(CTEBaseBeam, m_nSpeed), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("r", offsetof(CTEBaseBeam, r), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("g", offsetof(CTEBaseBeam, g), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("b", offsetof(CTEBaseBeam, b), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("a", offsetof(CTEBaseBeam, a), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nFlags", offsetof(CTEBaseBeam, m_nFlags), sizeof(int), 32, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_BaseBeam);

// Carries an entity and a point for each end, so either form can be used. A packed entity needs 13
// bits, 12 for the index and one for the attachment, and fits well within the 24 given.
SEND_TABLE_BEGIN(DT_TEBeamEntPoint)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseBeam),
	MakeSendPropInt("m_nStartEntity", offsetof(CTEBeamEntPoint, m_nStartEntity), sizeof(int), 24, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nEndEntity", offsetof(CTEBeamEntPoint, m_nEndEntity), sizeof(int), 24, SENDFLAG_UNSIGNED),
	MakeSendPropCoordVector("m_vecStartPoint", offsetof(CTEBeamEntPoint, m_vecStartPoint)),
	MakeSendPropCoordVector("m_vecEndPoint", offsetof(CTEBeamEntPoint, m_vecEndPoint)),
SEND_TABLE_END(DT_TEBeamEntPoint);

SEND_TABLE_BEGIN(DT_TEBeamEnts)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseBeam),
	MakeSendPropInt("m_nStartEntity", offsetof(CTEBeamEnts, m_nStartEntity), sizeof(int), 24, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nEndEntity", offsetof(CTEBeamEnts, m_nEndEntity), sizeof(int), 24, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEBeamEnts);

// Holds the same fields as the table above; the class id sent with the message is what tells the
// two kinds apart.
SEND_TABLE_BEGIN(DT_TEBeamLaser)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseBeam),
	MakeSendPropInt("m_nStartEntity", offsetof(CTEBeamLaser, m_nStartEntity), sizeof(int), 24, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nEndEntity", offsetof(CTEBeamLaser, m_nEndEntity), sizeof(int), 24, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEBeamLaser);

// The ends travel as coordinates, with no entity fields at all.
SEND_TABLE_BEGIN(DT_TEBeamPoints)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseBeam),
	MakeSendPropCoordVector("m_vecStartPoint", offsetof(CTEBeamPoints, m_vecStartPoint)),
	MakeSendPropCoordVector("m_vecEndPoint", offsetof(CTEBeamPoints, m_vecEndPoint)),
SEND_TABLE_END(DT_TEBeamPoints);

SEND_TABLE_BEGIN(DT_TEBeamRing)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseBeam),
	MakeSendPropInt("m_nStartEntity", offsetof(CTEBeamRing, m_nStartEntity), sizeof(int), 11, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nEndEntity", offsetof(CTEBeamRing, m_nEndEntity), sizeof(int), 11, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEBeamRing);

// Radii get 16 bits over 0 to 4096, so a step is about 0.06 units and a larger radius does not
// fit.
SEND_TABLE_BEGIN(DT_TEBeamRingPoint)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseBeam),
	MakeSendPropCoordVector("m_vecCenter", offsetof(CTEBeamRingPoint, m_vecCenter)),
	MakeSendPropFloat("m_flStartRadius", offsetof(CTEBeamRingPoint, m_flStartRadius), sizeof(float), 16,
					  SENDFLAG_ROUNDUP, 0.0f, 4096.0f),
	MakeSendPropFloat("m_flEndRadius", offsetof(CTEBeamRingPoint, m_flEndRadius), sizeof(float), 16, SENDFLAG_ROUNDUP,
					  0.0f, 4096.0f),
SEND_TABLE_END(DT_TEBeamRingPoint);

SEND_TABLE_BEGIN(DT_TEBeamFollow)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseBeam),
	MakeSendPropInt("m_iEntIndex", offsetof(CTEBeamFollow, m_iEntIndex), sizeof(int), 24, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEBeamFollow);

// The base table is absent, so a spline sends no model, width or colour. Five unsigned bits hold a
// count up to 31, which limits how far MAX_SPLINE_POINTS can grow. The entry for one point and the
// array entry right after it share a name and belong together.
SEND_TABLE_BEGIN(DT_TEBeamSpline)
	MakeSendPropInt("m_nPoints", offsetof(CTEBeamSpline, m_nPoints), sizeof(int), 5, SENDFLAG_UNSIGNED),
	MakeSendPropCoordVector("m_vecPoints", offsetof(CTEBeamSpline, m_vecPoints)),
	MakeSendPropArray(CTEBeamSpline::MAX_SPLINE_POINTS, sizeof(Vector), "m_vecPoints"),
SEND_TABLE_END(DT_TEBeamSpline);

_Pragma("GCC diagnostic pop")

TEMPENT_KIND_REGISTER(CTEBaseBeam, DT_BaseBeam)
TEMPENT_KIND_REGISTER(CTEBeamEntPoint, DT_TEBeamEntPoint)
TEMPENT_KIND_REGISTER(CTEBeamEnts, DT_TEBeamEnts)
TEMPENT_KIND_REGISTER(CTEBeamLaser, DT_TEBeamLaser)
TEMPENT_KIND_REGISTER(CTEBeamPoints, DT_TEBeamPoints)
TEMPENT_KIND_REGISTER(CTEBeamRing, DT_TEBeamRing)
TEMPENT_KIND_REGISTER(CTEBeamRingPoint, DT_TEBeamRingPoint)
TEMPENT_KIND_REGISTER(CTEBeamFollow, DT_TEBeamFollow)
TEMPENT_KIND_REGISTER(CTEBeamSpline, DT_TEBeamSpline)

namespace
{
// Each constructor puts its object at the head of the list of kinds, so of these eight BeamSpline
// comes first in that list and BeamEntPoint last. The base beam has no object, as it is never sent
// by itself here.
CTEBeamEntPoint g_TEBeamEntPoint("BeamEntPoint");
CTEBeamEnts g_TEBeamEnts("BeamEnts");
CTEBeamLaser g_TEBeamLaser("BeamLaser");
CTEBeamPoints g_TEBeamPoints("BeamPoints");
CTEBeamRing g_TEBeamRing("BeamRing");
CTEBeamRingPoint g_TEBeamRingPoint("BeamRingPoint");
CTEBeamFollow g_TEBeamFollow("BeamFollow");
CTEBeamSpline g_TEBeamSpline("BeamSpline");

// A beam end on an entity: its index with attachment number 1.
constexpr int BEAM_ENTITY_MASK = 0xFFF;
// This is the bit just above the 12-bit index mask, so index and attachment number do not overlap.
constexpr int BEAM_ATTACHMENT_ONE = 0x1000;

// Entity 5 becomes 0x1005. The mask keeps indices up to 4095; higher bits are cut off so that they
// cannot change the attachment number.
int PackBeamEntity(int entity)
{
	return (entity & BEAM_ENTITY_MASK) | BEAM_ATTACHMENT_ONE;
}

// The looks below are initialized by position, so reordering these fields would shift their values
// without a compile error.
struct BeamLook_t
{
	int m_nFrameRate;
	float m_fLife;
	float m_fWidth;
	int r, g, b, a;
	int m_nSpeed;
};

// The test samples' look: start frame 0, amplitude 1 and the values given.
void SetTestLook(CTEBaseBeam &beam, const BeamLook_t &look)
{
	// The tests borrow the shared smoke sprite, so they need no model of their own.
	beam.m_nModelIndex = g_sModelIndexSmoke;
	beam.m_nStartFrame = 0;
	beam.m_nFrameRate = look.m_nFrameRate;
	beam.m_fLife = look.m_fLife;
	beam.m_fWidth = look.m_fWidth;
	beam.m_fAmplitude = 1.0f;
	beam.r = look.r;
	beam.g = look.g;
	beam.b = look.b;
	beam.a = look.a;
	beam.m_nSpeed = look.m_nSpeed;
}

// In field order: frame rate 10, life 2 seconds, width 1, colour (0, 63, 127) with alpha 150,
// speed 1.
constexpr BeamLook_t BLUE_LINE_LOOK{10, 2.0f, 1.0f, 0, 63, 127, 150, 1};
constexpr BeamLook_t AMBER_LINE_LOOK{10, 2.0f, 1.0f, 127, 63, 0, 150, 1};
// Slower frames, a longer life of 10 seconds and twice the width of the lines, in yellow at alpha
// 127.
constexpr BeamLook_t RING_LOOK{2, 10.0f, 2.0f, 255, 255, 0, 127, 5};

// The fields every beam between ends takes from its creator.
void FillBeamLook(CTEBaseBeam &beam, int modelIndex, int haloIndex, int startFrame, int frameRate, float life,
				  float width, float endWidth, int fadeLength, float amplitude, int r, int g, int b, int a, int speed)
{
	// Copies without checking ranges; the limits are those of the base table. m_nFlags is not
	// written here, so a kind that uses flags has to set it itself, as FillRingLook does.
	beam.m_nModelIndex = modelIndex;
	beam.m_nHaloIndex = haloIndex;
	beam.m_nStartFrame = startFrame;
	beam.m_nFrameRate = frameRate;
	beam.m_fLife = life;
	beam.m_fWidth = width;
	beam.m_fEndWidth = endWidth;
	beam.m_nFadeLength = fadeLength;
	beam.m_fAmplitude = amplitude;
	beam.r = r;
	beam.g = g;
	beam.b = b;
	beam.a = a;
	beam.m_nSpeed = speed;
}

// The ring's end width is its width and it has no fade.
void FillRingLook(CTEBaseBeam &beam, int modelIndex, int haloIndex, int startFrame, int frameRate, float life,
				  float width, float amplitude, int r, int g, int b, int a, int speed, int flags)
{
	// Width is passed twice, the second time as the end width, and the 0 after it is the fade
	// length.
	FillBeamLook(beam, modelIndex, haloIndex, startFrame, frameRate, life, width, width, 0, amplitude, r, g, b, a,
				 speed);
	// Flags are not among the arguments of FillBeamLook, so they are stored separately.
	beam.m_nFlags = flags;
}
} // namespace

void CTEBeamEntPoint::Test(const Vector &origin, const QAngle &angles)
{
	SetTestLook(*this, BLUE_LINE_LOOK);
	m_nStartEntity = 1;
	m_vecEndPoint = TempEntTestPlacement_t(origin, angles).At(50.0f);
	SendTestSampleToAll(*this);
}

void CTEBeamEnts::Test(const Vector &, const QAngle &)
{
	SetTestLook(*this, AMBER_LINE_LOOK);
	m_nStartEntity = 1;
	m_nEndEntity = 0;
	SendTestSampleToAll(*this);
}

void CTEBeamPoints::Test(const Vector &origin, const QAngle &angles)
{
	SetTestLook(*this, BLUE_LINE_LOOK);
	const TempEntTestPlacement_t placement(origin, angles);
	m_vecStartPoint = Vector(0.0f, 0.0f, 6.0f) + placement.At(75.0f, -25.0f);
	m_vecEndPoint = Vector(0.0f, 0.0f, 6.0f) + placement.At(75.0f, 25.0f);
	SendTestSampleToAll(*this);
}

void CTEBeamRing::Test(const Vector &, const QAngle &)
{
	SetTestLook(*this, RING_LOOK);
	m_nStartEntity = 1;
	m_nEndEntity = 0;
	SendTestSampleToAll(*this);
}

void CTEBeamRingPoint::Test(const Vector &origin, const QAngle &)
{
	SetTestLook(*this, RING_LOOK);
	m_vecCenter = origin;
	// Starting and ending radii differ so that the sample shows a ring growing from 16 to 256
	// units.
	m_flStartRadius = 16.0f;
	m_flEndRadius = 256.0f;
	SendTestSampleToAll(*this);
}

void CTEBeamFollow::Test(const Vector &, const QAngle &)
{
	m_iEntIndex = 1;
}

void CTEBeamSpline::Test(const Vector &origin, const QAngle &angles)
{
	constexpr int TEST_POINTS = 6;
	const TempEntTestPlacement_t placement(origin, angles);
	// Both divisions are on integers and happen before the cast: 128 / 6 is 21 and 30 / 6 is 5.
	// Each point therefore lies 21 along the right vector and 5 along the forward vector from the
	// one before, 105 and 25 in all over the five steps.
	const Vector step = placement.m_vecRight * static_cast<float>(128 / TEST_POINTS) +
						placement.m_vecForward * static_cast<float>(30 / TEST_POINTS);
	m_nPoints = TEST_POINTS;
	m_vecPoints[0] = placement.At(100.0f, -128.0f);
	// Starts at 1 because each point builds on the previous one, and the first is set above.
	for (int point = 1; point < TEST_POINTS; ++point)
		m_vecPoints[point] = m_vecPoints[point - 1] + step;
	SendTestSampleToAll(*this);
}

void TempEntBeamEntPoint(IRecipientFilter &filter, float delay, int startEntity, const Vector *pStart, int endEntity,
						 const Vector *pEnd, int modelIndex, int haloIndex, int startFrame, int frameRate, float life,
						 float width, float endWidth, int fadeLength, float amplitude, int r, int g, int b, int a,
						 int speed)
{
	CTEBeamEntPoint &beam = g_TEBeamEntPoint;
	// Entity 5 is sent as 0x1005, while 0 or a negative index is sent as 0, without the attachment
	// bit, so that the end names no entity.
	beam.m_nStartEntity = startEntity >= 1 ? PackBeamEntity(startEntity) : 0;
	beam.m_nEndEntity = endEntity >= 1 ? PackBeamEntity(endEntity) : 0;
	// A null point is replaced by zero instead of being skipped; otherwise the shared object would
	// send the point of an earlier beam.
	beam.m_vecStartPoint = pStart ? *pStart : Vector(0.0f, 0.0f, 0.0f);
	beam.m_vecEndPoint = pEnd ? *pEnd : Vector(0.0f, 0.0f, 0.0f);
	FillBeamLook(beam, modelIndex, haloIndex, startFrame, frameRate, life, width, endWidth, fadeLength, amplitude, r, g,
				 b, a, speed);
	beam.Create(filter, delay);
}

void TempEntBeamEnts(IRecipientFilter &filter, float delay, int start, int end, int modelIndex, int haloIndex,
					 int startFrame, int frameRate, float life, float width, float endWidth, int fadeLength,
					 float amplitude, int r, int g, int b, int a, int speed)
{
	// Both ends are packed without the test that BeamEntPoint makes, so the caller has to pass
	// real entity indices.
	g_TEBeamEnts.m_nStartEntity = PackBeamEntity(start);
	g_TEBeamEnts.m_nEndEntity = PackBeamEntity(end);
	FillBeamLook(g_TEBeamEnts, modelIndex, haloIndex, startFrame, frameRate, life, width, endWidth, fadeLength,
				 amplitude, r, g, b, a, speed);
	g_TEBeamEnts.Create(filter, delay);
}

void TempEntBeamLaser(IRecipientFilter &filter, float delay, int start, int end, int modelIndex, int haloIndex,
					  int startFrame, int frameRate, float life, float width, float endWidth, int fadeLength,
					  float amplitude, int r, int g, int b, int a, int speed)
{
	// Same packing and look as TempEntBeamEnts, but stored in the laser's own object, so neither
	// call disturbs the other's values.
	g_TEBeamLaser.m_nStartEntity = PackBeamEntity(start);
	g_TEBeamLaser.m_nEndEntity = PackBeamEntity(end);
	FillBeamLook(g_TEBeamLaser, modelIndex, haloIndex, startFrame, frameRate, life, width, endWidth, fadeLength,
				 amplitude, r, g, b, a, speed);
	g_TEBeamLaser.Create(filter, delay);
}

void TempEntBeamFollow(IRecipientFilter &filter, float delay, int entity, int modelIndex, int haloIndex, float life,
					   float width, float endWidth, float fadeLength, float r, float g, float b, float a)
{
	CTEBeamFollow &beam = g_TEBeamFollow;
	// Filled field by field because this kind takes a different set of arguments from
	// FillBeamLook.
	beam.m_iEntIndex = PackBeamEntity(entity);
	beam.m_nModelIndex = modelIndex;
	beam.m_nHaloIndex = haloIndex;
	// The caller has no say in the animation, so both frame fields are written as 0 to replace
	// earlier values.
	beam.m_nStartFrame = 0;
	beam.m_nFrameRate = 0;
	beam.m_fLife = life;
	beam.m_fWidth = width;
	beam.m_fEndWidth = endWidth;
	// The casts drop the fraction toward zero: a fade length of 12.7 is sent as 12 and a colour of
	// 254.9 as 254.
	beam.m_nFadeLength = static_cast<int>(fadeLength);
	beam.r = static_cast<int>(r);
	beam.g = static_cast<int>(g);
	beam.b = static_cast<int>(b);
	beam.a = static_cast<int>(a);
	beam.Create(filter, delay);
}

void TempEntBeamPoints(IRecipientFilter &filter, float delay, const Vector &start, const Vector &end, int modelIndex,
					   int haloIndex, int startFrame, int frameRate, float life, float width, float endWidth,
					   int fadeLength, float amplitude, int r, int g, int b, int a, int speed)
{
	// Positions are copied into the object, so the caller's vectors are not needed for the look or
	// the send that follow.
	g_TEBeamPoints.m_vecStartPoint = start;
	g_TEBeamPoints.m_vecEndPoint = end;
	FillBeamLook(g_TEBeamPoints, modelIndex, haloIndex, startFrame, frameRate, life, width, endWidth, fadeLength,
				 amplitude, r, g, b, a, speed);
	g_TEBeamPoints.Create(filter, delay);
}

void TempEntBeamRing(IRecipientFilter &filter, float delay, int start, int end, int modelIndex, int haloIndex,
					 int startFrame, int frameRate, float life, float width, int, float amplitude, int r, int g, int b,
					 int a, int speed, int flags)
{
	g_TEBeamRing.m_nStartEntity = PackBeamEntity(start);
	g_TEBeamRing.m_nEndEntity = PackBeamEntity(end);
	// The unnamed int among the parameters is the end width, which is ignored; FillRingLook uses
	// width for both ends.
	FillRingLook(g_TEBeamRing, modelIndex, haloIndex, startFrame, frameRate, life, width, amplitude, r, g, b, a, speed,
				 flags);
	g_TEBeamRing.Create(filter, delay);
}

void TempEntBeamRingPoint(IRecipientFilter &filter, float delay, const Vector &center, float startRadius,
						  float endRadius, int modelIndex, int haloIndex, int startFrame, int frameRate, float life,
						  float width, int, float amplitude, int r, int g, int b, int a, int speed, int flags)
{
	// The ring is placed by a centre and two radii, so there is no entity to pack. The radii are
	// not checked here against the 4096 limit of the table.
	g_TEBeamRingPoint.m_vecCenter = center;
	g_TEBeamRingPoint.m_flStartRadius = startRadius;
	g_TEBeamRingPoint.m_flEndRadius = endRadius;
	FillRingLook(g_TEBeamRingPoint, modelIndex, haloIndex, startFrame, frameRate, life, width, amplitude, r, g, b, a,
				 speed, flags);
	g_TEBeamRingPoint.Create(filter, delay);
}

void TempEntBeamSpline(IRecipientFilter &filter, float delay, int count, const Vector *pPoints)
{
	// A count that is too large gives a warning, but the spline still goes out with the points
	// that fit.
	if (count > CTEBeamSpline::MAX_SPLINE_POINTS)
		Warning("BeamSpline: %d points given, only the first %d are sent\n", count, CTEBeamSpline::MAX_SPLINE_POINTS);
	// A null pointer counts as no points, whatever count says, and a count of -3 becomes 0. The
	// cast gives std::clamp three arguments of the same type, as its template requires.
	const int sent = pPoints ? std::clamp(count, 0, static_cast<int>(CTEBeamSpline::MAX_SPLINE_POINTS)) : 0;
	g_TEBeamSpline.m_nPoints = sent;
	// Runs over the whole array, not just the points sent, so that a short spline does not keep
	// points of a longer one before it. With 3 points, slots 0 to 2 are copied and the rest are
	// zeroed; pPoints is not read past sent.
	for (int point = 0; point < CTEBeamSpline::MAX_SPLINE_POINTS; ++point)
		g_TEBeamSpline.m_vecPoints[point] = point < sent ? pPoints[point] : Vector(0.0f, 0.0f, 0.0f);
	g_TEBeamSpline.Create(filter, delay);
}
