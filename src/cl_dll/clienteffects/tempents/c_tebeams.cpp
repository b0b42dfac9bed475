/*
 * Receives the beam messages and turns each into one call on the beam manager. A message fills the
 * static receiver of its kind, PostDataUpdate packs the shared fields through Look() into a
 * TempEntBeamLook, and a PlayBeam function spreads that look over the manager's long argument
 * list. Look() and the ring form both go through MakeTempEntBeamLook, so the scaling of tenths
 * happens in one place and must not be repeated by callers. The PlayBeam functions hold no state
 * and return the manager's pointer unchanged.
 */
#include "cl_dll/clienteffects/tempents/c_tebeams.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/view/iviewrenderbeams.h"

#include <cstddef>

namespace
{
// One object per kind, handed out by reference through the getters below. They are static, so
// callers must not delete them, and a later message of the same kind writes over the same fields.
C_TEBeamEntPoint s_TEBeamEntPointReceiver;
C_TEBeamEnts s_TEBeamEntsReceiver;
C_TEBeamLaser s_TEBeamLaserReceiver;
C_TEBeamPoints s_TEBeamPointsReceiver;
C_TEBeamRing s_TEBeamRingReceiver;
C_TEBeamRingPoint s_TEBeamRingPointReceiver;
} // namespace

// The fields shared by the kinds; the six tables below derive from this one. The offsets are taken
// in C_TEBaseBeam and serve the derived receivers because that base is the start of each of them,
// so keep it their only base class.
RECEIVE_TABLE_BEGIN(DT_BaseBeam)
	MakeRecvPropInt("m_nModelIndex", static_cast<int>(offsetof(C_TEBaseBeam, m_nModelIndex))),
	MakeRecvPropInt("m_nHaloIndex", static_cast<int>(offsetof(C_TEBaseBeam, m_nHaloIndex))),
	MakeRecvPropInt("m_nStartFrame", static_cast<int>(offsetof(C_TEBaseBeam, m_nStartFrame))),
	MakeRecvPropInt("m_nFrameRate", static_cast<int>(offsetof(C_TEBaseBeam, m_nFrameRate))),
	MakeRecvPropFloat("m_fLife", static_cast<int>(offsetof(C_TEBaseBeam, m_fLife))),
	MakeRecvPropFloat("m_fWidth", static_cast<int>(offsetof(C_TEBaseBeam, m_fWidth))),
	MakeRecvPropFloat("m_fEndWidth", static_cast<int>(offsetof(C_TEBaseBeam, m_fEndWidth))),
	MakeRecvPropInt("m_nFadeLength", static_cast<int>(offsetof(C_TEBaseBeam, m_nFadeLength))),
	MakeRecvPropFloat("m_fAmplitude", static_cast<int>(offsetof(C_TEBaseBeam, m_fAmplitude))),
	MakeRecvPropInt("m_nSpeed", static_cast<int>(offsetof(C_TEBaseBeam, m_nSpeed))),
	MakeRecvPropInt("r", static_cast<int>(offsetof(C_TEBaseBeam, r))),
	MakeRecvPropInt("g", static_cast<int>(offsetof(C_TEBaseBeam, g))),
	MakeRecvPropInt("b", static_cast<int>(offsetof(C_TEBaseBeam, b))),
	MakeRecvPropInt("a", static_cast<int>(offsetof(C_TEBaseBeam, a))),
	MakeRecvPropInt("m_nFlags", static_cast<int>(offsetof(C_TEBaseBeam, m_nFlags))),
RECEIVE_TABLE_END(DT_BaseBeam);

// The allocating form takes no receiver getter, which is why the statics above include no plain
// C_TEBaseBeam.
CLIENT_TEMPENTITY_REGISTER_ALLOCATING(C_TEBaseBeam, DT_BaseBeam, CTEBaseBeam)

C_TEBeamEntPoint &TEBeamEntPointReceiver()
{
	return s_TEBeamEntPointReceiver;
}

