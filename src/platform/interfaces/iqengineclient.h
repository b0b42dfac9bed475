// IQEngineClient, "QEngineClient012": the engine's main service to the client
// library: the local player, the packet and client clocks, the screen, console
// commands run as the client, keys, the level's entity text, positioned
// console lines, view angles, the save memory of the client's save data, the
// level's occlusion parameters, the decal materials' indices, the
// sentences of the voices playing and the sentence file's indices, what it
// knows of each player, copies of files inside the game directory, and what
// the renderer knows of the level: its leaves and areas, the light at a
// point, boxes culled by the view being drawn, the level's game lumps and
// the brightness of its light styles; the debug drawing of collision
// models; the figures of the client's connection; and the records of the
// engine's text-message table.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <cstddef>

#define QENGINECLIENT_INTERFACE_VERSION "QEngineClient012"

class Color;
class CPhysCollide;
struct EngineTextMessage_t;
class IQChannelInfo;
class IQMaterial;
class Matrix3x4;
class SentenceTrack;

// The token table of the client's save data holds this many entries.
constexpr int CLIENT_SAVE_TOKEN_ENTRIES = 4095;

// How a level's occlusion culls: objects covering more than the occludee area
// are never culled, and brushes covering less than the occluder area hide nothing.
struct OcclusionParams_t
{
	float m_flMaxOccludeeArea = 0.0f;
	float m_flMinOccluderArea = 0.0f;
};

// What the engine knows of a connected player: its name (not always
// terminated within the 32 bytes), its unique id (a text that names the same
// player in every session, zero-padded to 32 bytes and compared as the 32
// bytes; the voice ban list keeps it), two flag bytes the player resource
// passes on (1: the player is a bot, a client without a network connection; 2:
// the player is the relay-TV client), and the custom file it sent (a sound),
// named by the file's CRC.
struct EnginePlayerInfo_t
{
	char m_szName[32] = {};
	char m_szUniqueId[32] = {};
	unsigned char m_nInfoFlag1 = 0;
	unsigned char m_nInfoFlag2 = 0;
	bool m_bHasCustomFile = false;
	unsigned int m_nCustomFileCRC = 0;
};

// The level's leaves as the engine answers questions about them.
class IQLevelLeafQuery
{
public:
	virtual int LeafCount() = 0;
	virtual int LeafOfPoint(const Vector &point) = 0;
	// Each writes at most nMax leaves and returns how many it wrote.
	virtual int ListLeavesInBox(const Vector &mins, const Vector &maxs, int *pLeaves, int nMax) = 0;
	virtual int ListLeavesInSphere(const Vector &centre, float flRadius, int *pLeaves, int nMax) = 0;
	// The leaves the box mins .. maxs touches while its point moves from start to end.
	virtual int ListLeavesAlongBox(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
								   int *pLeaves, int nMax) = 0;

protected:
	~IQLevelLeafQuery() = default;
};

class IQEngineClient
{
public:
	// The screen in pixels.
	virtual void GetScreenSize(int &width, int &height) = 0;
	// Runs a console line as the local client: a name the console knows runs
	// there, any other command goes to the server as the client's command.
	virtual void ClientCmd(const char *pszCommand) = 0;
	// The local player's entity index (1 in single player); 0 outside a level.
	virtual int GetLocalPlayer() = 0;
	// The server time stamp of the last packet the client received.
	virtual float GetLastTimeStamp() = 0;
	// Seconds on the client's own clock.
	virtual float Time() = 0;
	// The screen position of a world point, x and y in -1 .. 1; true when the
	// point lies behind the view.
	virtual bool WorldToScreen(const Vector &point, Vector &screen) = 0;
	// True while the engine keeps the keys for itself (a console being typed in).
	virtual bool IsKeyCaptured() = 0;
	// A key the client library did not take goes back to the engine's bindings.
	virtual void KeyEvent(int nKey, bool bDown) = 0;
	// The running level's entity text; "" between levels.
	virtual const char *GetLevelEntityText() = 0;
	// A console line shown at a fixed row of the debug area.
	virtual void Con_NPrintf(int nPosition, const char *pszFormat, ...) = 0;
	virtual void GetViewAngles(QAngle &angles) = 0;
	virtual void SetViewAngles(const QAngle &angles) = 0;
	// True while the client is in a running level.
	virtual bool IsInGame() = 0;
	// True while the client watches through a relay-TV proxy.
	virtual bool IsWatchingRelayTV() = 0;
	virtual int GetMaxClients() = 0;
	// The running console command's word count and words ("" outside the range).
	virtual int Cmd_Argc() = 0;
	virtual const char *Cmd_Argv(int i) = 0;
	// Runs the client's queued events (temporary entities and sounds due this frame).
	virtual void FireEvents() = 0;
	// Zero-filled save memory for nCount elements of nSize bytes; null when the
	// size overflows or passes the save memory's limit.
	virtual void *SaveAllocMemory(size_t nCount, size_t nSize) = 0;
	virtual void SaveFreeMemory(void *pMemory) = 0;
	// The running level's occlusion parameters, as its world entity gives them.
	virtual void SetOcclusionParameters(const OcclusionParams_t &params) = 0;
	// Switches the level's occluder of that index on or off, as its entity
	// says; an engine that culls by no occluders has none to switch.
	virtual void ActivateOccluder(int, bool) {}
	// The engine's index of a decal material, the index the server's decals of
	// that material carry; -1 for a null or empty name or a full decal table.
	virtual int PrecacheDecal(const char *pszName) = 0;
	// The sentence of a playing voice's sound source and its length in seconds;
	// null (length 0) for a source that plays none.
	virtual const SentenceTrack *GetVoiceSentence(int nSource, float &flLength) = 0;
	// The record of the player of the entity index; false for no player there.
	virtual bool GetPlayerInfo(int nEntityIndex, EnginePlayerInfo_t &info) = 0;
	// The entity index of the connected player with that user id; 0 for none.
	virtual int GetPlayerForUserID(int nUserId) = 0;
	// Copies a file of the game directory to another name in it; false when
	// either name leaves the directory or the copy fails.
	virtual bool CopyGameFile(const char *pszSource, const char *pszDestination) = 0;
	// Sends a command line straight to the server as the client's command,
	// reliably or not, whether or not the client's console knows its name.
	virtual void ServerCmd(const char *pszCommand, bool bReliable) = 0;
	// The index of a sentence of the sentence file by its bare name (letter
	// case ignored), the index the server's sentences carry; -1 when none.
	virtual int SentenceIndexFromName(const char *pszName) = 0;

