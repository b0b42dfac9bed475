// The partition's debug views as console commands: everything in its tree, what
// lies in the leaves around the local player, in a box or in a sphere. The box
// and sphere views outline the area they show in red. Each view first relinks
// the entities that moved, as a query would, so that it shows where they are.
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/testentities/testcommandargs.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/collision/dirtypartitionlist.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

namespace
{
constexpr float TREE_VIEW_SECONDS = 10.0f;
constexpr float PLAYER_VIEW_SECONDS = 3.0f;
constexpr float BOX_VIEW_SECONDS = 10.0f;
constexpr float SPHERE_VIEW_SECONDS = 3.0f;

// The twelve edges of the box, red, over everything.
void DrawBoxEdges(const Vector &mins, const Vector &maxs, float flDuration)
{
	const Vector corners[8] = {
		Vector(mins.x, mins.y, mins.z), Vector(maxs.x, mins.y, mins.z), Vector(maxs.x, maxs.y, mins.z),
		Vector(mins.x, maxs.y, mins.z), Vector(mins.x, mins.y, maxs.z), Vector(maxs.x, mins.y, maxs.z),
		Vector(maxs.x, maxs.y, maxs.z), Vector(mins.x, maxs.y, maxs.z),
	};
	for (int i = 0; i < 4; ++i)
	{
		DebugDrawLine(corners[i], corners[(i + 1) % 4], 255, 0, 0, true, flDuration);
		DebugDrawLine(corners[i + 4], corners[(i + 1) % 4 + 4], 255, 0, 0, true, flDuration);
		DebugDrawLine(corners[i], corners[i + 4], 255, 0, 0, true, flDuration);
	}
}

// The count numbers starting at word 1; false when one is missing or not a number.
bool ReadNumbers(float *pValues, int count)
{
	for (int i = 0; i < count; ++i)
	{
		if (!ParseTestFloat(TestCommandArg(i + 1), pValues[i]))
			return false;
	}
	return true;
}

void VoxelTreeView()
{
	Msg("VoxelTreeView\n");
	g_DirtyPartitionList.BeforePartitionQuery();
	g_pSpatialPartition->RenderAllObjectsInTree(TREE_VIEW_SECONDS);
}

void VoxelTreePlayerView()
{
	Msg("VoxelTreePlayerView\n");
	CBasePlayer *pPlayer = UTIL_GetLocalPlayer();
	if (!pPlayer)
		return;
	const Vector origin = pPlayer->GetAbsOrigin();
	const ViewVectors &view = GameViewVectors();
	g_DirtyPartitionList.BeforePartitionQuery();
	g_pSpatialPartition->RenderObjectsInPlayerLeafs(origin + view.m_vHullMin, origin + view.m_vHullMax,
													PLAYER_VIEW_SECONDS);
}

void VoxelTreeBox()
{
	float values[6];
	if (!ReadNumbers(values, 6))
	{
		Msg("Usage: voxeltree_box <x1> <y1> <z1> <x2> <y2> <z2>\n");
		return;
	}
	const Vector mins(values[0], values[1], values[2]);
	const Vector maxs(values[3], values[4], values[5]);
	DrawBoxEdges(mins, maxs, BOX_VIEW_SECONDS);
	Msg("VoxelTreeBox - (%f %f %f) to (%f %f %f)\n", mins.x, mins.y, mins.z, maxs.x, maxs.y, maxs.z);
	g_DirtyPartitionList.BeforePartitionQuery();
	g_pSpatialPartition->RenderObjectsInBox(mins, maxs, BOX_VIEW_SECONDS);
}

void VoxelTreeSphere()
{
	float values[4];
	if (!ReadNumbers(values, 4) || values[3] < 0.0f)
	{
		Msg("Usage: voxeltree_sphere <x> <y> <z> <radius>\n");
		return;
	}
	const Vector centre(values[0], values[1], values[2]);
	const float radius = values[3];
	const Vector reach(radius, radius, radius);
	DrawBoxEdges(centre - reach, centre + reach, SPHERE_VIEW_SECONDS);
	Msg("VoxelTreeSphere - (%f %f %f), %f\n", centre.x, centre.y, centre.z, radius);
	g_DirtyPartitionList.BeforePartitionQuery();
	g_pSpatialPartition->RenderObjectsInSphere(centre, radius, SPHERE_VIEW_SECONDS);
}
} // namespace

ConCommand voxeltree_view("voxeltree_view", VoxelTreeView, "View entities in the voxel-tree.", FCVAR_CHEAT);
ConCommand voxeltree_playerview("voxeltree_playerview", VoxelTreePlayerView,
								"View entities in the voxel-tree at the player position.", FCVAR_CHEAT);
ConCommand voxeltree_box("voxeltree_box", VoxelTreeBox,
						 "View entities in the voxel-tree inside box <Vector(min), Vector(max)>.", FCVAR_CHEAT);
ConCommand voxeltree_sphere("voxeltree_sphere", VoxelTreeSphere,
							"View entities in the voxel-tree inside sphere <Vector(center), float(radius)>.",
							FCVAR_CHEAT);