// Both ends carry an entity number and a point, so the message can describe an end either way; the
// choice between them is left to the manager.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBeamEntPoint, DT_BaseBeam)
	MakeRecvPropInt("m_nStartEntity", static_cast<int>(offsetof(C_TEBeamEntPoint, m_nStartEntity))),
	MakeRecvPropInt("m_nEndEntity", static_cast<int>(offsetof(C_TEBeamEntPoint, m_nEndEntity))),
	MakeRecvPropVector("m_vecStartPoint", static_cast<int>(offsetof(C_TEBeamEntPoint, m_vecStartPoint))),
	MakeRecvPropVector("m_vecEndPoint", static_cast<int>(offsetof(C_TEBeamEntPoint, m_vecEndPoint))),
RECEIVE_TABLE_END(DT_TEBeamEntPoint);

CLIENT_TEMPENTITY_REGISTER(C_TEBeamEntPoint, DT_TEBeamEntPoint, CTEBeamEntPoint, TEBeamEntPointReceiver)

void C_TEBeamEntPoint::PostDataUpdate(DataUpdateType_t)
{
	// The points go as addresses of the receiver's own fields. They hold these values only until
	// another message of this kind is decoded.
	PlayBeamEntPoint(m_nStartEntity, &m_vecStartPoint, m_nEndEntity, &m_vecEndPoint, Look());
}

C_TEBeamEnts &TEBeamEntsReceiver()
{
	return s_TEBeamEntsReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBeamEnts, DT_BaseBeam)
	MakeRecvPropInt("m_nStartEntity", static_cast<int>(offsetof(C_TEBeamEnts, m_nStartEntity))),
	MakeRecvPropInt("m_nEndEntity", static_cast<int>(offsetof(C_TEBeamEnts, m_nEndEntity))),
RECEIVE_TABLE_END(DT_TEBeamEnts);

CLIENT_TEMPENTITY_REGISTER(C_TEBeamEnts, DT_TEBeamEnts, CTEBeamEnts, TEBeamEntsReceiver)

void C_TEBeamEnts::PostDataUpdate(DataUpdateType_t)
{
	// The -1 asks for a plain beam. The entity numbers are passed as received, attachment bits
	// included: entity 5 with attachment 2 is 2 * 4096 + 5 = 8197, so do not use them here as
	// plain indexes.
	PlayBeamEnts(m_nStartEntity, m_nEndEntity, Look(), -1);
}

C_TEBeamLaser &TEBeamLaserReceiver()
{
	return s_TEBeamLaserReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBeamLaser, DT_BaseBeam)
	MakeRecvPropInt("m_nStartEntity", static_cast<int>(offsetof(C_TEBeamLaser, m_nStartEntity))),
	MakeRecvPropInt("m_nEndEntity", static_cast<int>(offsetof(C_TEBeamLaser, m_nEndEntity))),
RECEIVE_TABLE_END(DT_TEBeamLaser);

CLIENT_TEMPENTITY_REGISTER(C_TEBeamLaser, DT_TEBeamLaser, CTEBeamLaser, TEBeamLaserReceiver)

void C_TEBeamLaser::PostDataUpdate(DataUpdateType_t)
{
	// Same fields and same call as the plain entity beam; only the type differs.
	PlayBeamEnts(m_nStartEntity, m_nEndEntity, Look(), BEAMKIND_LASER);
}

C_TEBeamPoints &TEBeamPointsReceiver()
{
	return s_TEBeamPointsReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBeamPoints, DT_BaseBeam)
	MakeRecvPropVector("m_vecStartPoint", static_cast<int>(offsetof(C_TEBeamPoints, m_vecStartPoint))),
	MakeRecvPropVector("m_vecEndPoint", static_cast<int>(offsetof(C_TEBeamPoints, m_vecEndPoint))),
RECEIVE_TABLE_END(DT_TEBeamPoints);

CLIENT_TEMPENTITY_REGISTER(C_TEBeamPoints, DT_TEBeamPoints, CTEBeamPoints, TEBeamPointsReceiver)

void C_TEBeamPoints::PostDataUpdate(DataUpdateType_t)
{
	// No entity is involved, so both ends stay at the received positions.
	PlayBeamPoints(m_vecStartPoint, m_vecEndPoint, Look());
}