	// The running level's leaves (one without a level) and the engine's
	// questions about them.
	virtual int GetLeafCount() = 0;
	virtual IQLevelLeafQuery *GetBSPTreeQuery() = 0;
	// The area all the leaves lie in; -1 for none or for leaves in several.
	virtual int GetLeavesArea(const int *pLeaves, int nCount) = 0;
	// True when the box lies outside the view being drawn.
	virtual bool CullBox(const Vector &mins, const Vector &maxs) = 0;
	virtual bool CullStudioBox(const Vector &mins, const Vector &maxs) = 0;
	// True when the box touches what the view being drawn sees of the area.
	virtual bool DoesBoxTouchAreaFrustum(const Vector &mins, const Vector &maxs, int nArea) = 0;
	// True when the box lies in what can be seen from the view.
	virtual bool IsBoxInVisibleSet(const Vector &mins, const Vector &maxs) = 0;
	// The light at a point, red, green and blue (each at most 1 when clamped).
	virtual Vector LightAtPoint(const Vector &point, bool bClamp) = 0;
	// The light falling on the world's surface where the line from start to end
	// meets it, and the colour of the surface's material there, components 0..1.
	virtual void GetWorldSurfaceLight(const Vector &start, const Vector &end, Vector &lighting, Vector &colour) = 0;
	// The light everywhere in the level, before its lights.
	virtual void GetLevelAmbientLight(Vector &colour) = 0;
	// The level's game lumps by id: version, size in bytes and a copy into
	// the buffer (false when it does not fit or there is none).
	virtual int GameLumpVersion(int nId) = 0;
	virtual int GameLumpSize(int nId) = 0;
	virtual bool CopyGameLump(int nId, void *pBuffer, int nSize) = 0;
	// The brightness of a light style now, 1 normal; 0 for a style the level
	// cannot have.
	virtual float LightStyleValue(int nStyle) = 0;

	// True while a recorded demo plays back.
	virtual bool IsPlayingDemo() = 0;
	// True while the engine shows its loading image over the screen.
	virtual bool IsDrawingLoadingImage() = 0;
	// The engine's drawing after the client's scene, in the view drawn last:
	// the view models of the client's leaf system.
	virtual void DrawAfterScene() = 0;
	// Draws a collision model placed by the matrix in the view being drawn,
	// with the material (null: unlit) and its vertices in the colour. A null
	// model draws nothing.
	virtual void DrawCollisionModel(const CPhysCollide *pCollide, IQMaterial *pMaterial, const Matrix3x4 &transform,
									const Color &colour) = 0;
	// The figures of the local client's connection to the server; null while
	// it has none.
	virtual IQChannelInfo *GetNetChannelInfo() = 0;
	// The running level's file name ("maps/NAME.map"); "" between levels.
	virtual const char *GetLevelName() = 0;
	// The record of that name in the engine's text-message table; null when there is none.
	virtual const EngineTextMessage_t *TextMessageGet(const char *pszName) = 0;
	// True while the game stands paused.
	virtual bool IsPaused() = 0;
	// True while the engine wants no pause indicator over its frames, paused or not.
	virtual bool IsPauseIndicatorHidden() = 0;

protected:
	~IQEngineClient() = default;
};
