/*
 * Describes how the fields of eight temporary entity kinds are sent, and plays those kinds back.
 * Each kind has a send table giving the offset, size and bit count of its fields, a registration
 * that ties the table to its class, and one global object. A creator function overwrites all the
 * fields of that object and then calls Create, which passes the object and its table to the
 * engine. Because the objects are shared and keep their values between calls, a field left unset
 * would carry over from the previous message.
 */
#include "dlls/entities/effects/effecttempents.h"

#include "ostrum1/network/sendtable.h"

#include <cstddef>

// These classes have virtual functions and a base class, so they are not standard-layout and GCC
// warns about offsetof on them. The warning is silenced just for the tables.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_TESparks)
	MakeSendPropVector("m_vecOrigin", offsetof(CTESparks, m_vecOrigin), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, 0.0f),
	MakeSendPropInt("m_nMagnitude", offsetof(CTESparks, m_nMagnitude), sizeof(int), 4, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nTrailLength", offsetof(CTESparks, m_nTrailLength), sizeof(int), 4, SENDFLAG_UNSIGNED),
	MakeSendPropVector("m_vecDir", offsetof(CTESparks, m_vecDir), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, 0.0f),
SEND_TABLE_END(DT_TESparks);

// Size and speed go out as unscaled 32-bit floats, so no range has to be declared for them.
SEND_TABLE_BEGIN(DT_TEDust)
	MakeSendPropVector("m_vecOrigin", offsetof(CTEDust, m_vecOrigin), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, 0.0f),
	MakeSendPropFloat("m_flSize", offsetof(CTEDust, m_flSize), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_flSpeed", offsetof(CTEDust, m_flSpeed), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropVector("m_vecDirection", offsetof(CTEDust, m_vecDirection), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, 0.0f),
SEND_TABLE_END(DT_TEDust);

// The type takes the full 32 bits, unlike the small integers of the other kinds, so its values
// need no narrower limit.
SEND_TABLE_BEGIN(DT_TEMuzzleFlash)
	MakeSendPropVector("m_vecOrigin", offsetof(CTEMuzzleFlash, m_vecOrigin), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, 0.0f),
	MakeSendPropAngles("m_vecAngles", offsetof(CTEMuzzleFlash, m_vecAngles), sizeof(QAngle), 32, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_flScale", offsetof(CTEMuzzleFlash, m_flScale), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropInt("m_nType", offsetof(CTEMuzzleFlash, m_nType), sizeof(int), 32, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEMuzzleFlash);

// The offsets are taken from the class itself, so moving or retyping a field there needs the
// matching entry here to keep its size and kind.
SEND_TABLE_BEGIN(DT_TEMetalSparks)
	MakeSendPropVector("m_vecPos", offsetof(CTEMetalSparks, m_vecPos), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, 0.0f),
	MakeSendPropVector("m_vecDir", offsetof(CTEMetalSparks, m_vecDir), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, 0.0f),
SEND_TABLE_END(DT_TEMetalSparks);

// Both fields are inherited from CTEMetalSparks, but the offsets are taken through the derived
// class. The separate table and registration give the ricochet its own network class although its
// data has the same shape.
SEND_TABLE_BEGIN(DT_TEArmorRicochet)
	MakeSendPropVector("m_vecPos", offsetof(CTEArmorRicochet, m_vecPos), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, 0.0f),
	MakeSendPropVector("m_vecDir", offsetof(CTEArmorRicochet, m_vecDir), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, 0.0f),
SEND_TABLE_END(DT_TEArmorRicochet);

// The explosive flag is an int in the class but is sent as one unsigned bit, so it must hold 0 or
// 1.
SEND_TABLE_BEGIN(DT_TEEnergySplash)
	MakeSendPropVector("m_vecPos", offsetof(CTEEnergySplash, m_vecPos), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, 0.0f),
	MakeSendPropVector("m_vecDir", offsetof(CTEEnergySplash, m_vecDir), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, 0.0f),
	MakeSendPropInt("m_bExplosive", offsetof(CTEEnergySplash, m_bExplosive), sizeof(int), 1, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEEnergySplash);

// The bit counts limit what a beam can carry: 11 unsigned bits hold model and halo indices from 0
// to 2047, and 8 bits hold 0 to 255 for the start frame, frame rate, fade length, speed and the
// four r, g, b, a values. Life, widths and amplitude are full floats.
SEND_TABLE_BEGIN(DT_TEBeamPoints)
	MakeSendPropVector("m_vecStartPoint", offsetof(CTEBeamPoints, m_vecStartPoint), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, 0.0f),
	MakeSendPropVector("m_vecEndPoint", offsetof(CTEBeamPoints, m_vecEndPoint), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, 0.0f),
	MakeSendPropInt("m_nModelIndex", offsetof(CTEBeamPoints, m_nModelIndex), sizeof(int), 11, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nHaloIndex", offsetof(CTEBeamPoints, m_nHaloIndex), sizeof(int), 11, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nStartFrame", offsetof(CTEBeamPoints, m_nStartFrame), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nFrameRate", offsetof(CTEBeamPoints, m_nFrameRate), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_fLife", offsetof(CTEBeamPoints, m_fLife), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_fWidth", offsetof(CTEBeamPoints, m_fWidth), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_fEndWidth", offsetof(CTEBeamPoints, m_fEndWidth), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropInt("m_nFadeLength", offsetof(CTEBeamPoints, m_nFadeLength), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_fAmplitude", offsetof(CTEBeamPoints, m_fAmplitude), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropInt("r", offsetof(CTEBeamPoints, r), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("g", offsetof(CTEBeamPoints, g), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("b", offsetof(CTEBeamPoints, b), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("a", offsetof(CTEBeamPoints, a), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nSpeed", offsetof(CTEBeamPoints, m_nSpeed), sizeof(int), 8, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEBeamPoints);

// The model index has the same 11-bit range as in the beam table, and brightness fits 0 to 255.
SEND_TABLE_BEGIN(DT_TEGlowSprite)
	MakeSendPropVector("m_vecOrigin", offsetof(CTEGlowSprite, m_vecOrigin), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, 0.0f),
	MakeSendPropInt("m_nModelIndex", offsetof(CTEGlowSprite, m_nModelIndex), sizeof(int), 11, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_fScale", offsetof(CTEGlowSprite, m_fScale), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_fLife", offsetof(CTEGlowSprite, m_fLife), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropInt("m_nBrightness", offsetof(CTEGlowSprite, m_nBrightness), sizeof(int), 8, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEGlowSprite);

// Restores the warning settings saved by the push above, so the rest of the code is checked as
// usual.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CTESparks, DT_TESparks)
SERVER_NETCLASS_REGISTER(CTEDust, DT_TEDust)
SERVER_NETCLASS_REGISTER(CTEMuzzleFlash, DT_TEMuzzleFlash)
SERVER_NETCLASS_REGISTER(CTEMetalSparks, DT_TEMetalSparks)
SERVER_NETCLASS_REGISTER(CTEArmorRicochet, DT_TEArmorRicochet)
SERVER_NETCLASS_REGISTER(CTEEnergySplash, DT_TEEnergySplash)
SERVER_NETCLASS_REGISTER(CTEBeamPoints, DT_TEBeamPoints)
SERVER_NETCLASS_REGISTER(CTEGlowSprite, DT_TEGlowSprite)

namespace
{
// One object per kind, reused for all its messages. Each constructor puts its object at the head
// of the kind list, so among these eight the glow sprite ends up first and the sparks last.
CTESparks g_TESparksKind;
CTEDust g_TEDustKind;
CTEMuzzleFlash g_TEMuzzleFlashKind;
CTEMetalSparks g_TEMetalSparksKind;
CTEArmorRicochet g_TEArmorRicochetKind;
CTEEnergySplash g_TEEnergySplashKind;
CTEBeamPoints g_TEBeamPointsKind;
CTEGlowSprite g_TEGlowSpriteKind;
} // namespace

// The direction is optional; the other values are always taken from the arguments.
void TempEntSparks(IRecipientFilter &filter, float delay, const Vector &pos, int magnitude, int trailLength,
				   const Vector *pDir)
{
	g_TESparksKind.m_vecOrigin = pos;
	// Magnitude and trail length are each sent in 4 unsigned bits, so 0 to 15 is the range that
	// fits.
	g_TESparksKind.m_nMagnitude = magnitude;
	g_TESparksKind.m_nTrailLength = trailLength;
	// A null direction must still write zeros, or the direction of the previous sparks would be
	// sent again.
	g_TESparksKind.m_vecDir = pDir ? *pDir : Vector(0.0f, 0.0f, 0.0f);
	g_TESparksKind.Create(filter, delay);
}

void TempEntDust(IRecipientFilter &filter, float delay, const Vector &pos, const Vector &dir, float size, float speed)
{
	g_TEDustKind.m_vecOrigin = pos;
	g_TEDustKind.m_vecDirection = dir;
	g_TEDustKind.m_flSize = size;
	g_TEDustKind.m_flSpeed = speed;
	g_TEDustKind.Create(filter, delay);
}

void TempEntMuzzleFlash(IRecipientFilter &filter, float delay, const Vector &start, const QAngle &angles, float scale,
						int type)
{
	g_TEMuzzleFlashKind.m_vecOrigin = start;
	g_TEMuzzleFlashKind.m_vecAngles = angles;
	g_TEMuzzleFlashKind.m_flScale = scale;
	g_TEMuzzleFlashKind.m_nType = type;
	g_TEMuzzleFlashKind.Create(filter, delay);
}

void TempEntMetalSparks(IRecipientFilter &filter, float delay, const Vector &pos, const Vector &dir)
{
	g_TEMetalSparksKind.m_vecPos = pos;
	g_TEMetalSparksKind.m_vecDir = dir;
	g_TEMetalSparksKind.Create(filter, delay);
}

// Fills the ricochet's own object rather than the metal sparks one, so Create looks up the
// ricochet's network class.
void TempEntArmorRicochet(IRecipientFilter &filter, float delay, const Vector &pos, const Vector &dir)
{
	g_TEArmorRicochetKind.m_vecPos = pos;
	g_TEArmorRicochetKind.m_vecDir = dir;
	g_TEArmorRicochetKind.Create(filter, delay);
}

void TempEntEnergySplash(IRecipientFilter &filter, float delay, const Vector &pos, const Vector &dir, bool bExplosive)
{
	g_TEEnergySplashKind.m_vecPos = pos;
	g_TEEnergySplashKind.m_vecDir = dir;
	// Turned into exactly 1 or 0 to suit the single bit in the send table.
	g_TEEnergySplashKind.m_bExplosive = bExplosive ? 1 : 0;
	g_TEEnergySplashKind.Create(filter, delay);
}

void TempEntBeamPoints(IRecipientFilter &filter, float delay, const Vector &start, const Vector &end, int modelIndex,
					   int haloIndex, int startFrame, int frameRate, float life, float width, float endWidth,
					   int fadeLength, float amplitude, int r, int g, int b, int a, int speed)
{
	// The arguments are stored unchecked, so callers must keep the integers within the bit ranges
	// of the beam table.
	CTEBeamPoints &beam = g_TEBeamPointsKind;
	beam.m_vecStartPoint = start;
	beam.m_vecEndPoint = end;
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
	// Comes last because Create hands over the object as it stands at that moment.
	beam.Create(filter, delay);
}

void TempEntGlowSprite(IRecipientFilter &filter, float delay, const Vector &pos, int modelIndex, float life,
					   float size, int brightness)
{
	g_TEGlowSpriteKind.m_vecOrigin = pos;
	g_TEGlowSpriteKind.m_nModelIndex = modelIndex;
	g_TEGlowSpriteKind.m_fLife = life;
	// The size argument travels as the scale field; there is no separate size in this kind.
	g_TEGlowSpriteKind.m_fScale = size;
	g_TEGlowSpriteKind.m_nBrightness = brightness;
	g_TEGlowSpriteKind.Create(filter, delay);
}