C_TEBeamRing &TEBeamRingReceiver()
{
	return s_TEBeamRingReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBeamRing, DT_BaseBeam)
	MakeRecvPropInt("m_nStartEntity", static_cast<int>(offsetof(C_TEBeamRing, m_nStartEntity))),
	MakeRecvPropInt("m_nEndEntity", static_cast<int>(offsetof(C_TEBeamRing, m_nEndEntity))),
RECEIVE_TABLE_END(DT_TEBeamRing);

CLIENT_TEMPENTITY_REGISTER(C_TEBeamRing, DT_TEBeamRing, CTEBeamRing, TEBeamRingReceiver)

void C_TEBeamRing::PostDataUpdate(DataUpdateType_t)
{
	// The flags are not part of the look, so the two ring kinds pass them on separately. The other
	// kinds receive m_nFlags through the base table but do not forward it.
	PlayBeamRing(m_nStartEntity, m_nEndEntity, Look(), m_nFlags);
}

C_TEBeamRingPoint &TEBeamRingPointReceiver()
{
	return s_TEBeamRingPointReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEBeamRingPoint, DT_BaseBeam)
	MakeRecvPropVector("m_vecCenter", static_cast<int>(offsetof(C_TEBeamRingPoint, m_vecCenter))),
	MakeRecvPropFloat("m_flStartRadius", static_cast<int>(offsetof(C_TEBeamRingPoint, m_flStartRadius))),
	MakeRecvPropFloat("m_flEndRadius", static_cast<int>(offsetof(C_TEBeamRingPoint, m_flEndRadius))),
RECEIVE_TABLE_END(DT_TEBeamRingPoint);

CLIENT_TEMPENTITY_REGISTER(C_TEBeamRingPoint, DT_TEBeamRingPoint, CTEBeamRingPoint, TEBeamRingPointReceiver)

void C_TEBeamRingPoint::PostDataUpdate(DataUpdateType_t)
{
	// The centre is a fixed point, and the two radii go to the manager, which animates the ring
	// between them.
	PlayBeamRingPoint(m_vecCenter, m_flStartRadius, m_flEndRadius, Look(), m_nFlags);
}

TempEntBeamLook C_TEBaseBeam::Look() const
{
	// The argument order differs from the field order: colour and alpha come before speed. Most
	// neighbours are plain numbers that convert silently, so a swapped pair would still compile.
	return MakeTempEntBeamLook(m_nModelIndex, m_nHaloIndex, m_nStartFrame, m_nFrameRate, m_fLife, m_fWidth,
							   m_fEndWidth, m_nFadeLength, m_fAmplitude, r, g, b, a, m_nSpeed);
}

TempEntBeamLook MakeTempEntBeamLook(int modelIndex, int haloIndex, int startFrame, int frameRate, float life,
									float width, float endWidth, int fadeLength, float amplitude, int r, int g, int b,
									int a, int speed)
{
	TempEntBeamLook look;
	look.m_nModelIndex = modelIndex;
	look.m_nHaloIndex = haloIndex;
	look.m_nStartFrame = startFrame;
	// The rate travels as whole tenths; converting before the multiplication keeps the fraction,
	// so 15 becomes 1.5 rather than 1.
	look.m_flFrameRate = static_cast<float>(frameRate) * 0.1f;
	look.m_flLife = life;
	look.m_flWidth = width;
	look.m_flEndWidth = endWidth;
	look.m_flFadeLength = static_cast<float>(fadeLength);
	look.m_flAmplitude = amplitude;
	// Alpha becomes the brightness on its own scale; it is neither divided by 255 nor multiplied
	// into the colour.
	look.m_flBrightness = static_cast<float>(a);
	// Tenths again: a speed of 25 becomes 2.5. Life, widths and amplitude are already floats and
	// are taken as they are.
	look.m_flSpeed = static_cast<float>(speed) * 0.1f;
	look.m_flRed = static_cast<float>(r);
	look.m_flGreen = static_cast<float>(g);
	look.m_flBlue = static_cast<float>(b);
	return look;
}

