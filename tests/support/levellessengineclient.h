// CLevellessEngineClient: the part of a fake engine client that answers for a
// level of one leaf in area 0, every box visible and uncut, full light (every
// light style at 1) and no game lumps, with no demo playing and nothing drawn
// after the scene nor of collision models, no connection, no level name and
// no text-message records, for fakes whose tests do not look at the level.
#pragma once

#include "interfaces/iqengineclient.h"
#include "ostrum1/mathlib/vector.h"

namespace testsupport
{
class CLevellessEngineClient : public IQEngineClient
{
public:
	int GetLeafCount() override { return 1; }
	IQLevelLeafQuery *GetBSPTreeQuery() override { return nullptr; }
	int GetLeavesArea(const int *, int nCount) override { return nCount > 0 ? 0 : -1; }
	bool CullBox(const Vector &, const Vector &) override { return false; }
	bool CullStudioBox(const Vector &, const Vector &) override { return false; }
	bool DoesBoxTouchAreaFrustum(const Vector &, const Vector &, int) override { return true; }
	bool IsBoxInVisibleSet(const Vector &, const Vector &) override { return true; }
	Vector LightAtPoint(const Vector &, bool) override { return Vector(1.0f, 1.0f, 1.0f); }
	void GetWorldSurfaceLight(const Vector &, const Vector &, Vector &lighting, Vector &colour) override
	{
		lighting.Init(1.0f, 1.0f, 1.0f);
		colour.Init(1.0f, 1.0f, 1.0f);
	}
	void GetLevelAmbientLight(Vector &colour) override { colour = Vector(1.0f, 1.0f, 1.0f); }
	int GameLumpVersion(int) override { return 0; }
	int GameLumpSize(int) override { return 0; }
	bool CopyGameLump(int, void *, int) override { return false; }
	float LightStyleValue(int) override { return 1.0f; }
	bool IsPlayingDemo() override { return false; }
	bool IsDrawingLoadingImage() override { return false; }
	void DrawAfterScene() override {}
	void DrawCollisionModel(const CPhysCollide *, IQMaterial *, const Matrix3x4 &, const Color &) override {}
	IQChannelInfo *GetNetChannelInfo() override { return nullptr; }
	const char *GetLevelName() override { return ""; }
	const EngineTextMessage_t *TextMessageGet(const char *) override { return nullptr; }
	bool IsPaused() override { return false; }
	bool IsPauseIndicatorHidden() override { return false; }
	int GetPlayerForUserID(int) override { return 0; }
};
} // namespace testsupport