TempEntBeamLook MakeTempEntRingLook(int modelIndex, int haloIndex, int startFrame, int frameRate, float life,
									float width, int spread, float amplitude, int r, int g, int b, int a, int speed)
{
	// The spread is an integer in tenths and takes the place of the end width: 20 gives 2.0. It is
	// scaled here because MakeTempEntBeamLook leaves the end width alone, while the raw frame rate
	// and speed are passed on for it to scale. The 0 is the fade length.
	return MakeTempEntBeamLook(modelIndex, haloIndex, startFrame, frameRate, life, width,
							   static_cast<float>(spread) * 0.1f, 0, amplitude, r, g, b, a, speed);
}

Beam_t *PlayBeamEntPoint(int startEntity, const Vector *pStart, int endEntity, const Vector *pEnd,
						 const TempEntBeamLook &look)
{
	// The manager wants brightness and speed before the start frame and frame rate, and the colour
	// after them. The other calls below keep this order, so a change to the look has to be carried
	// through each of them.
	return GetViewRenderBeams()->CreateEntityPointBeam(
		startEntity, pStart, endEntity, pEnd, look.m_nModelIndex, look.m_nHaloIndex, 0.0f, look.m_flLife,
		look.m_flWidth, look.m_flEndWidth, look.m_flFadeLength, look.m_flAmplitude, look.m_flBrightness,
		look.m_flSpeed, look.m_nStartFrame, look.m_flFrameRate, look.m_flRed, look.m_flGreen, look.m_flBlue);
}

Beam_t *PlayBeamEnts(int startEntity, int endEntity, const TempEntBeamLook &look, int type)
{
	// The type comes last, after the colour, and is the only thing that separates a laser from a
	// plain beam here.
	return GetViewRenderBeams()->CreateEntityBeam(
		startEntity, endEntity, look.m_nModelIndex, look.m_nHaloIndex, 0.0f, look.m_flLife, look.m_flWidth,
		look.m_flEndWidth, look.m_flFadeLength, look.m_flAmplitude, look.m_flBrightness, look.m_flSpeed,
		look.m_nStartFrame, look.m_flFrameRate, look.m_flRed, look.m_flGreen, look.m_flBlue, type);
}

Beam_t *PlayBeamPoints(const Vector &start, const Vector &end, const TempEntBeamLook &look)
{
	return GetViewRenderBeams()->CreatePointsBeam(
		start, end, look.m_nModelIndex, look.m_nHaloIndex, 0.0f, look.m_flLife, look.m_flWidth, look.m_flEndWidth,
		look.m_flFadeLength, look.m_flAmplitude, look.m_flBrightness, look.m_flSpeed, look.m_nStartFrame,
		look.m_flFrameRate, look.m_flRed, look.m_flGreen, look.m_flBlue);
}

Beam_t *PlayBeamRing(int startEntity, int endEntity, const TempEntBeamLook &look, int flags)
{
	// The last argument is the ring flags, where CreateEntityBeam takes a type; the two integers
	// are not interchangeable although the rest of the lists match.
	return GetViewRenderBeams()->CreateRingBeam(
		startEntity, endEntity, look.m_nModelIndex, look.m_nHaloIndex, 0.0f, look.m_flLife, look.m_flWidth,
		look.m_flEndWidth, look.m_flFadeLength, look.m_flAmplitude, look.m_flBrightness, look.m_flSpeed,
		look.m_nStartFrame, look.m_flFrameRate, look.m_flRed, look.m_flGreen, look.m_flBlue, flags);
}

Beam_t *PlayBeamRingPoint(const Vector &center, float startRadius, float endRadius, const TempEntBeamLook &look,
						  int flags)
{
	// One centre and two radii stand where the entity ring has its two entity numbers; from the
	// model index on, the arguments are the same.
	return GetViewRenderBeams()->CreateRingPointBeam(
		center, startRadius, endRadius, look.m_nModelIndex, look.m_nHaloIndex, 0.0f, look.m_flLife, look.m_flWidth,
		look.m_flEndWidth, look.m_flFadeLength, look.m_flAmplitude, look.m_flBrightness, look.m_flSpeed,
		look.m_nStartFrame, look.m_flFrameRate, look.m_flRed, look.m_flGreen, look.m_flBlue, flags);
}
